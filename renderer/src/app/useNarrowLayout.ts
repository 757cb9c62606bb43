import { useSyncExternalStore, type RefObject } from 'react';
import { NARROW_LAYOUT_QUERY, isNarrowWindow, needsNarrowLayout, useWidthRule } from '../layout';

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(NARROW_LAYOUT_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

const isWorkspaceTooNarrow = (width: number) => needsNarrowLayout(false, width);

/**
 * Whether the narrow layout applies now: it follows the window's width and the workspace's
 * own width, which the interface zoom shrinks without the window changing.
 */
export function useNarrowLayout(workspaceRef: RefObject<HTMLElement | null>): boolean {
  const windowIsNarrow = useSyncExternalStore(subscribe, isNarrowWindow, () => false);
  const workspaceTooNarrow = useWidthRule(workspaceRef, isWorkspaceTooNarrow, false);
  return windowIsNarrow || workspaceTooNarrow;
}
