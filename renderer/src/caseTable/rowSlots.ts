// The list draws its rows in a fixed set of elements (slots). A row keeps the slot `index % slots`
// and lies in the flow at that slot, moved to its own place by a transform; as the list scrolls,
// a row that leaves the window hands its element to the one that comes in, and in the middle of
// the list no element is added, removed or moved, so the engine lays out only the rows that changed.
import { scrollOffsetToShow } from '../layout';

/** A row of the window: the row's index in the list, its slot, and the shift from its place in the flow to its place in the list. */
export interface SlottedRow {
  index: number;
  slot: number;
  shift: number;
}

/** The slots for a viewport: the rows it can show, and `overscan` rows on either side. */
export function slotCountFor(viewportHeight: number, rowHeight: number, overscan: number): number {
  return Math.ceil(Math.max(0, viewportHeight) / rowHeight) + 2 * overscan;
}

/**
 * The rows drawn for a scroll position, in slot order: from `overscan` rows above the first row in
 * view, as many as there are slots, cut at both ends of the list.
 */
export function slottedRows(
  scrollOffset: number,
  rowHeight: number,
  slots: number,
  overscan: number,
  rowCount: number,
): SlottedRow[] {
  // A list that has just become shorter may still be scrolled past its end.
  const inView = Math.min(Math.floor(Math.max(0, scrollOffset) / rowHeight), Math.max(0, rowCount - 1));
  const first = inView - overscan;
  const start = Math.max(0, first);
  const end = Math.min(rowCount, first + slots);
  const indexes: number[] = [];
  for (let index = start; index < end; index += 1) indexes.push(index);
  // Near the end of the list some slots are empty, and the rows after them lie higher in the flow.
  return indexes
    .sort((a, b) => (a % slots) - (b % slots))
    .map((index, place) => ({ index, slot: index % slots, shift: (index - place) * rowHeight }));
}

/**
 * Where the list scrolls to show row `index`, or null when it is in view already: a row above the
 * view goes to the top, one below to the bottom, as the virtualizer's automatic alignment does.
 */
export function scrollTopToShow(
  index: number,
  rowHeight: number,
  scrollOffset: number,
  viewportHeight: number,
  rowCount: number,
): number | null {
  const top = index * rowHeight;
  const target = scrollOffsetToShow(top, top + rowHeight, scrollOffset, viewportHeight);
  if (target === null) return null;
  return Math.max(0, Math.min(target, rowCount * rowHeight - viewportHeight));
}
