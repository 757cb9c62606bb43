// JSON forms of the records the back end answers with.

/** One exported row: one person on one case. */
export interface CaseRow {
  caseNumber: string;
  fileId: string;
  reportNumber: string;
  assignee: string;
  firstName: string;
  lastName: string;
  fullName: string;
  email: string | null;
  phone: string | null;
  mobilePhone: string | null;
  personRole: string;
  status: string;
  type: string;
  createdDate: string;
  notesFileHistory: string;
  noteAuthorName: string;
  noteSubject: string;
  noteStatus: string;
  noteDateCreatedUtc: string;
  noteLastEditedUtc: string;
  noteMsgId: string;
  tags: string;
  milestones: string;
  deadline: string;
  incidentLocation: string;
  incidentLocationSpecific: string;
  referredBy: string;
  reportedDate: string;
}

/** One imported history note of a case. */
export interface HistoryNote {
  fileId: string;
  personName: string;
  note: string;
  authorName: string;
  subject: string;
  category: string | null;
  noteStatus: string;
  dateCreatedUtc: string;
  lastEditedUtc: string;
  msgId: string;
}

/** One case as the front end receives it. */
export interface CaseSummary {
  caseNumber: string;
  mainFileId: string;
  reportNumber: string;
  assignee: string;
  status: string;
  type: string;
  createdDate: string;
  mainPerson: CaseRow;
  attachedPeopleCount: number;
  hasMissing01Main: boolean;
  tags: string;
  milestones: string;
  deadline: string;
  location: string;
  locationSpecific: string;
  referredBy: string;
  reportedDate: string;
  attachedPeople: CaseRow[];
  sourceRows: CaseRow[];
  importedHistoryNotes: HistoryNote[];
}

/** One private note; `createdAt` is RFC 3339 UTC text. */
export interface Note {
  id: number;
  caseNumber: string;
  noteBody: string;
  createdAt: string;
}

export type UpdateState = 'idle' | 'checking' | 'available' | 'downloading' | 'downloaded' | 'error';

/** Self-update status; absent keys are left out of the JSON, never null. */
export interface UpdateStatus {
  state: UpdateState;
  isAvailable?: boolean;
  version?: string;
  percent?: number;
  message?: string;
}
