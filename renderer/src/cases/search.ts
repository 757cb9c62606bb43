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

/**
 * The search texts of one list of cases joined into one string, so that one scan with the
 * engine's own substring search finds every match instead of one call per case. Each case's
 * text ends with a character that no typed query holds, so no match runs into the next case.
 */
export interface SearchCorpus {
  text: string;
  /** Where each case's text starts; one more entry at the end. */
  starts: Int32Array;
}

const CASE_END = '\u0000';
const corpora = new WeakMap<readonly CaseSummary[], SearchCorpus>();

export function searchCorpusFor(cases: readonly CaseSummary[]): SearchCorpus {
  let corpus = corpora.get(cases);
  if (corpus === undefined) {
    corpus = buildCorpus(cases, cases.length);
    corpora.set(cases, corpus);
  }
  return corpus;
}

/** The corpus of the first `count` cases; the texts come from the cache where they are built already. */
function buildCorpus(cases: readonly CaseSummary[], count: number, texts: readonly string[] = []): SearchCorpus {
  const starts = new Int32Array(count + 1);
  const parts: string[] = new Array(count + 1);
  let offset = 0;
  for (let index = 0; index < count; index += 1) {
    const item = cases[index] as CaseSummary;
    const haystack = texts[index] ?? haystacks.get(item) ?? buildHaystack(item);
    starts[index] = offset;
    parts[index] = haystack;
    offset += haystack.length + 1;
  }
  starts[count] = offset;
  // The empty last part gives the last case its end mark too.
  parts[count] = '';
  return { text: parts.join(CASE_END), starts };
}

/**
 * Builds the corpus of a freshly loaded list in idle time, a few hundred cases at a time, so
 * that the first search keystroke finds it ready and no frame waits for it. Answers a cancel.
 */
export function prepareSearchCorpus(cases: readonly CaseSummary[]): () => void {
  if (corpora.has(cases) || typeof requestIdleCallback !== 'function') return () => undefined;
  const texts: string[] = [];
  let handle = 0;
  const step = (deadline: IdleDeadline) => {
    while (texts.length < cases.length && deadline.timeRemaining() > 2) {
      const end = Math.min(cases.length, texts.length + 250);
      for (let index = texts.length; index < end; index += 1) texts.push(buildHaystack(cases[index] as CaseSummary));
    }
    if (texts.length < cases.length) {
      handle = requestIdleCallback(step);
      return;
    }
    if (!corpora.has(cases)) corpora.set(cases, buildCorpus(cases, cases.length, texts));
  };
  handle = requestIdleCallback(step);
  return () => cancelIdleCallback(handle);
}

/** For each case, 1 when its search text holds the query; null when every case matches. */
export function searchHits(cases: readonly CaseSummary[], query: string): Uint8Array | null {
  const needle = query.trim().toLowerCase();
  if (needle === '') return null;
  const corpus = searchCorpusFor(cases);
  const count = corpus.starts.length - 1;
  const hits = new Uint8Array(count);
  const { text, starts } = corpus;
  if (needle.includes(CASE_END)) {
    for (let index = 0; index < count; index += 1) {
      hits[index] = text.slice(starts[index], (starts[index + 1] as number) - 1).includes(needle) ? 1 : 0;
    }
    return hits;
  }
  let index = 0;
  let at = text.indexOf(needle);
  while (at !== -1) {
    while ((starts[index + 1] as number) <= at) index += 1;
    hits[index] = 1;
    at = text.indexOf(needle, starts[index + 1] as number);
  }
  return hits;
}
