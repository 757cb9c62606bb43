import { useSyncExternalStore } from 'react';
import { NARROW_LAYOUT_QUERY, isNarrowWindow } from '../layout';

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(NARROW_LAYOUT_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

/** Whether the narrow layout applies now, following the window's width. */
export function useNarrowLayout(): boolean {
  return useSyncExternalStore(subscribe, isNarrowWindow, () => false);
}
