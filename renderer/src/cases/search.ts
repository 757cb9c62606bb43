// The search haystack of a case, built once per case object.
import type { CaseRow, CaseSummary } from '../types';

const haystacks = new WeakMap<CaseSummary, string>();

type Text = string | null | undefined;

function personFields(person: CaseRow | null | undefined): Text[] {
  return [
    person?.firstName,
    person?.lastName,
    person?.fullName,
    person?.email,
    person?.phone,
    person?.mobilePhone,
    person?.personRole,
  ];
}

function buildHaystack(item: CaseSummary): string {
  const parts: Text[] = [item.caseNumber, item.reportNumber, item.mainFileId, ...personFields(item.mainPerson)];
  parts.push(item.milestones);
  for (const row of item.sourceRows ?? []) parts.push(row.fileId, row.milestones);
  for (const person of item.attachedPeople ?? []) parts.push(person.fileId, ...personFields(person));
  for (const note of item.importedHistoryNotes ?? []) {
    parts.push(note.note, note.subject, note.authorName, note.category, note.noteStatus, note.msgId);
  }
  return parts.map((part) => part ?? '').join(' ').toLowerCase();
}

export function searchIndexFor(item: CaseSummary): string {
  let haystack = haystacks.get(item);
  if (haystack === undefined) {
    haystack = buildHaystack(item);
    haystacks.set(item, haystack);
  }
  return haystack;
}

export function matchesSearch(item: CaseSummary, query: string): boolean {
  const needle = query.trim().toLowerCase();
  return needle === '' || searchIndexFor(item).includes(needle);
}
