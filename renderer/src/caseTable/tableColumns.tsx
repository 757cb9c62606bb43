// The column definitions of the table model, one per entry of CASE_COLUMNS.
import type { ColumnDef, FilterFn, SortingFn } from '@tanstack/react-table';
import type { CaseSummary } from '../types';
import { CaseCell } from './CaseCell';
import './columnMeta';
import { matchesCreatedColumn, matchesDeadlineColumn, matchesTagList, matchesValueList } from './columnFilters';
import { CASE_COLUMNS, LOCKED_COLUMN, type ColumnId } from './columns';
import { compareCreated, compareDeadline } from './sorting';

const byValueList: FilterFn<CaseSummary> = (row, id, chosen) => matchesValueList(row.getValue(id), chosen as string[]);

const FILTER_FNS: Partial<Record<ColumnId, FilterFn<CaseSummary>>> = {
  assignee: byValueList,
  type: byValueList,
  status: byValueList,
  tags: (row, _id, chosen) => matchesTagList(row.original.tags, chosen as string[]),
  created: (row, _id, choice) => matchesCreatedColumn(row.original, choice),
  deadline: (row, _id, choice) => matchesDeadlineColumn(row.original, choice),
};

const SORTING_FNS: Partial<Record<ColumnId, SortingFn<CaseSummary>>> = {
  created: (a, b) => compareCreated(a.original, b.original),
  deadline: (a, b) => compareDeadline(a.original, b.original),
};

export const TABLE_COLUMNS: ColumnDef<CaseSummary>[] = CASE_COLUMNS.map((column) => ({
  id: column.id,
  accessorFn: column.value,
  header: column.label,
  cell: ({ row }) => <CaseCell id={column.id} item={row.original} />,
  enableHiding: column.id !== LOCKED_COLUMN,
  ...(SORTING_FNS[column.id] ? { sortingFn: SORTING_FNS[column.id] } : {}),
  ...(FILTER_FNS[column.id] ? { filterFn: FILTER_FNS[column.id] } : {}),
  meta: { label: column.label, align: column.align, headerClass: column.headerClass, filterId: column.filterId },
}));
