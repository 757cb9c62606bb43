import type { CaseRow, CaseSummary, HistoryNote } from '../src/types';

export function makeRow(overrides: Partial<CaseRow> = {}): CaseRow {
  return {
    caseNumber: '',
    fileId: '',
    reportNumber: '',
    assignee: '',
    firstName: '',
    lastName: '',
    fullName: '',
    email: null,
    phone: null,
    mobilePhone: null,
    personRole: '',
    status: '',
    type: '',
    createdDate: '',
    notesFileHistory: '',
    noteAuthorName: '',
    noteSubject: '',
    noteStatus: '',
    noteDateCreatedUtc: '',
    noteLastEditedUtc: '',
    noteMsgId: '',
    tags: '',
    milestones: '',
    deadline: '',
    incidentLocation: '',
    incidentLocationSpecific: '',
    referredBy: '',
    reportedDate: '',
    ...overrides,
  };
}

export function makeNote(overrides: Partial<HistoryNote> = {}): HistoryNote {
  return {
    fileId: '',
    personName: '',
    note: '',
    authorName: '',
    subject: '',
    category: null,
    noteStatus: '',
    dateCreatedUtc: '',
    lastEditedUtc: '',
    msgId: '',
    ...overrides,
  };
}

export function makeCase(overrides: Partial<CaseSummary> = {}): CaseSummary {
  const mainPerson = overrides.mainPerson ?? makeRow({ fileId: 'F01' });
  return {
    caseNumber: '2025-0001',
    mainFileId: mainPerson.fileId,
    reportNumber: '',
    assignee: '',
    status: 'Open',
    type: '',
    createdDate: '',
    mainPerson,
    attachedPeopleCount: 0,
    hasMissing01Main: false,
    tags: '',
    milestones: '',
    deadline: '',
    location: '',
    locationSpecific: '',
    referredBy: '',
    reportedDate: '',
    attachedPeople: [],
    sourceRows: [mainPerson],
    importedHistoryNotes: [],
    ...overrides,
  };
}
