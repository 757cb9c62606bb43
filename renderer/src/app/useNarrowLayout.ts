import { useLayoutEffect, useState, useSyncExternalStore, type RefObject } from 'react';
import { NARROW_LAYOUT_QUERY, isNarrowWindow, needsNarrowLayout } from '../layout';

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(NARROW_LAYOUT_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

/**
 * Whether the narrow layout applies now: it follows the window's width and the workspace's
 * own width, which the interface zoom shrinks without the window changing.
 */
export function useNarrowLayout(workspaceRef: RefObject<HTMLElement | null>): boolean {
  const windowIsNarrow = useSyncExternalStore(subscribe, isNarrowWindow, () => false);
  // Only the verdict is state, so resizing re-renders the page just when it flips.
  const [workspaceTooNarrow, setWorkspaceTooNarrow] = useState(false);

  useLayoutEffect(() => {
    const workspace = workspaceRef.current;
    if (!workspace) return undefined;
    const measure = () => setWorkspaceTooNarrow(needsNarrowLayout(false, workspace.clientWidth));
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(workspace);
    return () => observer.disconnect();
  }, [workspaceRef]);

  return windowIsNarrow || workspaceTooNarrow;
}
