import type { RowData } from '@tanstack/react-table';
import type { ColumnAlign, HeaderFilterId } from './columns';

declare module '@tanstack/react-table' {
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  interface ColumnMeta<TData extends RowData, TValue> {
    label: string;
    align: ColumnAlign;
    headerClass: string;
    filterId?: HeaderFilterId;
  }
}

export {};
