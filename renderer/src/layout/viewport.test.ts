import { describe, expect, it } from 'vitest';
import { SPLIT_MIN_WIDTH, needsNarrowLayout } from './viewport';

describe('narrow layout rule', () => {
  it('the split needs both panes at their minimum and the resizer', () => {
    expect(SPLIT_MIN_WIDTH).toBe(748);
  });

  it.each([
    [false, 1272, false],
    [false, 748, false],
    [false, 747, true],
    // 960 px at zoom 1.6
    [false, 600, true],
    // Not measured yet: the window decides.
    [false, 0, false],
    [true, 0, true],
    [true, 1200, true],
  ])('window narrow %s, workspace %d px: narrow layout %s', (windowIsNarrow, workspaceWidth, narrow) => {
    expect(needsNarrowLayout(windowIsNarrow, workspaceWidth)).toBe(narrow);
  });
});
