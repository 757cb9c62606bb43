// The filter state and everything worked out from it over a list of cases.
import type { CaseSummary } from '../types';
import {
  isOpenCase,
  isOverdueCase,
  matchesCreatedAgeFilter,
  matchesDeadlineFilter,
  type CreatedAgeChoice,
  type DeadlineChoice,
} from './caseRules';
import {
  LIST_FILTERS,
  noListFilterValues,
  offeredValues,
  type FilterOptions,
  type ListFilterValues,
} from './listFilters';
import { searchHits } from './search';
import { ALL_PRESET } from './presets';

export interface CaseFilterState extends ListFilterValues {
  searchQuery: string;
  typePreset: string;
  deadline: DeadlineChoice;
  createdAge: CreatedAgeChoice;
  overdueOnly: boolean;
}

export const DEFAULT_FILTERS: Readonly<CaseFilterState> = Object.freeze({
  searchQuery: '',
  ...noListFilterValues(),
  typePreset: ALL_PRESET,
  deadline: 'all',
  createdAge: 'all',
  overdueOnly: false,
});

export interface CaseStats {
  open: number;
  overdue: number;
}

/** The cases that pass every filter, in their input order. */
export function applyCaseFilters(
  cases: readonly CaseSummary[],
  filters: CaseFilterState,
  presetTypes: readonly string[] = [],
  now: Date = new Date(),
): readonly CaseSummary[] {
  return applyChoiceFilters(applyQuickFilters(cases, filters, presetTypes, now), filters, now);
}

/**
 * The filters the case table leaves to the list: search text, preset and the Overdue quick
 * filter. The search scans one string of all the cases' search texts. When none of them
 * restricts, the answer is `cases` itself, so the table sees the list it already knows.
 */
export function applyQuickFilters(
  cases: readonly CaseSummary[],
  filters: Pick<CaseFilterState, 'searchQuery' | 'overdueOnly'>,
  presetTypes: readonly string[] = [],
  now: Date = new Date(),
): readonly CaseSummary[] {
  const preset = new Set(presetTypes);
  const found = searchHits(cases, filters.searchQuery);
  if (found === null && preset.size === 0 && !filters.overdueOnly) return cases;
  const result: CaseSummary[] = [];
  for (let index = 0; index < cases.length; index += 1) {
    if (found !== null && found[index] === 0) continue;
    const item = cases[index] as CaseSummary;
    if (preset.size > 0 && !preset.has(item.type)) continue;
    if (filters.overdueOnly && !(isOpenCase(item) && isOverdueCase(item, now))) continue;
    result.push(item);
  }
  return result;
}

/** The six choices that the case table applies as its column filters. */
export function applyChoiceFilters(
  cases: readonly CaseSummary[],
  filters: Pick<CaseFilterState, 'assignees' | 'statuses' | 'types' | 'tags' | 'deadline' | 'createdAge'>,
  now: Date = new Date(),
): readonly CaseSummary[] {
  const chosen = LIST_FILTERS.map((filter) => ({ filter, values: new Set(filters[filter.key]) })).filter(
    ({ values }) => values.size > 0,
  );
  if (chosen.length === 0 && filters.deadline === 'all' && filters.createdAge === 'all') return cases;
  return cases.filter(
    (item) =>
      chosen.every(({ filter, values }) => filter.valuesOf(item).some((value) => values.has(value))) &&
      matchesDeadlineFilter(item, filters.deadline, now) &&
      matchesCreatedAgeFilter(item, filters.createdAge, now),
  );
}

const collator = new Intl.Collator();

export function filterOptions(cases: readonly CaseSummary[]): FilterOptions {
  const options = noListFilterValues();
  for (const filter of LIST_FILTERS) options[filter.key] = [...offeredValues(cases, filter)].sort(collator.compare);
  return options;
}

export function caseStats(cases: readonly CaseSummary[], now: Date = new Date()): CaseStats {
  let open = 0;
  let overdue = 0;
  for (const item of cases) {
    if (!isOpenCase(item)) continue;
    open += 1;
    if (isOverdueCase(item, now)) overdue += 1;
  }
  return { open, overdue };
}

export function activeFilterCount(filters: CaseFilterState): number {
  const conditions = [
    filters.searchQuery.trim() !== '',
    ...LIST_FILTERS.map((filter) => filters[filter.key].length > 0),
    filters.typePreset !== ALL_PRESET,
    filters.deadline !== 'all',
    filters.createdAge !== 'all',
    filters.overdueOnly,
  ];
  return conditions.filter(Boolean).length;
}

/**
 * Drops chosen values that no longer occur among the cases, keeping the order of choice.
 * Gives the same object back when nothing had to go.
 */
export function pruneFilters(filters: CaseFilterState, cases: readonly CaseSummary[]): CaseFilterState {
  let changed = false;
  const next = { ...filters };
  for (const filter of LIST_FILTERS) {
    const chosen = filters[filter.key];
    if (chosen.length === 0) continue;
    const present = offeredValues(cases, filter);
    const kept = chosen.filter((value) => present.has(value));
    if (kept.length !== chosen.length) {
      next[filter.key] = kept;
      changed = true;
    }
  }
  return changed ? next : filters;
}
