import { useCallback, useState } from 'react';
import { readStored, writeStored } from '../storage/safeStorage';

export const DETAIL_TAB_KEY = 'maxient.detail.tab';

export const DETAIL_TAB_IDS = ['all', 'overview', 'people', 'notes', 'history'] as const;
export type DetailTabId = (typeof DETAIL_TAB_IDS)[number];

function isTabId(value: string | null): value is DetailTabId {
  return (DETAIL_TAB_IDS as readonly string[]).includes(value ?? '');
}

/** The active tab, read once when the pane is created; every choice is stored for the next case. */
export function useStoredTab(): [DetailTabId, (tab: DetailTabId) => void] {
  const [tab, setTab] = useState<DetailTabId>(() => {
    const stored = readStored(DETAIL_TAB_KEY);
    return isTabId(stored) ? stored : 'all';
  });
  const choose = useCallback((next: DetailTabId) => {
    setTab(next);
    writeStored(DETAIL_TAB_KEY, next);
  }, []);
  return [tab, choose];
}
