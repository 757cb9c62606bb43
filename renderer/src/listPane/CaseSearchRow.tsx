import type { RefObject } from 'react';
import type { CaseFilterState, CaseStats } from '../cases';
import { SearchIcon } from '../icons/Icon';

interface CaseSearchRowProps {
  filters: CaseFilterState;
  updateFilters: (partial: Partial<CaseFilterState>) => void;
  searchInputRef: RefObject<HTMLInputElement | null>;
  caseStats: CaseStats;
}

export function CaseSearchRow({ filters, updateFilters, searchInputRef, caseStats }: CaseSearchRowProps) {
  const overdueClass = filters.overdueOnly ? 'quickFilter quickFilter--active quickFilter--danger' : 'quickFilter';
  return (
    <div className="filtersRow filtersRow--primary">
      <div className="searchWrap">
        <SearchIcon className="searchIcon" />
        <input
          ref={searchInputRef}
          className="searchInput"
          type="search"
          aria-label="Search cases"
          placeholder="Search cases, people, file IDs..."
          value={filters.searchQuery}
          onChange={(event) => updateFilters({ searchQuery: event.target.value })}
        />
      </div>
      <button type="button" className={overdueClass} aria-pressed={filters.overdueOnly} onClick={() => updateFilters({ overdueOnly: !filters.overdueOnly })}>
        Overdue
        {caseStats.overdue > 0 && <span className="quickFilterCount">{caseStats.overdue}</span>}
      </button>
    </div>
  );
}
