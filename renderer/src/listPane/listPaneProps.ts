import type { CaseNumberLookup } from '../app/caseNumberLookup';
import type { RefObject } from 'react';
import type { CaseFiltersResult, ListTab } from '../cases';
import type { DetailViewMode } from '../app/viewMode';
import type { CaseSummary, Note } from '../types';

export type ListPaneProps = Pick<
  CaseFiltersResult,
  | 'isCaseListTab'
  | 'hasActiveFilters'
  | 'activeFilterCount'
  | 'filters'
  | 'updateFilters'
  | 'resetFilters'
  | 'filterOptions'
  | 'typeGroupTabs'
  | 'caseStats'
  | 'tableCases'
  | 'visibleCases'
> & {
  activeListTab: ListTab;
  setActiveListTab: (tab: ListTab) => void;
  mobileFiltersOpen: boolean;
  /** The filter sheet shows only in the narrow layout. */
  narrowLayout: boolean;
  setMobileFiltersOpen: (open: boolean) => void;
  searchInputRef: RefObject<HTMLInputElement | null>;
  cases: CaseSummary[];
  isLoadingCases: boolean;
  onLoadCases: () => void;
  selectedCaseNumber: string | null;
  onSelectCase: (caseNumber: string) => void;
  allNotes: Note[];
  allNotesLoading: boolean;
  caseNumberLookup: CaseNumberLookup;
  detailViewMode: DetailViewMode;
  onDetailViewModeChange: (mode: DetailViewMode) => void;
};
