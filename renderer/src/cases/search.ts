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
 * The search texts of one list of cases joined into a few long strings, so that one scan with the
 * engine's own substring search finds every match instead of one call per case. Each case's
 * text ends with a character that no typed query holds, so no match runs into the next case.
 * The texts come in pieces of a bounded number of cases: joining all of a large export's texts
 * into one string is one long task, and the pieces can be built between frames.
 */
export interface SearchCorpus {
  pieces: readonly CorpusPiece[];
}

interface CorpusPiece {
  /** The list position of the piece's first case. */
  first: number;
  text: string;
  /** Where each of the piece's cases' texts starts in `text`; one more entry at the end. */
  starts: Int32Array;
}

export const CORPUS_PIECE_CASES = 250;
const CASE_END = '\u0000';
const corpora = new WeakMap<readonly CaseSummary[], SearchCorpus>();

export function searchCorpusFor(cases: readonly CaseSummary[]): SearchCorpus {
  let corpus = corpora.get(cases);
  if (corpus === undefined) {
    const pieces: CorpusPiece[] = [];
    for (let first = 0; first < cases.length; first += CORPUS_PIECE_CASES) pieces.push(buildPiece(cases, first));
    corpus = { pieces };
    corpora.set(cases, corpus);
  }
  return corpus;
}

/** The piece of the list's cases from `first`; their texts come from the cache where they are built already. */
function buildPiece(cases: readonly CaseSummary[], first: number): CorpusPiece {
  const count = Math.min(CORPUS_PIECE_CASES, cases.length - first);
  const starts = new Int32Array(count + 1);
  const parts: string[] = new Array(count + 1);
  let offset = 0;
  for (let index = 0; index < count; index += 1) {
    const item = cases[first + index] as CaseSummary;
    const haystack = haystacks.get(item) ?? buildHaystack(item);
    starts[index] = offset;
    parts[index] = haystack;
    offset += haystack.length + 1;
  }
  starts[count] = offset;
  // The empty last part gives the last case its end mark too.
  parts[count] = '';
  return { first, text: parts.join(CASE_END), starts };
}

/**
 * Builds the corpus of a freshly loaded list in idle time, a piece at a time, so that the first
 * search keystroke finds it ready and no frame waits for it. Answers a cancel.
 */
export function prepareSearchCorpus(cases: readonly CaseSummary[]): () => void {
  if (corpora.has(cases) || typeof requestIdleCallback !== 'function') return () => undefined;
  const pieces: CorpusPiece[] = [];
  let handle = 0;
  const step = (deadline: IdleDeadline) => {
    // A search that came first built the whole corpus already.
    if (corpora.has(cases)) return;
    const next = () => pieces.length * CORPUS_PIECE_CASES;
    while (next() < cases.length && deadline.timeRemaining() > 2) pieces.push(buildPiece(cases, next()));
    if (next() < cases.length) {
      handle = requestIdleCallback(step);
      return;
    }
    corpora.set(cases, { pieces });
  };
  handle = requestIdleCallback(step);
  return () => cancelIdleCallback(handle);
}

/** For each case, 1 when its search text holds the query; null when every case matches. */
export function searchHits(cases: readonly CaseSummary[], query: string): Uint8Array | null {
  const needle = query.trim().toLowerCase();
  if (needle === '') return null;
  const hits = new Uint8Array(cases.length);
  for (const piece of searchCorpusFor(cases).pieces) markHits(piece, needle, hits);
  return hits;
}

function markHits({ first, text, starts }: CorpusPiece, needle: string, hits: Uint8Array): void {
  const count = starts.length - 1;
  if (needle.includes(CASE_END)) {
    for (let index = 0; index < count; index += 1) {
      if (text.slice(starts[index], (starts[index + 1] as number) - 1).includes(needle)) hits[first + index] = 1;
    }
    return;
  }
  let index = 0;
  let at = text.indexOf(needle);
  while (at !== -1) {
    while ((starts[index + 1] as number) <= at) index += 1;
    hits[first + index] = 1;
    at = text.indexOf(needle, starts[index + 1] as number);
  }
}
