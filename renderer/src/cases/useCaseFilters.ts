import { useCallback, useDeferredValue, useEffect, useMemo, useState } from 'react';
import type { CaseSummary } from '../types';
import {
  DEFAULT_FILTERS,
  activeFilterCount as countActiveFilters,
  applyChoiceFilters,
  applyQuickFilters,
  caseStats as computeCaseStats,
  pruneFilters,
  type CaseFilterState,
} from './filters';
import { presetTypesFor, typeGroupTabs as computeTypeGroupTabs } from './presets';
import { prepareSearchCorpus } from './search';
import { filterOptionLists, prepareFilterOptions } from './filterOptionLists';

export type ListTab = 'cases' | 'notes';

export interface UseCaseFiltersInput {
  cases: CaseSummary[];
  activeListTab: ListTab;
  selectedCaseNumber: string | null;
}

export function useCaseFilters({ cases, activeListTab, selectedCaseNumber }: UseCaseFiltersInput) {
  const [filters, setFilters] = useState<CaseFilterState>(DEFAULT_FILTERS);
  const [prunedFor, setPrunedFor] = useState(cases);

  // A new case list drops chosen values that no longer occur; adjusted during render.
  let current = filters;
  if (prunedFor !== cases) {
    current = pruneFilters(filters, cases);
    setPrunedFor(cases);
    if (current !== filters) setFilters(current);
  }

  const updateFilters = useCallback((partial: Partial<CaseFilterState>) => {
    setFilters((previous) => ({ ...previous, ...partial }));
  }, []);
  const resetFilters = useCallback(() => setFilters(DEFAULT_FILTERS), []);
  const setSearchQuery = useCallback((searchQuery: string) => updateFilters({ searchQuery }), [updateFilters]);

  const deferredSearch = useDeferredValue(current.searchQuery);
  useEffect(() => prepareSearchCorpus(cases), [cases]);

  // The first rows of a load paint without the option lists; menus read them when they open.
  const filterOptions = useMemo(() => filterOptionLists(cases), [cases]);
  useEffect(() => prepareFilterOptions(filterOptions), [filterOptions]);
  const typeGroupTabs = useMemo(() => computeTypeGroupTabs(cases), [cases]);
  const caseStats = useMemo(() => computeCaseStats(cases), [cases]);
  const presetTypes = useMemo(() => presetTypesFor(current.typePreset, cases), [current.typePreset, cases]);

  // The table's list follows only the search, the preset and the Overdue filter, so a header
  // filter choice leaves it (and the table's work on it) alone; the list pane's list narrows it.
  const { overdueOnly, assignees, statuses, types, tags, deadline, createdAge } = current;
  const tableCases = useMemo(
    () => applyQuickFilters(cases, { searchQuery: deferredSearch, overdueOnly }, presetTypes),
    [cases, deferredSearch, overdueOnly, presetTypes],
  );
  const visibleCases = useMemo(
    () => applyChoiceFilters(tableCases, { assignees, statuses, types, tags, deadline, createdAge }),
    [tableCases, assignees, statuses, types, tags, deadline, createdAge],
  );

  const activeFilterCount = countActiveFilters(current);
  const selectedCase = useMemo(
    () => (selectedCaseNumber === null ? null : (cases.find((item) => item.caseNumber === selectedCaseNumber) ?? null)),
    [cases, selectedCaseNumber],
  );

  return {
    filters: current,
    updateFilters,
    resetFilters,
    setSearchQuery,
    filterOptions,
    typeGroupTabs,
    tableCases,
    visibleCases,
    caseStats,
    hasActiveFilters: activeFilterCount > 0,
    activeFilterCount,
    isCaseListTab: activeListTab === 'cases',
    selectedCase,
  };
}

export type CaseFiltersResult = ReturnType<typeof useCaseFilters>;
