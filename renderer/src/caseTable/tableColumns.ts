// The column definitions of the table model, one per entry of CASE_COLUMNS. The model keeps
// the columns, their order and visibility and the sort state; the rows, their filtering and
// sorted order are the table's own (sortIndex.ts), so the model never builds rows.
import type { ColumnDef } from '@tanstack/react-table';
import type { CaseSummary } from '../types';
import './columnMeta';
import { CASE_COLUMNS, LOCKED_COLUMN } from './columns';

/**
 * The model's first sort direction looks at the first row's value: ascending for a text,
 * descending for anything else or when there is no row.
 */
function definitions(hasRows: boolean): ColumnDef<CaseSummary>[] {
  const sample = new Map(CASE_COLUMNS.map((column) => [column.id, typeof column.value(SAMPLE_CASE)]));
  return CASE_COLUMNS.map((column) => ({
    id: column.id,
    accessorFn: column.value,
    header: column.label,
    enableHiding: column.id !== LOCKED_COLUMN,
    sortDescFirst: !hasRows || sample.get(column.id) !== 'string',
    meta: { label: column.label, align: column.align, headerClass: column.headerClass, filterId: column.filterId },
  }));
}

/** A case with every value of its kind, to tell each column's value type. */
const SAMPLE_CASE = {
  caseNumber: '',
  mainFileId: '',
  reportNumber: '',
  assignee: '',
  status: '',
  type: '',
  createdDate: '',
  deadline: '',
  tags: '',
  milestones: '',
  location: '',
  locationSpecific: '',
  referredBy: '',
  reportedDate: '',
  attachedPeopleCount: 0,
  hasMissing01Main: false,
  mainPerson: { fullName: '', personRole: '', email: null, phone: null, mobilePhone: null },
} as unknown as CaseSummary;

export const TABLE_COLUMNS = definitions(true);
export const TABLE_COLUMNS_WITHOUT_ROWS = definitions(false);
