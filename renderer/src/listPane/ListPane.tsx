import { useRef } from 'react';
import { CaseTable } from '../caseTable/CaseTable';
import { SlidersIcon } from '../icons/Icon';
import type { Note } from '../types';
import { AllNotesList } from './AllNotesList';
import { CaseSearchRow } from './CaseSearchRow';
import { EmptyCaseList } from './EmptyCaseList';
import { FilterSheet } from './FilterSheet';
import { ListSummary } from './ListSummary';
import { ListTabs } from './ListTabs';
import type { ListPaneProps } from './listPaneProps';
import { LoadingSkeleton } from './LoadingSkeleton';
import { TypePresetTabs } from './TypePresetTabs';
import { useListPaneSize } from './useListPaneSize';

export const NO_MATCHING_CASES = 'No cases match your filters.';

/** The left side: the two lists with their filters. Holds no state; everything is the root's. */
export function ListPane(props: ListPaneProps) {
  const {
    activeListTab,
    setActiveListTab,
    mobileFiltersOpen,
    setMobileFiltersOpen,
    isCaseListTab,
    hasActiveFilters,
    activeFilterCount,
    filters,
    updateFilters,
    resetFilters,
    filterOptions,
    typeGroupTabs,
    caseStats,
    cases,
    isLoadingCases,
    onLoadCases,
    tableCases,
    visibleCases,
    selectedCaseNumber,
    onSelectCase,
    allNotes,
    caseNumberLookup,
  } = props;

  const paneRef = useRef<HTMLDivElement | null>(null);
  const sizeClasses = useListPaneSize(paneRef);

  const openNote = (note: Note) => {
    onSelectCase(note.caseNumber);
    if (caseNumberLookup.has(note.caseNumber)) setActiveListTab('cases');
  };

  return (
    <div ref={paneRef} className={sizeClasses === '' ? 'listPane' : `listPane ${sizeClasses}`}>
      <ListTabs
        activeListTab={activeListTab}
        setActiveListTab={setActiveListTab}
        visibleCaseCount={visibleCases.length}
        noteCount={allNotes.length}
        detailViewMode={props.detailViewMode}
        onDetailViewModeChange={props.onDetailViewModeChange}
      />
      <div className={mobileFiltersOpen ? 'filters filters--expanded' : 'filters'}>
        <button type="button" className="mobileFilterToggle" aria-expanded={mobileFiltersOpen} onClick={() => setMobileFiltersOpen(!mobileFiltersOpen)}>
          <SlidersIcon />
          Filters
          {hasActiveFilters && <span className="mobileFilterBadge" aria-hidden="true" />}
        </button>
        {isCaseListTab ? (
          <>
            <CaseSearchRow filters={filters} updateFilters={updateFilters} searchInputRef={props.searchInputRef} caseStats={caseStats} />
            {typeGroupTabs.length > 0 && (
              <TypePresetTabs typeGroupTabs={typeGroupTabs} typePreset={filters.typePreset} onChoose={(typePreset) => updateFilters({ typePreset })} />
            )}
            {props.narrowLayout && mobileFiltersOpen && (
              <FilterSheet filters={filters} updateFilters={updateFilters} filterOptions={filterOptions} />
            )}
            {cases.length > 0 && (
              <ListSummary
                visibleCount={visibleCases.length}
                caseStats={caseStats}
                activeFilterCount={activeFilterCount}
                hasActiveFilters={hasActiveFilters}
                resetFilters={resetFilters}
              />
            )}
          </>
        ) : (
          <div className="filtersRow">
            <p className="tabHint">Every locally saved note, including orphaned cases.</p>
          </div>
        )}
      </div>
      {isLoadingCases && <LoadingSkeleton />}
      {isCaseListTab ? (
        <div className="caseTabPanel" id="list-tabpanel-cases" role="tabpanel" aria-labelledby="list-tab-cases">
          {cases.length === 0 && !isLoadingCases ? (
            <EmptyCaseList onLoadCases={onLoadCases} />
          ) : (
            <CaseTable
              data={tableCases}
              selectedCaseNumber={selectedCaseNumber}
              onSelectCase={onSelectCase}
              emptyMessage={NO_MATCHING_CASES}
              filters={filters}
              filterOptions={filterOptions}
              onFilterChange={updateFilters}
            />
          )}
        </div>
      ) : (
        <AllNotesList
          allNotes={allNotes}
          allNotesLoading={props.allNotesLoading}
          caseNumberLookup={caseNumberLookup}
          selectedCaseNumber={selectedCaseNumber}
          onOpenNote={openNote}
        />
      )}
    </div>
  );
}
