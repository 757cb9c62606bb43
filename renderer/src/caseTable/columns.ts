// The 21 columns of the case table: what each shows, sorts and filters by, and how wide it may be.
import { formatDate, formatDeadline } from '../cases';
import type { CaseSummary } from '../types';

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

export interface CaseColumn {
  id: ColumnId;
  label: string;
  defaultVisible: boolean;
  minWidth: number;
  align: ColumnAlign;
  filterId?: HeaderFilterId;
  headerClass: string;
  /** The value the table model sorts and filters by. */
  value: (item: CaseSummary) => string | number | boolean;
}

/** The column that cannot be hidden and never leaves the first place. */
export const LOCKED_COLUMN: ColumnId = 'caseNumber';

const column = (
  id: ColumnId,
  label: string,
  defaultVisible: boolean,
  minWidth: number,
  headerClass: string,
  value: CaseColumn['value'],
  extra: Partial<Pick<CaseColumn, 'align' | 'filterId'>> = {},
): CaseColumn => ({ id, label, defaultVisible, minWidth, headerClass, value, align: 'start', ...extra });

export const CASE_COLUMNS: readonly CaseColumn[] = [
  column('caseNumber', 'Case #', true, 68, 'colCase', (item) => item.caseNumber),
  column('person', 'Person', true, 110, 'colPerson', (item) => item.mainPerson.fullName),
  column('assignee', 'Assignee', true, 90, 'colAssignee', (item) => item.assignee, { filterId: 'assignee' }),
  column('type', 'Type', true, 90, 'colType', (item) => item.type, { filterId: 'type' }),
  column('status', 'Status', true, 64, 'colStatus', (item) => item.status, { filterId: 'status' }),
  column('created', 'Created', true, 76, 'colDate', (item) => item.createdDate, { align: 'end', filterId: 'created' }),
  column('deadline', 'Deadline', true, 76, 'colDeadline', (item) => item.deadline, {
    align: 'end',
    filterId: 'deadline',
  }),
  column('tags', 'Tags', false, 112, 'colTags', (item) => item.tags, { filterId: 'tags' }),
  column('milestones', 'Milestones', false, 120, 'colMilestones', (item) => item.milestones),
  column('fileId', 'File ID', false, 72, 'colFileId', (item) => item.mainFileId),
  column('reportNumber', 'Report #', false, 78, 'colReportNumber', (item) => item.reportNumber),
  column('role', 'Role', false, 84, 'colRole', (item) => item.mainPerson.personRole),
  column('email', 'Email', false, 120, 'colEmail', (item) => item.mainPerson.email ?? ''),
  column('phone', 'Phone', false, 96, 'colPhone', (item) => item.mainPerson.phone ?? ''),
  column('mobile', 'Mobile', false, 96, 'colMobile', (item) => item.mainPerson.mobilePhone ?? ''),
  column('attached', 'Attached', false, 68, 'colAttached', (item) => item.attachedPeopleCount, { align: 'end' }),
  column('missingMain', 'Missing 01 Main', false, 96, 'colMissingMain', (item) => item.hasMissing01Main),
  column('location', 'Incident Location', false, 96, 'colLocation', (item) => item.location),
  column('locationSpecific', 'Incident Location Specific', false, 96, 'colLocationSpecific', (item) => item.locationSpecific),
  column('referredBy', 'Referred By', false, 80, 'colReferredBy', (item) => item.referredBy),
  column('reportedDate', 'Reported Date', false, 76, 'colReportedDate', (item) => item.reportedDate, { align: 'end' }),
];

export const COLUMN_MAX_WIDTHS: Readonly<Record<ColumnId, number>> = {
  caseNumber: 96,
  person: 220,
  assignee: 180,
  type: 180,
  status: 100,
  created: 96,
  deadline: 120,
  tags: 220,
  milestones: 220,
  fileId: 120,
  reportNumber: 120,
  role: 160,
  email: 240,
  phone: 140,
  mobile: 140,
  attached: 92,
  missingMain: 132,
  location: 240,
  locationSpecific: 240,
  referredBy: 180,
  reportedDate: 120,
};

const yesNo = (flag: boolean) => (flag ? 'Yes' : 'No');

/** The text whose length measures a row for the column's width. */
export const COLUMN_WIDTH_TEXT: Readonly<Record<ColumnId, (item: CaseSummary) => string>> = {
  caseNumber: (item) => item.caseNumber,
  person: (item) =>
    item.attachedPeopleCount > 0 ? `${item.mainPerson.fullName} +${item.attachedPeopleCount}` : item.mainPerson.fullName,
  assignee: (item) => item.assignee,
  type: (item) => item.type,
  status: (item) => item.status,
  created: (item) => formatDate(item.createdDate),
  deadline: (item) => formatDeadline(item),
  tags: (item) => item.tags,
  milestones: (item) => item.milestones,
  fileId: (item) => item.mainFileId,
  reportNumber: (item) => item.reportNumber,
  role: (item) => item.mainPerson.personRole,
  email: (item) => item.mainPerson.email ?? '',
  phone: (item) => item.mainPerson.phone ?? '',
  mobile: (item) => item.mainPerson.mobilePhone ?? '',
  attached: (item) => String(item.attachedPeopleCount),
  missingMain: (item) => yesNo(item.hasMissing01Main),
  location: (item) => item.location,
  locationSpecific: (item) => item.locationSpecific,
  referredBy: (item) => item.referredBy,
  reportedDate: (item) => item.reportedDate,
};

const byId = new Map<string, CaseColumn>(CASE_COLUMNS.map((entry) => [entry.id, entry]));

export function caseColumn(id: string): CaseColumn | undefined {
  return byId.get(id);
}

export function isColumnId(id: unknown): id is ColumnId {
  return typeof id === 'string' && byId.has(id);
}
