// The 21 columns of the case table: what each shows, sorts and filters by, and how wide it may be.
import type { ReactElement } from 'react';
import { formatDate, formatDeadline } from '../cases';
import type { CaseSummary } from '../types';
import { CreatedCell, DeadlineCell, END_CELL, PersonCell, StatusCell, TextCell } from './cells';
import { TagCell } from './TagCell';

export type ColumnId =
  | 'caseNumber'
  | 'person'
  | 'assignee'
  | 'type'
  | 'status'
  | 'created'
  | 'deadline'
  | 'tags'
  | 'milestones'
  | 'fileId'
  | 'reportNumber'
  | 'role'
  | 'email'
  | 'phone'
  | 'mobile'
  | 'attached'
  | 'missingMain'
  | 'location'
  | 'locationSpecific'
  | 'referredBy'
  | 'reportedDate';

export type HeaderFilterId = 'assignee' | 'type' | 'status' | 'created' | 'deadline' | 'tags';

export type ColumnAlign = 'start' | 'end';

export type ColumnValue = string | number | boolean;

export interface CaseColumn {
  id: ColumnId;
  label: string;
  defaultVisible: boolean;
  minWidth: number;
  maxWidth: number;
  align: ColumnAlign;
  filterId?: HeaderFilterId;
  headerClass: string;
  /** The value the table model sorts and filters by. */
  value: (item: CaseSummary) => ColumnValue;
  /** The text whose length measures a row for the column's width. */
  widthText: (item: CaseSummary) => string;
  /** What the column shows in a row. */
  cell: (item: CaseSummary) => ReactElement;
}

/** The column that cannot be hidden and never leaves the first place. */
export const LOCKED_COLUMN: ColumnId = 'caseNumber';

type Entry = Omit<CaseColumn, 'align' | 'widthText'> & Partial<Pick<CaseColumn, 'align' | 'widthText'>>;

/** Most columns measure their width by the text they sort by. */
const column = (entry: Entry): CaseColumn => ({
  align: 'start',
  widthText: (item) => String(entry.value(item)),
  ...entry,
});

const personWidthText = (item: CaseSummary) =>
  item.attachedPeopleCount > 0 ? `${item.mainPerson.fullName} +${item.attachedPeopleCount}` : item.mainPerson.fullName;
const yesNo = (flag: boolean) => (flag ? 'Yes' : 'No');

export const CASE_COLUMNS: readonly CaseColumn[] = [
  column({
    id: 'caseNumber', label: 'Case #', defaultVisible: true, minWidth: 68, maxWidth: 96, headerClass: 'colCase',
    value: (item) => item.caseNumber,
    cell: (item) => <span className="colCase mono">{item.caseNumber}</span>,
  }),
  column({
    id: 'person', label: 'Person', defaultVisible: true, minWidth: 110, maxWidth: 220, headerClass: 'colPerson',
    value: (item) => item.mainPerson.fullName,
    widthText: personWidthText,
    cell: (item) => <PersonCell item={item} />,
  }),
  column({
    id: 'assignee', label: 'Assignee', defaultVisible: true, minWidth: 90, maxWidth: 180, headerClass: 'colAssignee',
    filterId: 'assignee',
    value: (item) => item.assignee,
    cell: (item) => <TextCell className="colAssignee" value={item.assignee} />,
  }),
  column({
    id: 'type', label: 'Type', defaultVisible: true, minWidth: 90, maxWidth: 180, headerClass: 'colType',
    filterId: 'type',
    value: (item) => item.type,
    cell: (item) => <TextCell className="colType" value={item.type} />,
  }),
  column({
    id: 'status', label: 'Status', defaultVisible: true, minWidth: 64, maxWidth: 100, headerClass: 'colStatus',
    filterId: 'status',
    value: (item) => item.status,
    cell: (item) => <StatusCell status={item.status} />,
  }),
  column({
    id: 'created', label: 'Created', defaultVisible: true, minWidth: 76, maxWidth: 96, headerClass: 'colDate',
    align: 'end', filterId: 'created',
    value: (item) => item.createdDate,
    widthText: (item) => formatDate(item.createdDate),
    cell: (item) => <CreatedCell item={item} />,
  }),
  column({
    id: 'deadline', label: 'Deadline', defaultVisible: true, minWidth: 76, maxWidth: 120, headerClass: 'colDeadline',
    align: 'end', filterId: 'deadline',
    value: (item) => item.deadline,
    widthText: (item) => formatDeadline(item),
    cell: (item) => <DeadlineCell item={item} />,
  }),
  column({
    id: 'tags', label: 'Tags', defaultVisible: false, minWidth: 112, maxWidth: 220, headerClass: 'colTags',
    filterId: 'tags',
    value: (item) => item.tags,
    cell: (item) => <TagCell value={item.tags} />,
  }),
  column({
    id: 'milestones', label: 'Milestones', defaultVisible: false, minWidth: 120, maxWidth: 220,
    headerClass: 'colMilestones',
    value: (item) => item.milestones,
    cell: (item) => <TagCell value={item.milestones} />,
  }),
  column({
    id: 'fileId', label: 'File ID', defaultVisible: false, minWidth: 72, maxWidth: 120, headerClass: 'colFileId',
    value: (item) => item.mainFileId,
    cell: (item) => <TextCell className="mono" value={item.mainFileId} />,
  }),
  column({
    id: 'reportNumber', label: 'Report #', defaultVisible: false, minWidth: 78, maxWidth: 120,
    headerClass: 'colReportNumber',
    value: (item) => item.reportNumber,
    cell: (item) => <TextCell className="mono" value={item.reportNumber} />,
  }),
  column({
    id: 'role', label: 'Role', defaultVisible: false, minWidth: 84, maxWidth: 160, headerClass: 'colRole',
    value: (item) => item.mainPerson.personRole,
    cell: (item) => <TextCell className="optionalText" value={item.mainPerson.personRole} />,
  }),
  column({
    id: 'email', label: 'Email', defaultVisible: false, minWidth: 120, maxWidth: 240, headerClass: 'colEmail',
    value: (item) => item.mainPerson.email ?? '',
    cell: (item) => <TextCell className="optionalText" value={item.mainPerson.email} />,
  }),
  column({
    id: 'phone', label: 'Phone', defaultVisible: false, minWidth: 96, maxWidth: 140, headerClass: 'colPhone',
    value: (item) => item.mainPerson.phone ?? '',
    cell: (item) => <TextCell className="optionalText" value={item.mainPerson.phone} />,
  }),
  column({
    id: 'mobile', label: 'Mobile', defaultVisible: false, minWidth: 96, maxWidth: 140, headerClass: 'colMobile',
    value: (item) => item.mainPerson.mobilePhone ?? '',
    cell: (item) => <TextCell className="optionalText" value={item.mainPerson.mobilePhone} />,
  }),
  column({
    id: 'attached', label: 'Attached', defaultVisible: false, minWidth: 68, maxWidth: 92, headerClass: 'colAttached',
    align: 'end',
    value: (item) => item.attachedPeopleCount,
    cell: (item) => <span className={`numericCell ${END_CELL}`}>{item.attachedPeopleCount}</span>,
  }),
  column({
    id: 'missingMain', label: 'Missing 01 Main', defaultVisible: false, minWidth: 96, maxWidth: 132,
    headerClass: 'colMissingMain',
    value: (item) => item.hasMissing01Main,
    widthText: (item) => yesNo(item.hasMissing01Main),
    cell: (item) => <span className="optionalText">{yesNo(item.hasMissing01Main)}</span>,
  }),
  column({
    id: 'location', label: 'Incident Location', defaultVisible: false, minWidth: 96, maxWidth: 240,
    headerClass: 'colLocation',
    value: (item) => item.location,
    cell: (item) => <TextCell className="optionalText" value={item.location} />,
  }),
  column({
    id: 'locationSpecific', label: 'Incident Location Specific', defaultVisible: false, minWidth: 96, maxWidth: 240,
    headerClass: 'colLocationSpecific',
    value: (item) => item.locationSpecific,
    cell: (item) => <TextCell className="optionalText" value={item.locationSpecific} />,
  }),
  column({
    id: 'referredBy', label: 'Referred By', defaultVisible: false, minWidth: 80, maxWidth: 180,
    headerClass: 'colReferredBy',
    value: (item) => item.referredBy,
    cell: (item) => <TextCell className="optionalText" value={item.referredBy} />,
  }),
  column({
    id: 'reportedDate', label: 'Reported Date', defaultVisible: false, minWidth: 76, maxWidth: 120,
    headerClass: 'colReportedDate', align: 'end',
    value: (item) => item.reportedDate,
    cell: (item) => <TextCell className={`optionalText ${END_CELL}`} value={item.reportedDate} />,
  }),
];

const byId = new Map<string, CaseColumn>(CASE_COLUMNS.map((entry) => [entry.id, entry]));

export function caseColumn(id: string): CaseColumn | undefined {
  return byId.get(id);
}

export function isColumnId(id: unknown): id is ColumnId {
  return typeof id === 'string' && byId.has(id);
}
