// The four filters that choose among the values the loaded cases carry. The filter state,
// the option lists, pruning, the active count, the header menus and the filter sheet all read this table.
import type { CaseSummary } from '../types';
import { textMemo } from './textMemo';

/** Tags for filtering: pieces between ";" and ",", trimmed, empty ones dropped. */
export function splitFilterTags(text: string | null | undefined): string[] {
  return (text ?? '')
    .split(/[;,]/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

const filterTagsOfText = textMemo((text): readonly string[] => splitFilterTags(text));

/** The case's tags by splitFilterTags, split once per distinct tags text. */
export function filterTagsOf(item: CaseSummary): readonly string[] {
  return filterTagsOfText(item.tags ?? '');
}

export type ListFilterKey = 'assignees' | 'statuses' | 'types' | 'tags';

export interface ListFilter {
  /** Its key in the filter state and in `FilterOptions`. */
  key: ListFilterKey;
  /** The values a case offers to this filter. */
  valuesOf: (item: CaseSummary) => readonly string[];
  /** Id of the header menu that edits it. */
  headerId: 'assignee' | 'status' | 'type' | 'tags';
  /** Title of the header menu, also what the sheet's multi-select shows while nothing is chosen. */
  title: string;
  sheet: {
    ariaLabel: string;
    pluralNoun: string;
    /** Whether the empty text is listed as "-" (the header menus always do). */
    dashForEmpty: boolean;
  };
}

export const LIST_FILTERS: readonly ListFilter[] = [
  {
    key: 'assignees',
    valuesOf: (item) => [item.assignee],
    headerId: 'assignee',
    title: 'Assignee',
    sheet: { ariaLabel: 'Filter by assignee', pluralNoun: 'assignees', dashForEmpty: false },
  },
  {
    key: 'statuses',
    valuesOf: (item) => [item.status],
    headerId: 'status',
    title: 'Status',
    sheet: { ariaLabel: 'Filter by case status', pluralNoun: 'statuses', dashForEmpty: true },
  },
  {
    key: 'types',
    valuesOf: (item) => [item.type],
    headerId: 'type',
    title: 'Type',
    sheet: { ariaLabel: 'Filter by case type', pluralNoun: 'types', dashForEmpty: true },
  },
  {
    key: 'tags',
    valuesOf: filterTagsOf,
    headerId: 'tags',
    title: 'Tags',
    sheet: { ariaLabel: 'Filter by tag', pluralNoun: 'tags', dashForEmpty: false },
  },
];

/** The chosen values of each list filter, or the values on offer. */
export type ListFilterValues = Record<ListFilterKey, string[]>;

/** What each list filter offers: the distinct values of all loaded cases, sorted. */
export type FilterOptions = ListFilterValues;

/** Nothing chosen in any list filter. */
export function noListFilterValues(): ListFilterValues {
  const values: Partial<ListFilterValues> = {};
  for (const filter of LIST_FILTERS) values[filter.key] = [];
  return values as ListFilterValues;
}

/** Every value the cases offer to one filter. */
export function offeredValues(cases: readonly CaseSummary[], filter: ListFilter): Set<string> {
  const values = new Set<string>();
  for (const item of cases) for (const value of filter.valuesOf(item)) values.add(value);
  return values;
}
