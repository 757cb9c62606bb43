// Placeholder until the case table lands: plain rows with the table's classes and ids.
import type { CaseFilterState } from '../cases';
import type { CaseSummary } from '../types';

export interface CaseTableProps {
  data: CaseSummary[];
  selectedCaseNumber: string | null;
  onSelectCase: (caseNumber: string) => void;
  emptyMessage: string;
  filters: CaseFilterState;
  filterOptions: { assignees: string[]; statuses: string[]; types: string[]; tags: string[] };
  onFilterChange: (partial: Partial<CaseFilterState>) => void;
}

export function CaseTable({ data, selectedCaseNumber, onSelectCase, emptyMessage }: CaseTableProps) {
  return (
    <div className="caseTable">
      <div className="caseList" role="listbox" aria-label="Case list">
        {data.length === 0 ? (
          <div className="noResults">
            <p>{emptyMessage}</p>
          </div>
        ) : (
          data.map((item) => (
            <button
              key={item.caseNumber}
              type="button"
              id={`case-row-${item.caseNumber}`}
              className={item.caseNumber === selectedCaseNumber ? 'caseRow selected' : 'caseRow'}
              role="option"
              aria-selected={item.caseNumber === selectedCaseNumber}
              data-case={item.caseNumber}
              onClick={() => onSelectCase(item.caseNumber)}
            >
              <span className="colCase mono">{item.caseNumber}</span> <span className="colPerson">{item.mainPerson.fullName}</span>
            </button>
          ))
        )}
      </div>
    </div>
  );
}
