import type { CaseStats } from '../cases';

interface ListSummaryProps {
  visibleCount: number;
  caseStats: CaseStats;
  activeFilterCount: number;
  hasActiveFilters: boolean;
  resetFilters: () => void;
}

export function ListSummary({ visibleCount, caseStats, activeFilterCount, hasActiveFilters, resetFilters }: ListSummaryProps) {
  return (
    <div className="filterMeta">
      <div className="compactSummary">
        <span>{visibleCount} cases</span>
        <span>{caseStats.open} open</span>
        <span>{caseStats.overdue} overdue</span>
        <span>{activeFilterCount} filters applied</span>
        {hasActiveFilters && (
          <button type="button" className="filterChipClearAll" onClick={resetFilters}>
            Clear all
          </button>
        )}
      </div>
    </div>
  );
}
