// The six filters the table applies itself, derived from the root's filter state.
import type { ColumnFiltersState } from '@tanstack/react-table';
import {
  createdAgeLevel,
  effectiveDeadlineTime,
  filterTagsOf,
  isDueSoon,
  isPastDue,
  LIST_FILTERS,
  type CaseFilterState,
} from '../cases';
import type { CaseSummary } from '../types';
import { CASE_COLUMNS, caseColumn, type HeaderFilterId } from './columns';
import { HEADER_MENUS } from './headerMenus';
import { splitCellList } from './splitCellList';

/** Each list filter with the column it filters, in column order. */
const LIST_FILTER_COLUMNS = CASE_COLUMNS.flatMap((column) =>
  LIST_FILTERS.filter((filter) => filter.headerId === column.filterId).map((filter) => ({ id: column.id, filter })),
);

/** The column filters that restrict, in a fixed order: the list filters by column, then the two date filters. */
export function columnFiltersFor(filters: CaseFilterState): ColumnFiltersState {
  const list: ColumnFiltersState = [];
  for (const { id, filter } of LIST_FILTER_COLUMNS) {
    const chosen = filters[filter.key];
    if (chosen.length > 0) list.push({ id, value: chosen });
  }
  if (filters.createdAge !== 'all') list.push({ id: 'created', value: filters.createdAge });
  if (filters.deadline !== 'all') list.push({ id: 'deadline', value: filters.deadline });
  return list;
}

export function matchesValueList(value: unknown, chosen: readonly string[] | undefined): boolean {
  if (!chosen || chosen.length === 0) return true;
  return chosen.includes(value === null || value === undefined ? '' : String(value));
}

export function matchesCreatedColumn(item: CaseSummary, choice: unknown, now: Date = new Date()): boolean {
  if (choice === undefined || choice === null || choice === 'all') return true;
  const level = createdAgeLevel(item, now);
  return choice === 'six-months' ? level !== null : level === 'danger';
}

export function matchesDeadlineColumn(item: CaseSummary, choice: unknown, now: Date = new Date()): boolean {
  switch (choice) {
    case undefined:
    case null:
    case 'all':
      return true;
    case 'upcoming':
      return isDueSoon(item, undefined, now);
    case 'past-due':
      return isPastDue(item, now);
    default:
      return effectiveDeadlineTime(item, now) === null;
  }
}

const tagPieceCache = new WeakMap<CaseSummary, ReadonlySet<string>>();

/**
 * The pieces of a case's tags by either splitter, split once per case object. The tag options
 * are split by ";" and "," only, the cells more finely; a chosen tag matches a piece of either,
 * so choosing an option never hides the case it came from.
 */
function tagPieces(item: CaseSummary): ReadonlySet<string> {
  let pieces = tagPieceCache.get(item);
  if (pieces === undefined) {
    pieces = new Set([...splitCellList(item.tags), ...filterTagsOf(item)]);
    tagPieceCache.set(item, pieces);
  }
  return pieces;
}

/** The tags column's rule: no chosen tag passes every case, else one of its pieces must be chosen. */
export function matchesTagList(item: CaseSummary, chosen: readonly string[] | undefined): boolean {
  if (!chosen || chosen.length === 0) return true;
  const pieces = tagPieces(item);
  return chosen.some((tag) => pieces.has(tag));
}

/** Whether a case passes every column filter of the list. */
export function passesColumnFilters(item: CaseSummary, columnFilters: ColumnFiltersState, now: Date): boolean {
  for (const { id, value } of columnFilters) {
    switch (id) {
      case 'assignee':
      case 'type':
      case 'status':
        if (!matchesValueList(caseColumn(id)?.value(item), value as string[])) return false;
        break;
      case 'tags':
        if (!matchesTagList(item, value as string[])) return false;
        break;
      case 'created':
        if (!matchesCreatedColumn(item, value, now)) return false;
        break;
      case 'deadline':
        if (!matchesDeadlineColumn(item, value, now)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

/** Whether a header's filter restricts (its filter button shows a dot). */
export function isHeaderFilterActive(filterId: HeaderFilterId, filters: CaseFilterState): boolean {
  const menu = HEADER_MENUS[filterId];
  return menu.kind === 'radio' ? filters[menu.key] !== 'all' : filters[menu.filter.key].length > 0;
}
