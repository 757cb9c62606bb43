import { beforeEach, describe, expect, it, vi } from 'vitest';
import { makeCase, makeNote, makeRow } from '../../test/caseFixture';
import { freezeClock } from '../../test/clock';
import {
  DEFAULT_FILTERS,
  activeFilterCount,
  applyCaseFilters,
  caseStats,
  filterOptions,
  pruneFilters,
  type CaseFilterState,
} from './filters';
import { splitFilterTags } from './listFilters';
import { TYPE_PRESETS, presetTypesFor, typeGroupTabs } from './presets';
import { CORPUS_PIECE_CASES, matchesSearch, prepareSearchCorpus, searchHits, searchIndexFor } from './search';

beforeEach(() => {
  freezeClock(2025, 2, 15);
});

const filtersWith = (partial: Partial<CaseFilterState>): CaseFilterState => ({ ...DEFAULT_FILTERS, ...partial });

describe('search', () => {
  const searched = makeCase({
    caseNumber: 'C-100',
    reportNumber: 'R-7',
    mainFileId: 'MAIN01',
    assignee: 'Dana Whitfield',
    status: 'Open',
    type: 'ADA - Events',
    tags: 'urgent',
    location: 'North Hall',
    referredBy: 'Registrar',
    mainPerson: makeRow({ fileId: 'MAIN01', firstName: 'Ann', lastName: 'McAllister', email: null, phone: '555-0100' }),
    milestones: 'Intake 3/4/25',
    sourceRows: [makeRow({ fileId: 'SRC01', milestones: 'Hearing set' })],
    attachedPeople: [makeRow({ fileId: 'ATT02', fullName: 'Bo Kim', mobilePhone: '555-0199', personRole: 'Witness' })],
    importedHistoryNotes: [makeNote({ note: 'Called parent', subject: 'Follow-up', msgId: 'MSG-42', category: null })],
  });

  it('builds the haystack in field order, nulls as empty texts, lower-cased', () => {
    expect(searchIndexFor(searched)).toBe(
      'c-100 r-7 main01 ann mcallister   555-0100   intake 3/4/25 src01 hearing set ' +
        'att02   bo kim   555-0199 witness called parent follow-up    msg-42',
    );
  });

  it('caches the haystack per case object', () => {
    const item = makeCase({ caseNumber: 'ONE' });
    expect(searchIndexFor(item)).toContain('one');
    item.caseNumber = 'TWO';
    expect(searchIndexFor(item)).toContain('one');
    expect(searchIndexFor({ ...item })).toContain('two');
  });

  it.each([
    ['', true],
    ['   ', true],
    ['MCALLISTER', true],
    ['  ann mc  ', true],
    ['555-0199', true],
    ['witness', true],
    ['msg-42', true],
    ['follow-up', true],
    ['hearing set', true],
    ['Dana Whitfield', false],
    ['ADA - Events', false],
    ['urgent', false],
    ['North Hall', false],
    ['Registrar', false],
    ['nobody', false],
  ])('query %j matches: %s', (query, expected) => {
    expect(matchesSearch(searched, query)).toBe(expected);
  });
});

describe('searchHits over a list', () => {
  const list = [
    makeCase({ caseNumber: 'AB-1', mainPerson: makeRow({ fullName: 'Ann Lee' }), importedHistoryNotes: [makeNote({ msgId: 'ZZ9' })] }),
    makeCase({ caseNumber: 'CD-2', mainPerson: makeRow({ fullName: 'Bo Kim' }) }),
    makeCase({ caseNumber: 'EF-3', importedHistoryNotes: [makeNote({ note: 'Called\u0000back' })] }),
  ];

  it.each([
    ['ann', [1, 0, 0]],
    ['  KIM ', [0, 1, 0]],
    ['-', [1, 1, 1]],
    // The end of one case's text and the start of the next are not one text.
    ['zz9 cd-2', [0, 0, 0]],
    ['zz9', [1, 0, 0]],
    ['called\u0000back', [0, 0, 1]],
    ['nobody', [0, 0, 0]],
  ])('query %j', (query, expected) => {
    expect([...(searchHits(list, query) ?? [])]).toEqual(expected);
    expect(list.map((item) => (matchesSearch(item, query) ? 1 : 0))).toEqual(expected);
  });

  it('answers null, every case, for a blank query', () => {
    expect(searchHits(list, '   ')).toBeNull();
  });
});

describe('searchHits over a list of several corpus pieces', () => {
  // Cases on either side of each piece boundary hold the words; the rest hold none.
  const size = 2 * CORPUS_PIECE_CASES + 7;
  const marked = new Map([
    [0, 'first'], [CORPUS_PIECE_CASES - 1, 'before'], [CORPUS_PIECE_CASES, 'after'],
    [2 * CORPUS_PIECE_CASES, 'after'], [size - 1, 'last'],
  ]);
  const makeList = () => Array.from({ length: size }, (_, index) =>
    makeCase({ caseNumber: `N-${index}`, mainPerson: makeRow({ fullName: marked.get(index) ?? 'plain' }) }));
  const hitsOf = (hits: Uint8Array | null) => [...(hits ?? [])].flatMap((hit, index) => (hit ? [index] : []));

  it.each([
    ['before', [CORPUS_PIECE_CASES - 1]],
    ['after', [CORPUS_PIECE_CASES, 2 * CORPUS_PIECE_CASES]],
    ['first', [0]],
    ['last', [size - 1]],
  ])('query %j', (query, expected) => {
    expect(hitsOf(searchHits(makeList(), query))).toEqual(expected);
  });

  it('finds the same cases when the corpus was built in idle time, a piece at a time', () => {
    const idle: IdleRequestCallback[] = [];
    vi.stubGlobal('requestIdleCallback', (callback: IdleRequestCallback) => idle.push(callback));
    vi.stubGlobal('cancelIdleCallback', () => undefined);
    try {
      const list = makeList();
      prepareSearchCorpus(list);
      // Each idle period has room for one piece.
      let left = 0;
      const deadline = { didTimeout: false, timeRemaining: () => (left-- > 0 ? 10 : 0) };
      for (let steps = 0; idle.length > 0; steps += 1) {
        expect(steps).toBeLessThan(10);
        left = 1;
        (idle.shift() as IdleRequestCallback)(deadline);
      }
      expect(hitsOf(searchHits(list, 'after'))).toEqual([CORPUS_PIECE_CASES, 2 * CORPUS_PIECE_CASES]);
      expect(hitsOf(searchHits(list, 'last'))).toEqual([size - 1]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('splitFilterTags', () => {
  it.each([
    ['A; B, C', ['A', 'B', 'C']],
    ['', []],
    [' ; , ', []],
    ['one | two; three\nfour', ['one | two', 'three\nfour']],
    ['Title IX,Title IX', ['Title IX', 'Title IX']],
  ])('splits %j', (text, expected) => {
    expect(splitFilterTags(text)).toEqual(expected);
  });
});

describe('applyCaseFilters', () => {
  const cases = [
    makeCase({ caseNumber: 'A', assignee: 'Lee', status: 'Open', type: 'ADA - Events', tags: 'red; blue', deadline: '2025-03-20', createdDate: '2024-08-01' }),
    makeCase({ caseNumber: 'B', assignee: 'Kim', status: 'Closed', type: 'Informational', tags: 'green', createdDate: '2023-01-01' }),
    makeCase({ caseNumber: 'C', assignee: 'Lee', status: 'Reopened', type: 'Odd type', tags: 'blue', deadline: '2025-03-01', createdDate: '2023-01-01' }),
    makeCase({ caseNumber: 'D', assignee: '', status: 'Open', type: '', tags: '', createdDate: '2025-03-01' }),
  ];
  const numbers = (list: readonly (typeof cases)[number][]) => list.map((item) => item.caseNumber);

  it.each<[string, Partial<CaseFilterState>, string[], string[]?]>([
    ['defaults', {}, ['A', 'B', 'C', 'D']],
    ['assignees', { assignees: ['Lee'] }, ['A', 'C']],
    ['empty assignee', { assignees: [''] }, ['D']],
    ['statuses', { statuses: ['Closed', 'Open'] }, ['A', 'B', 'D']],
    ['types', { types: ['Informational'] }, ['B']],
    ['tags, any piece', { tags: ['blue'] }, ['A', 'C']],
    ['preset types', {}, ['A', 'B'], ['ADA - Events', 'Informational']],
    ['deadline upcoming', { deadline: 'upcoming' }, ['A']],
    ['deadline past due', { deadline: 'past-due' }, ['C']],
    ['no deadline', { deadline: 'no-deadline' }, ['B', 'D']],
    ['six months', { createdAge: 'six-months' }, ['A', 'C']],
    ['twelve months', { createdAge: 'twelve-months' }, ['C']],
    ['overdue only', { overdueOnly: true }, ['A', 'C']],
    ['search', { searchQuery: ' c ' }, ['C']],
    ['all together', { assignees: ['Lee'], tags: ['blue'], overdueOnly: true, deadline: 'past-due' }, ['C']],
  ])('%s', (_label, partial, expected, presetTypes) => {
    expect(numbers(applyCaseFilters(cases, filtersWith(partial), presetTypes))).toEqual(expected);
  });

  it('keeps the input order', () => {
    expect(numbers(applyCaseFilters([...cases].reverse(), filtersWith({ assignees: ['Lee'] })))).toEqual(['C', 'A']);
  });

  it('counts open and overdue cases', () => {
    expect(caseStats(cases)).toEqual({ open: 3, overdue: 2 });
  });
});

describe('presets', () => {
  const cases = [
    makeCase({ type: 'ADA - Events' }),
    makeCase({ type: 'ADA - Accommodations' }),
    makeCase({ type: 'QVRA - Queries' }),
    makeCase({ type: '' }),
    makeCase({ type: 'Something new' }),
    makeCase({ type: 'ada - events' }),
  ];

  it('no type stands in two groups', () => {
    const all = TYPE_PRESETS.flatMap((preset) => preset.types);
    expect(new Set(all).size).toBe(all.length);
  });

  it('lists the groups with cases in table order, then Other', () => {
    expect(typeGroupTabs(cases)).toEqual([
      { label: 'Informals', count: 1 },
      { label: 'ADA', count: 2 },
      { label: 'Other', count: 3 },
    ]);
    expect(typeGroupTabs([])).toEqual([]);
  });

  it.each([
    ['All', []],
    ['PMR', ['YAX - Pregnancy Modification']],
    ['Other', ['', 'Something new', 'ada - events']],
    ['Unknown label', []],
  ])('preset %j restricts to %j', (label, expected) => {
    expect(presetTypesFor(label, cases)).toEqual(expected);
  });

  it('Other restricts nothing when every case is in a group', () => {
    const grouped = cases.slice(0, 3);
    expect(applyCaseFilters(grouped, DEFAULT_FILTERS, presetTypesFor('Other', grouped))).toHaveLength(3);
  });
});

describe('option lists', () => {
  it('are distinct and sorted, empty text included', () => {
    const options = filterOptions([
      makeCase({ assignee: 'zed', status: 'Open', type: 'b', tags: 'x; y' }),
      makeCase({ assignee: 'Amy', status: 'closed', type: '', tags: 'y, W' }),
      makeCase({ assignee: 'zed', status: 'Open', type: 'B', tags: '' }),
    ]);
    expect(options).toEqual({
      assignees: ['Amy', 'zed'],
      statuses: ['closed', 'Open'],
      types: ['', 'b', 'B'],
      tags: ['W', 'x', 'y'],
    });
  });
});

describe('activeFilterCount', () => {
  it.each<[Partial<CaseFilterState>, number]>([
    [{}, 0],
    [{ searchQuery: '   ' }, 0],
    [{ searchQuery: 'a' }, 1],
    [{ assignees: ['a'], statuses: ['b'] }, 2],
    [{ typePreset: 'Other' }, 1],
    [
      {
        searchQuery: 'a',
        assignees: ['a'],
        statuses: ['b'],
        types: ['c'],
        tags: ['d'],
        typePreset: 'ADA',
        deadline: 'upcoming',
        createdAge: 'six-months',
        overdueOnly: true,
      },
      9,
    ],
  ])('%j counts %i', (partial, expected) => {
    expect(activeFilterCount(filtersWith(partial))).toBe(expected);
  });
});

describe('pruneFilters', () => {
  it('keeps only chosen values that still occur, in order of choice', () => {
    const filters = filtersWith({
      assignees: ['Zoe', 'Gone', 'Amy'],
      tags: ['b', 'old'],
      searchQuery: 'x',
      typePreset: 'PMR',
      overdueOnly: true,
    });
    const pruned = pruneFilters(filters, [makeCase({ assignee: 'Amy', tags: 'a; b' }), makeCase({ assignee: 'Zoe' })]);
    expect(pruned).toEqual({ ...filters, assignees: ['Zoe', 'Amy'], tags: ['b'] });
  });

  it('gives the same state back when nothing goes', () => {
    const filters = filtersWith({ statuses: ['Open'] });
    expect(pruneFilters(filters, [makeCase({ status: 'Open' })])).toBe(filters);
  });
});
