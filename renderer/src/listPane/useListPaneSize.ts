import { useLayoutEffect, useState, type RefObject } from 'react';
import { listPaneSizeClasses } from './listPaneSize';

/**
 * The list pane's size classes, following its width. This engine has no container
 * queries, so the pane's width-dependent styles key on these classes instead.
 */
export function useListPaneSize(ref: RefObject<HTMLElement | null>): string {
  // Only the classes are state: a resize re-renders the pane just when a threshold is crossed.
  const [sizeClasses, setSizeClasses] = useState('');
  useLayoutEffect(() => {
    const pane = ref.current;
    if (!pane) return undefined;
    const measure = () => setSizeClasses(listPaneSizeClasses(pane.clientWidth));
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(pane);
    return () => observer.disconnect();
  }, [ref]);
  return sizeClasses;
}
