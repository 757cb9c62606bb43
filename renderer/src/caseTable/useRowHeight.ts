import { useSyncExternalStore } from 'react';
import { NARROW_LAYOUT_CLASS } from '../layout';

/** Rows have a fixed height (taller in the narrow layout), so they are placed without measuring. */
export const ROW_HEIGHT_PX = 38;
export const NARROW_ROW_HEIGHT_PX = 48;

const isNarrow = () => document.documentElement.classList.contains(NARROW_LAYOUT_CLASS);

// The root sets the narrow layout's class on the root element; the rows' height follows it.
function subscribe(onChange: () => void): () => void {
  const observer = new MutationObserver(onChange);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
  return () => observer.disconnect();
}

/** The height of a case row in the layout now. */
export function useRowHeight(): number {
  return useSyncExternalStore(subscribe, isNarrow, () => false) ? NARROW_ROW_HEIGHT_PX : ROW_HEIGHT_PX;
}
