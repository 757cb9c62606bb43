import {
  createTable,
  getCoreRowModel,
  getFilteredRowModel,
  getSortedRowModel,
  type ColumnDef,
  type SortingFn,
  type SortingState,
} from '@tanstack/react-table';
import { describe, expect, it } from 'vitest';
import { makeCase, makeRow } from '../../test/caseFixture';
import { freezeClock } from '../../test/clock';
import type { CaseSummary } from '../types';
import { CASE_COLUMNS } from './columns';
import { compareCreated, compareDeadline } from './sorting';
import { SortKeys, autoSortKind, rowsInOrder, sortKindsFor, sortedPositions } from './sortIndex';

// The order the table model's own sorting gives, with the two sort rules of their own.
const OWN: Record<string, SortingFn<CaseSummary>> = {
  created: (a, b) => compareCreated(a.original, b.original),
  deadline: (a, b) => compareDeadline(a.original, b.original),
};
const MODEL_COLUMNS: ColumnDef<CaseSummary>[] = CASE_COLUMNS.map((column) => ({
  id: column.id,
  accessorFn: column.value,
  ...(OWN[column.id] ? { sortingFn: OWN[column.id] } : {}),
}));

function modelOrder(cases: CaseSummary[], sorting: SortingState): string[] {
  const table = createTable<CaseSummary>({
    data: cases,
    columns: MODEL_COLUMNS,
    state: { sorting, columnPinning: {}, columnVisibility: {}, columnOrder: [], columnFilters: [] },
    onStateChange: () => {},
    renderFallbackValue: null,
    getCoreRowModel: getCoreRowModel(),
    getFilteredRowModel: getFilteredRowModel(),
    getSortedRowModel: getSortedRowModel(),
  });
  return table.getRowModel().rows.map((row) => row.original.caseNumber);
}

function indexOrder(cases: CaseSummary[], sorting: SortingState, shown = cases): string[] {
  const keys = new SortKeys(cases);
  const order = sortedPositions(keys, sorting, sortKindsFor(sorting, shown));
  return rowsInOrder(keys, order, shown).map((item) => item.caseNumber);
}

// Texts with digits, case, leading zeros, ties and empties: where the automatic rules differ.
const NAMES = ['ada', 'Ada', 'bo 2', 'bo 10', 'Bo 010', '', ' zed', 'émile', 'x9y', '9x', 'Ada'];
const DATES = ['2025-01-10', '2024-12-01', 'unknown', '', '2025-01-10', '3/4/2025', '2025-02-30'];
const MILESTONES = ['', 'Hearing 2025-04-01', 'Intake 3/4/25; Hearing 2025-06-30', 'none', '1.2.2026'];

/** A varied list of cases from a seeded pseudo-random sequence. */
function varied(count: number, withDigits = true): CaseSummary[] {
  let seed = 7;
  const next = (size: number) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % size;
  };
  const pick = <T,>(list: readonly T[]) => list[next(list.length)] as T;
  const names = withDigits ? NAMES : NAMES.filter((name) => !/\d/.test(name));
  return Array.from({ length: count }, (_, index) =>
    makeCase({
      caseNumber: `C${index}`,
      mainPerson: makeRow({ fullName: pick(names), personRole: pick(['Party', 'party', 'Witness', '']), email: pick([null, 'a@b.c', 'A@b.c']) }),
      assignee: pick(['Lee', 'lee', 'Kim', '']),
      status: pick(['Open', 'Closed', 'open - review', '']),
      createdDate: pick(DATES),
      deadline: pick(['', '', '2025-04-01', '2025-03-20', 'soon']),
      milestones: pick(MILESTONES),
      attachedPeopleCount: next(4),
      hasMissing01Main: next(2) === 0,
      reportNumber: pick(['R-1', 'R-01', 'R-10', 'r-2', '', 'R-2a']),
      reportedDate: pick(DATES),
    }),
  );
}

describe('sorted order from per-load keys', () => {
  freezeClock(2025, 2, 15);
  const sortings: Array<[string, SortingState]> = [
    ['created descending', [{ id: 'created', desc: true }]],
    ['deadline ascending', [{ id: 'deadline', desc: false }]],
    ['person ascending', [{ id: 'person', desc: false }]],
    ['person descending', [{ id: 'person', desc: true }]],
    ['report number', [{ id: 'reportNumber', desc: false }]],
    ['attached descending', [{ id: 'attached', desc: true }]],
    ['missing main', [{ id: 'missingMain', desc: false }]],
    ['email, role', [{ id: 'email', desc: false }, { id: 'role', desc: true }]],
    ['assignee, then created', [{ id: 'assignee', desc: false }, { id: 'created', desc: false }]],
    ['reported date as text', [{ id: 'reportedDate', desc: true }]],
    ['no sorting', []],
  ];

  it.each(sortings)('matches the table model for %s, ties in load order', (_name, sorting) => {
    for (const cases of [varied(120), varied(120, false), varied(8)]) {
      expect(indexOrder(cases, sorting)).toEqual(modelOrder(cases, sorting));
    }
  });

  it('sorts a narrowed list as the model sorts that list', () => {
    const cases = varied(150);
    const shown = cases.filter((_, index) => index % 3 !== 0);
    for (const [, sorting] of sortings) expect(indexOrder(cases, sorting, shown)).toEqual(modelOrder(shown, sorting));
  });

  it('picks the automatic rule from the rows after the first ten', () => {
    const texts = (list: string[]) => autoSortKind(list);
    expect(texts(Array(10).fill('a1'))).toBe('basic');
    expect(texts([...Array(10).fill('a1'), 'b'])).toBe('text');
    expect(texts([...Array(10).fill('a'), 'b', 'c2'])).toBe('alphanumeric');
    expect(autoSortKind(Array(20).fill(3))).toBe('basic');
  });

  it('keeps one set of keys for the deadlines of the day and sorts again on a new one', () => {
    const cases = [
      makeCase({ caseNumber: 'M', milestones: 'Intake 2025-03-16; Hearing 2025-06-01' }),
      makeCase({ caseNumber: 'B', deadline: '2025-04-01' }),
    ];
    const keys = new SortKeys(cases);
    const sorting: SortingState = [{ id: 'deadline', desc: false }];
    const at = (moment: Date) =>
      rowsInOrder(keys, sortedPositions(keys, sorting, {}, moment.getTime()), cases).map((item) => item.caseNumber);
    const morning = sortedPositions(keys, sorting, {}, new Date(2025, 2, 15, 9).getTime());
    expect(sortedPositions(keys, sorting, {}, new Date(2025, 2, 15, 23, 59).getTime())).toBe(morning);
    // A milestone at midnight is still ahead at that very moment, and past a moment later.
    const midnight = new Date(2025, 2, 16);
    expect([at(midnight), at(new Date(midnight.getTime() + 1)), at(new Date(2025, 2, 15, 12))]).toEqual([
      ['M', 'B'],
      ['B', 'M'],
      ['M', 'B'],
    ]);
  });
});
