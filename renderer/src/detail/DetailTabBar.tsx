import { useRef, type KeyboardEvent } from 'react';
import { ChevronLeftIcon } from '../icons/Icon';
import type { DetailTabId } from './useStoredTab';
import { useTabStripScroll } from './useTabStripScroll';

export interface DetailTabInfo {
  id: DetailTabId;
  label: string;
  count: number;
}

export const tabButtonId = (id: DetailTabId) => `detail-tab-${id}`;
export const tabPanelId = (id: DetailTabId) => `detail-tabpanel-${id}`;

const STEP_KEYS: Record<string, (index: number, count: number) => number> = {
  ArrowRight: (index, count) => (index + 1) % count,
  ArrowLeft: (index, count) => (index - 1 + count) % count,
  Home: () => 0,
  End: (_index, count) => count - 1,
};

/**
 * The tab list; only the active tab is in the keyboard's tab order, the arrow keys reach the
 * others. In a narrow pane it scrolls sideways; a fade with an arrow button at each side that
 * has tabs out of view shows that there are more and scrolls to them.
 */
export function DetailTabBar({
  tabs,
  activeTab,
  onSelect,
}: {
  tabs: readonly DetailTabInfo[];
  activeTab: DetailTabId;
  onSelect: (tab: DetailTabId) => void;
}) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = STEP_KEYS[event.key];
    if (!step) return;
    event.preventDefault();
    const next = tabs[step(tabs.findIndex((tab) => tab.id === activeTab), tabs.length)];
    if (!next) return;
    onSelect(next.id);
    document.getElementById(tabButtonId(next.id))?.focus();
  };

  const stripRef = useRef<HTMLDivElement>(null);
  const strip = useTabStripScroll(stripRef, tabButtonId(activeTab));

  // An arrow at each side with tabs out of view; the keys reach those tabs already.
  const arrow = (side: 'before' | 'after') =>
    strip[side] && (
      <button
        type="button"
        className={`detailTabScroll detailTabScroll--${side}`}
        tabIndex={-1}
        aria-label={side === 'before' ? 'Earlier tabs' : 'More tabs'}
        onClick={() => strip.page(side === 'before' ? -1 : 1)}
      >
        <ChevronLeftIcon size={14} />
      </button>
    );

  return (
    <div className="detailTabBar">
      {arrow('before')}
      <div className="detailTabs" role="tablist" aria-label="Detail view" ref={stripRef} onKeyDown={onKeyDown}>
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
      {arrow('after')}
    </div>
  );
}
