/**
 * Whether the snapshot's four cells stand in one row or in two rows of two. One row holds while
 * every cell's longest word fits; once it did not, the width that row needed is kept, and the
 * cells go back to one row when the grid is that wide again.
 */
export interface SnapshotFit {
  pairs: boolean;
  /** The width one row needed when it last did not fit. */
  oneRowWidth: number;
}

export const ONE_ROW: SnapshotFit = { pairs: false, oneRowWidth: 0 };

/** `width` is the grid's own width, `contentWidth` how wide its content is laid out (read in one row). */
export function nextSnapshotFit(fit: SnapshotFit, width: number, contentWidth: number): SnapshotFit {
  // A grid not laid out (a hidden pane) tells nothing.
  if (width <= 0) return fit;
  if (!fit.pairs) return contentWidth > width + 1 ? { pairs: true, oneRowWidth: contentWidth } : fit;
  return width >= fit.oneRowWidth ? ONE_ROW : fit;
}
