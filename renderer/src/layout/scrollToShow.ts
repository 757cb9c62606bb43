/**
 * Where a scroller along one axis goes to show the span from `start` to `end`, or null when the
 * span is in view already: a span before the view goes to its start, one after it to its end.
 */
export function scrollOffsetToShow(start: number, end: number, offset: number, viewport: number): number | null {
  if (start >= offset && end <= offset + viewport) return null;
  return start < offset ? start : end - viewport;
}

/** Whether a scroller has more to show before and after its view (a pixel of rounding aside). */
export function scrollEdges(offset: number, contentSize: number, viewport: number): { before: boolean; after: boolean } {
  return { before: offset > 1, after: offset + viewport < contentSize - 1 };
}
