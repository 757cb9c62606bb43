// The table's sorted order, from sort keys worked out once per load (the deadline keys once per
// day) instead of on every comparison. The order is the one the table model's own sorting
// gives: each column's sort rule (its own, or the automatic one the model picks from the rows),
// then the position in the loaded list for ties.
import type { SortingState } from '@tanstack/react-table';
import { createdSortTime, startOfDay } from '../cases';
import type { CaseSummary } from '../types';
import { caseColumn, type ColumnId, type ColumnValue } from './columns';
import { deadlineSortKey } from './sorting';
import { subsequencePositions } from './subsequence';

/** How a column without a sort function of its own compares, as the table model picks it. */
export type AutoSortKind = 'alphanumeric' | 'text' | 'basic';

const DIGITS = /([0-9]+)/gm;
const A_DIGIT = /[0-9]/;

/**
 * The automatic rule of the table model: it looks at the rows from the eleventh on (not the
 * first ten); a text with a digit there makes it alphanumeric, texts without one text, and
 * anything else, or ten rows or fewer, the plain comparison of the values.
 */
export function autoSortKind(values: Iterable<ColumnValue>): AutoSortKind {
  let seen = 0;
  let isText = false;
  for (const value of values) {
    seen += 1;
    if (seen <= 10) continue;
    if (typeof value === 'string') {
      isText = true;
      // The model splits at digit runs: more than one piece when the text holds a digit.
      if (A_DIGIT.test(value)) return 'alphanumeric';
    }
  }
  return isText ? 'text' : 'basic';
}

function asText(value: ColumnValue): string {
  if (typeof value === 'number') return Number.isNaN(value) || !Number.isFinite(value) ? '' : String(value);
  return typeof value === 'string' ? value : '';
}

/** Pieces of an alphanumeric key: texts compare as texts, digit runs by their number, texts first. */
type Piece = string | number;

function pieces(value: ColumnValue): Piece[] {
  return asText(value)
    .toLowerCase()
    .split(DIGITS)
    .filter(Boolean)
    .map((piece) => {
      const number = Number.parseInt(piece, 10);
      return Number.isNaN(number) ? piece : number;
    });
}

function comparePieces(a: readonly Piece[], b: readonly Piece[]): number {
  const length = Math.min(a.length, b.length);
  for (let index = 0; index < length; index += 1) {
    const left = a[index] as Piece;
    const right = b[index] as Piece;
    const leftText = typeof left === 'string';
    if (leftText !== (typeof right === 'string')) return leftText ? -1 : 1;
    if (left > right) return 1;
    if (right > left) return -1;
  }
  return a.length - b.length;
}

function compareBasic(a: unknown, b: unknown): number {
  return a === b ? 0 : (a as number) > (b as number) ? 1 : -1;
}

/** Each value's rank: equal values share one, and ranks follow the comparison. */
function ranksOf<K>(values: readonly ColumnValue[], keyOf: (value: ColumnValue) => K, compare: (a: K, b: K) => number) {
  const distinct = new Map<ColumnValue, number>();
  const keys: K[] = [];
  const slots = new Int32Array(values.length);
  values.forEach((value, index) => {
    let slot = distinct.get(value);
    if (slot === undefined) {
      slot = keys.length;
      distinct.set(value, slot);
      keys.push(keyOf(value));
    }
    slots[index] = slot;
  });
  const order = keys.map((_, slot) => slot).sort((a, b) => compare(keys[a] as K, keys[b] as K));
  const rankOfSlot = new Float64Array(keys.length);
  let rank = 0;
  order.forEach((slot, index) => {
    if (index > 0 && compare(keys[order[index - 1] as number] as K, keys[slot] as K) !== 0) rank += 1;
    rankOfSlot[slot] = rank;
  });
  return Float64Array.from(slots, (slot) => rankOfSlot[slot] as number);
}

/**
 * Which milestone date is a case's deadline depends on the moment, but milestone dates are
 * local midnights: every moment after one midnight up to and including the next sees the same
 * dates ahead, so the deadline keys hold for that span.
 */
function deadlineSpan(now: number): number {
  return startOfDay(new Date(now - 1)).getTime();
}

interface SortLevel {
  keys: Float64Array;
  sign: number;
}

/** Sort keys of one loaded list, worked out per column and rule when first asked for. */
export class SortKeys {
  private readonly keys = new Map<string, Float64Array>();
  private deadlineFor = Number.NaN;
  private last: { levels: readonly SortLevel[]; order: Int32Array } | null = null;
  // Built when a narrowed list first asks; the first rows of a load need none.
  private position: Map<CaseSummary, number> | null = null;

  constructor(readonly cases: readonly CaseSummary[]) {}

  positionOf(item: CaseSummary): number | undefined {
    this.position ??= new Map(this.cases.map((item, index) => [item, index]));
    return this.position.get(item);
  }

  /** Ranks (0, 1, 2, ...; equal values share one) in the column's ascending order. */
  keysFor(id: ColumnId, kind: AutoSortKind, now: number): Float64Array {
    if (id === 'deadline' && deadlineSpan(now) !== this.deadlineFor) {
      this.keys.delete('deadline');
      this.deadlineFor = deadlineSpan(now);
    }
    const name = id === 'created' || id === 'deadline' ? id : `${id}:${kind}`;
    let keys = this.keys.get(name);
    if (keys === undefined) {
      keys = this.build(id, kind, now);
      this.keys.set(name, keys);
    }
    return keys;
  }

  /** The order of the last sort when it was made from the same keys, else a new one. */
  orderFor(levels: readonly SortLevel[], sort: () => Int32Array): Int32Array {
    const last = this.last;
    const same =
      last !== null &&
      last.levels.length === levels.length &&
      last.levels.every((level, index) => level.keys === levels[index]?.keys && level.sign === levels[index]?.sign);
    if (same) return last.order;
    const order = sort();
    this.last = { levels, order };
    return order;
  }

  private build(id: ColumnId, kind: AutoSortKind, now: number): Float64Array {
    if (id === 'created') return ranksOf(this.cases.map(createdSortTime), (time) => time, compareBasic);
    if (id === 'deadline') {
      const moment = new Date(now);
      return ranksOf(this.cases.map((item) => deadlineSortKey(item, moment)), (time) => time, compareBasic);
    }
    const value = caseColumn(id)?.value;
    const values = value ? this.cases.map(value) : this.cases.map(() => '');
    if (kind === 'alphanumeric') return ranksOf(values, pieces, comparePieces);
    if (kind === 'text') return ranksOf(values, (entry) => asText(entry).toLowerCase(), compareBasic);
    return ranksOf(values, (entry) => entry, compareBasic);
  }
}

/** Columns with a sort function of their own; the rest take the automatic rule. */
export const OWN_SORT: ReadonlySet<ColumnId> = new Set<ColumnId>(['created', 'deadline']);

/** The automatic rule of each sorted column, from the rows as the table model has them (before sorting). */
export function sortKindsFor(sorting: SortingState, rows: readonly CaseSummary[]): Record<string, AutoSortKind> {
  const kinds: Record<string, AutoSortKind> = {};
  for (const { id } of sorting) {
    const definition = caseColumn(id);
    if (!definition || OWN_SORT.has(definition.id)) continue;
    kinds[id] = autoSortKind(rows.map(definition.value));
  }
  return kinds;
}

/**
 * Positions in the loaded list, in display order for the sorting at `now`. Asked again whenever
 * the table model would sort again; keys that still hold give the same order without sorting.
 */
export function sortedPositions(
  keys: SortKeys,
  sorting: SortingState,
  kinds: Readonly<Record<string, AutoSortKind>>,
  now: number = Date.now(),
): Int32Array {
  const levels: SortLevel[] = sorting
    .filter(({ id }) => caseColumn(id) !== undefined)
    .map(({ id, desc }) => ({
      keys: keys.keysFor(id as ColumnId, kinds[id] ?? 'basic', now),
      sign: desc ? -1 : 1,
    }));
  return keys.orderFor(levels, () => sortByLevels(keys.cases.length, levels));
}

function sortByLevels(count: number, levels: readonly SortLevel[]): Int32Array {
  const order = Int32Array.from({ length: count }, (_, index) => index);
  if (levels.length === 0) return order;
  if (levels.length === 1) {
    // One rank and the position packed into one number: the engine's own numeric sort, no callback.
    const { keys: ranks, sign } = levels[0] as SortLevel;
    const top = ranks.reduce((most, rank) => Math.max(most, rank), 0);
    const packed = Float64Array.from(ranks, (rank, position) => (sign > 0 ? rank : top - rank) * count + position);
    packed.sort();
    return Int32Array.from(packed, (value) => value % count);
  }
  return order.sort((a, b) => {
    for (const level of levels) {
      const left = level.keys[a] as number;
      const right = level.keys[b] as number;
      if (left !== right) return left < right ? -level.sign : level.sign;
    }
    return a - b;
  });
}

/** The rows of `shown`, in the sorted order of the loaded list. */
export function rowsInOrder(keys: SortKeys, order: Int32Array, shown: readonly CaseSummary[]): CaseSummary[] {
  if (shown.length === 0) return [];
  if (shown === keys.cases) return Array.from(order, (position) => keys.cases[position] as CaseSummary);
  const marks = new Uint8Array(keys.cases.length);
  const positions = subsequencePositions(keys.cases, shown);
  if (positions !== null) for (const position of positions) marks[position] = 1;
  else {
    for (const item of shown) {
      const position = keys.positionOf(item);
      if (position !== undefined) marks[position] = 1;
    }
  }
  const rows: CaseSummary[] = [];
  for (const position of order) {
    if (marks[position] === 1) rows.push(keys.cases[position] as CaseSummary);
  }
  return rows;
}
