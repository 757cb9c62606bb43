import { useLayoutEffect, useState, type RefObject } from 'react';
import { ONE_ROW, nextSnapshotFit } from './snapshotFit';

/** True while the snapshot grid at `ref` lays its cells out in two rows of two. */
export function useSnapshotPairs(ref: RefObject<HTMLElement | null>): boolean {
  const [fit, setFit] = useState(ONE_ROW);
  const { pairs } = fit;
  useLayoutEffect(() => {
    const grid = ref.current;
    if (!grid) return undefined;
    // Read in the layout of the current arrangement, before it is painted: one row that
    // turns out too wide goes to pairs at once.
    const measure = () => setFit((current) => nextSnapshotFit(current, grid.clientWidth, grid.scrollWidth));
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(grid);
    // Cells widen without the grid when a late web font lays their words out wider.
    for (const cell of grid.children) observer.observe(cell);
    return () => observer.disconnect();
  }, [ref, pairs]);
  return pairs;
}
