import { describe, expect, it } from 'vitest';
import { DEFAULT_FILTERS, splitFilterTags, type CaseFilterState } from '../cases';
import { makeCase } from '../../test/caseFixture';
import {
  columnFiltersFor,
  isHeaderFilterActive,
  matchesCreatedColumn,
  matchesDeadlineColumn,
  matchesTagList,
  matchesValueList,
  passesColumnFilters,
} from './columnFilters';

const state = (partial: Partial<CaseFilterState>): CaseFilterState => ({ ...DEFAULT_FILTERS, ...partial });
const NOW = new Date(2025, 2, 15, 10, 30);

describe('column filters', () => {
  it('lists only the restricting filters, in fixed order', () => {
    expect(columnFiltersFor(DEFAULT_FILTERS)).toEqual([]);
    expect(
      columnFiltersFor(
        state({ deadline: 'upcoming', tags: ['t'], statuses: ['Open'], createdAge: 'six-months', types: ['x'], assignees: ['a'], searchQuery: 'q' }),
      ),
    ).toEqual([
      { id: 'assignee', value: ['a'] },
      { id: 'type', value: ['x'] },
      { id: 'status', value: ['Open'] },
      { id: 'tags', value: ['t'] },
      { id: 'created', value: 'six-months' },
      { id: 'deadline', value: 'upcoming' },
    ]);
  });

  it.each([
    ['an empty list passes', 'Lee', [], true],
    ['a listed value', 'Lee', ['Kim', 'Lee'], true],
    ['an unlisted value', 'Lee', ['Kim'], false],
    ['null as the empty text', null, [''], true],
    ['exact text only', 'lee', ['Lee'], false],
  ])('value list: %s', (_name, value, chosen, expected) => {
    expect(matchesValueList(value, chosen)).toBe(expected);
  });

  it.each([
    ['an empty choice passes', 'A', [], true],
    ['a piece between ";"', 'A; B, C', ['B'], true],
    ['a part after a line break', 'Intake\nAppeal', ['Appeal'], true],
    ['a part after a literal \\n', 'Intake\\nAppeal', ['Appeal'], true],
    ['a part after " | "', 'Title IX | Appeal', ['Appeal'], true],
    // The option list splits at ";" and "," only: its whole piece must match too.
    ['an option piece holding " | "', 'Title IX | Appeal; Online', ['Title IX | Appeal'], true],
    ['an option piece holding a line break', 'Intake\nAppeal, Online', ['Intake\nAppeal'], true],
    ['no piece matches', 'A; B', ['C'], false],
  ])('tag list: %s', (_name, tags, chosen, expected) => {
    expect(matchesTagList(makeCase({ tags }), chosen)).toBe(expected);
  });

  it('passes every case for each tag option it offers', () => {
    const item = makeCase({ tags: 'Title IX | Appeal; Online\\nRemote, Athletics' });
    for (const option of splitFilterTags(item.tags)) {
      expect(passesColumnFilters(item, [{ id: 'tags', value: [option] }], NOW)).toBe(true);
    }
  });

  const aging = makeCase({ status: 'Open', createdDate: '2024-08-01' });
  const old = makeCase({ status: 'Open', createdDate: '2023-01-01' });
  const fresh = makeCase({ status: 'Open', createdDate: '2025-03-01' });
  it.each([
    ['all', [true, true, true]],
    [undefined, [true, true, true]],
    ['six-months', [true, true, false]],
    ['twelve-months', [false, true, false]],
    ['something else', [false, true, false]],
  ])('created column %s', (choice, expected) => {
    expect([aging, old, fresh].map((item) => matchesCreatedColumn(item, choice, NOW))).toEqual(expected);
  });

  const soon = makeCase({ status: 'Open', deadline: '2025-03-20' });
  const past = makeCase({ status: 'Open', deadline: '2025-03-01' });
  const none = makeCase({ status: 'Open', deadline: '' });
  const closedNone = makeCase({ status: 'Closed', deadline: '' });
  it.each([
    ['all', [true, true, true, true]],
    ['upcoming', [true, false, false, false]],
    ['past-due', [false, true, false, false]],
    ['no-deadline', [false, false, true, true]],
    ['anything else', [false, false, true, true]],
  ])('deadline column %s', (choice, expected) => {
    expect([soon, past, none, closedNone].map((item) => matchesDeadlineColumn(item, choice, NOW))).toEqual(expected);
  });

  it.each([
    ['assignee', { assignees: ['a'] }],
    ['status', { statuses: ['s'] }],
    ['type', { types: ['t'] }],
    ['tags', { tags: ['x'] }],
    ['deadline', { deadline: 'past-due' }],
    ['created', { createdAge: 'twelve-months' }],
  ] as const)('header filter %s is active only when it restricts', (id, partial) => {
    expect(isHeaderFilterActive(id, DEFAULT_FILTERS)).toBe(false);
    expect(isHeaderFilterActive(id, state(partial as Partial<CaseFilterState>))).toBe(true);
  });
});
