import { useLayoutEffect, useRef, type MutableRefObject, type RefObject } from 'react';
import type { Virtualizer } from '@tanstack/react-virtual';
import { scrollTopToShow } from './rowSlots';

interface SelectionReveal {
  selectedIndex: number;
  rowCount: number;
  /** The height the rows are placed by. */
  rowHeight: MutableRefObject<number>;
  /** Set by scrolls that put the list at its top: the next reveal is skipped. */
  skipNext: MutableRefObject<boolean>;
  /** Changes whenever the rows or the selected case do. */
  trigger: readonly unknown[];
}

/**
 * Scrolls the list just enough to show the selected row whenever the rows or the selection
 * change. The list's height known then may be about to change (the loading skeleton above the
 * table goes with the first rows; the zoom or the window change): until the user scrolls the
 * list, the row is shown again for each new height. Answers the handler for the user's input.
 */
export function useSelectionReveal(
  listRef: RefObject<HTMLDivElement | null>,
  virtualizer: Virtualizer<HTMLDivElement, Element>,
  { selectedIndex, rowCount, rowHeight, skipNext, trigger }: SelectionReveal,
): () => void {
  // The height the last reveal was made for; null once the user took the list over.
  const revealedFor = useRef<number | null>(null);
  const viewport = virtualizer.scrollRect?.height ?? 0;

  const reveal = (height: number) => {
    revealedFor.current = height;
    const list = listRef.current;
    if (list === null || height <= 0) return;
    // Rows have one height, so where the row is and where the virtualizer's automatic alignment
    // would put it follow from the sizes it already knows; asking it would read the new layout
    // here, before the frame lays it out again.
    const target = scrollTopToShow(selectedIndex, rowHeight.current, virtualizer.scrollOffset ?? 0, height, rowCount);
    if (target !== null) list.scrollTo({ top: target });
  };

  useLayoutEffect(() => {
    if (skipNext.current) {
      skipNext.current = false;
      revealedFor.current = null;
      return;
    }
    if (selectedIndex < 0) {
      revealedFor.current = null;
      return;
    }
    reveal(virtualizer.scrollRect?.height ?? 0);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, trigger);

  useLayoutEffect(() => {
    if (revealedFor.current === null || revealedFor.current === viewport || selectedIndex < 0) return;
    reveal(viewport);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [viewport]);

  return () => {
    revealedFor.current = null;
  };
}
