import type { ListTab } from '../cases';
import type { DetailViewMode } from '../app/viewMode';

interface ListTabsProps {
  activeListTab: ListTab;
  setActiveListTab: (tab: ListTab) => void;
  visibleCaseCount: number;
  noteCount: number;
  detailViewMode: DetailViewMode;
  onDetailViewModeChange: (mode: DetailViewMode) => void;
}

const VIEW_MODES: ReadonlyArray<{ mode: DetailViewMode; label: string }> = [
  { mode: 'split', label: 'Split' },
  { mode: 'full', label: 'Full' },
];

function ListTabButton({ tab, label, count, active, onSelect }: { tab: ListTab; label: string; count: number; active: boolean; onSelect: () => void }) {
  return (
    <button
      type="button"
      id={`list-tab-${tab}`}
      role="tab"
      className={active ? 'listTab active' : 'listTab'}
      aria-selected={active}
      aria-controls={`list-tabpanel-${tab}`}
      tabIndex={active ? 0 : -1}
      onClick={onSelect}
    >
      {label}
      {count > 0 && <span className="listTabCount">{count}</span>}
    </button>
  );
}

export function ListTabs({ activeListTab, setActiveListTab, visibleCaseCount, noteCount, detailViewMode, onDetailViewModeChange }: ListTabsProps) {
  return (
    <div className="listTabs" role="tablist" aria-label="List view tabs">
      <div className="listTabsPrimary">
        <ListTabButton tab="cases" label="Cases" count={visibleCaseCount} active={activeListTab === 'cases'} onSelect={() => setActiveListTab('cases')} />
        <ListTabButton
          tab="notes"
          label="Personal Notes"
          count={noteCount}
          active={activeListTab === 'notes'}
          onSelect={() => setActiveListTab('notes')}
        />
      </div>
      <div className="viewModeToggle" role="group" aria-label="Detail view mode">
        {VIEW_MODES.map(({ mode, label }) => (
          <button
            key={mode}
            type="button"
            className={detailViewMode === mode ? 'viewModeBtn active' : 'viewModeBtn'}
            aria-pressed={detailViewMode === mode}
            onClick={() => onDetailViewModeChange(mode)}
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
