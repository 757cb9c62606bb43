import type { DetailTabId } from './useStoredTab';

export interface DetailTabInfo {
  id: DetailTabId;
  label: string;
  count: number;
}

export const tabButtonId = (id: DetailTabId) => `detail-tab-${id}`;
export const tabPanelId = (id: DetailTabId) => `detail-tabpanel-${id}`;

/** The tab list; only the active tab is in the keyboard's tab order. */
export function DetailTabBar({
  tabs,
  activeTab,
  onSelect,
}: {
  tabs: readonly DetailTabInfo[];
  activeTab: DetailTabId;
  onSelect: (tab: DetailTabId) => void;
}) {
  return (
    <div className="detailTabs" role="tablist" aria-label="Detail view">
      {tabs.map(({ id, label, count }) => {
        const active = id === activeTab;
        return (
          <button
            key={id}
            type="button"
            role="tab"
            id={tabButtonId(id)}
            aria-controls={tabPanelId(id)}
            aria-selected={active}
            tabIndex={active ? 0 : -1}
            className={active ? 'detailTab active' : 'detailTab'}
            onClick={() => onSelect(id)}
          >
            {label}
            {count > 0 && <span className="countPill">{count}</span>}
          </button>
        );
      })}
    </div>
  );
}
