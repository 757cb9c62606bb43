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
    <div className="caseTable" style={{ display: 'flex', flexDirection: 'column', flex: '1 1 auto', minHeight: 0 }}>
      <div className="caseList" role="listbox" aria-label="Case list" style={{ overflowY: 'auto', flex: '1 1 auto', minHeight: 0 }}>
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
              style={{ display: 'block', width: '100%', padding: '8px 16px', border: 0, textAlign: 'left' }}
            >
              <span className="colCase mono">{item.caseNumber}</span> <span className="colPerson">{item.mainPerson.fullName}</span>
            </button>
          ))
        )}
      </div>
    </div>
  );
}
