import { describe, expect, it } from 'vitest';
import { ONE_ROW, nextSnapshotFit, type SnapshotFit } from './snapshotFit';

const pairsFor = (oneRowWidth: number): SnapshotFit => ({ pairs: true, oneRowWidth });

describe('snapshot cells: one row or two rows of two', () => {
  it.each<[string, SnapshotFit, number, number, SnapshotFit]>([
    ['one row that fits stays', ONE_ROW, 400, 400, ONE_ROW],
    ['a pixel of rounding is no overflow', ONE_ROW, 400, 401, ONE_ROW],
    ['one row wider than the grid goes to pairs and keeps its width', ONE_ROW, 300, 352, pairsFor(352)],
    ['pairs stay while the grid is narrower than the row needed', pairsFor(352), 351, 200, pairsFor(352)],
    ['pairs go back to one row once the grid is that wide', pairsFor(352), 352, 352, ONE_ROW],
    ['a grid not laid out changes nothing', pairsFor(352), 0, 0, pairsFor(352)],
    ['nor does it in one row', ONE_ROW, 0, 500, ONE_ROW],
  ])('%s', (_name, fit, width, contentWidth, expected) => {
    expect(nextSnapshotFit(fit, width, contentWidth)).toEqual(expected);
  });
});
