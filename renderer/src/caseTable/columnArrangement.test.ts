import { describe, expect, it } from 'vitest';
import { CASE_COLUMNS } from './columns';
import { COLUMN_ORDER_KEY, defaultColumnOrder, loadColumnOrder, moveColumn, sanitizeColumnOrder } from './columnOrder';
import {
  COLUMN_VISIBILITY_KEY,
  defaultColumnVisibility,
  loadColumnVisibility,
  sanitizeColumnVisibility,
} from './columnVisibility';

const defaults = defaultColumnOrder();
const shownByDefault = (visibility: Record<string, boolean>) => Object.keys(visibility).filter((id) => visibility[id]);

describe('column order', () => {
  it('lists the 21 columns in table order by default', () => {
    expect(defaults).toHaveLength(21);
    expect(defaults.slice(0, 7)).toEqual(['caseNumber', 'person', 'assignee', 'type', 'status', 'created', 'deadline']);
  });

  it.each([
    ['person, caseNumber, an unknown id and person again', ['person', 'caseNumber', 'nope', 'person'], ['caseNumber', 'person', ...defaults.slice(2)]],
    ['non-text entries dropped, case number forced first', [3, 'deadline', null, 'caseNumber'], ['caseNumber', 'deadline', ...defaults.filter((id) => id !== 'caseNumber' && id !== 'deadline')]],
    ['an object', { caseNumber: 1 }, defaults],
    ['null', null, defaults],
    ['a text', 'person', defaults],
  ])('sanitizes %s', (_name, stored, expected) => {
    expect(sanitizeColumnOrder(stored)).toEqual(expected);
  });

  it.each([
    ['missing', null, defaults],
    ['not JSON', '[person', defaults],
    ['a list', JSON.stringify(['email', 'caseNumber']), ['caseNumber', 'email', ...defaults.filter((id) => id !== 'caseNumber' && id !== 'email')]],
  ])('loads a %s stored entry', (_name, text, expected) => {
    if (text !== null) window.localStorage.setItem(COLUMN_ORDER_KEY, text);
    expect(loadColumnOrder()).toEqual(expected);
  });

  const short = ['caseNumber', 'person', 'assignee', 'type', 'status', 'created', 'deadline'];
  it.each([
    ['Deadline onto Person', 'deadline', 'person', ['caseNumber', 'deadline', 'person', 'assignee', 'type', 'status', 'created']],
    ['Status onto Case #', 'status', 'caseNumber', ['caseNumber', 'status', 'person', 'assignee', 'type', 'created', 'deadline']],
    ['Assignee onto the column right after it', 'assignee', 'type', short],
    ['a column onto itself', 'type', 'type', short],
    ['Case # itself', 'caseNumber', 'deadline', short],
    ['an unknown dragged id', 'nope', 'person', short],
    ['an unknown target', 'person', 'nope', short],
    ['Person to the end', 'person', 'deadline', ['caseNumber', 'assignee', 'type', 'status', 'created', 'person', 'deadline']],
  ])('moves %s', (_name, dragged, target, expected) => {
    expect(moveColumn(short, dragged, target)).toEqual(expected);
  });
});

describe('column visibility', () => {
  it('shows the seven default columns', () => {
    expect(shownByDefault(defaultColumnVisibility())).toEqual(CASE_COLUMNS.slice(0, 7).map((column) => column.id));
  });

  it('keeps booleans of known columns and forces the case number shown', () => {
    const visibility = sanitizeColumnVisibility({ caseNumber: false, tags: true, email: 'yes', unknown: true });
    expect(visibility.caseNumber).toBe(true);
    expect(visibility.tags).toBe(true);
    expect(visibility.email).toBe(false);
    expect(Object.keys(visibility)).toHaveLength(21);
  });

  it.each([
    ['a list', '["tags"]'],
    ['null', 'null'],
    ['not JSON', '{tags'],
    ['a number', '7'],
  ])('gives the defaults for %s', (_name, text) => {
    window.localStorage.setItem(COLUMN_VISIBILITY_KEY, text);
    expect(loadColumnVisibility()).toEqual(defaultColumnVisibility());
  });
});
