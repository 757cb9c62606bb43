import { describe, expect, it } from 'vitest';
import { needsNarrowLayout } from './viewport';

describe('narrow layout rule', () => {
  // The split needs 420 + 8 + 320 = 748 px.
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
