// Stand-in root until the dashboard lands: loads the cases and shows the search box and the case table.
import { useEffect, useState } from 'react';
import { useCaseFilters } from './cases';
import { CaseTable } from './caseTable/CaseTable';
import type { CaseSummary } from './types';

export function App() {
  const [cases, setCases] = useState<CaseSummary[]>([]);
  const [selected, setSelected] = useState<string | null>(null);
  const filters = useCaseFilters({ cases, activeListTab: 'cases', selectedCaseNumber: selected });
  useEffect(() => {
    window.quillmere.loadCases().then(setCases, () => setCases([]));
  }, []);
  return (
    <div className="app viewModeSplit">
      <header className="topBar">
        <h1 className="topBarTitle">Vantrel</h1>
      </header>
      <main id="main-content" className="workspace">
        <div className="listPane">
          <input
            className="searchInput"
            type="search"
            aria-label="Search cases"
            value={filters.filters.searchQuery}
            onChange={(event) => filters.setSearchQuery(event.target.value)}
          />
          <CaseTable
            data={filters.tableCases}
            selectedCaseNumber={selected}
            onSelectCase={setSelected}
            emptyMessage="No cases match your filters."
            filters={filters.filters}
            filterOptions={{
              assignees: filters.assigneeOptions,
              statuses: filters.statusOptions,
              types: filters.typeOptions,
              tags: filters.tagOptions,
            }}
            onFilterChange={filters.updateFilters}
          />
        </div>
      </main>
    </div>
  );
}
