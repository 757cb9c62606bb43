import { describe, expect, it } from 'vitest';
import { listPaneSizeClasses } from './listPaneSize';

describe('list pane size classes', () => {
  it.each([
    [0, ''],
    [900, ''],
    [620.5, ''],
    [620, 'listPane--narrow'],
    [521, 'listPane--narrow'],
    [520, 'listPane--narrow listPane--compact'],
    [420, 'listPane--narrow listPane--compact'],
  ])('a pane %d px wide gets "%s"', (width, classes) => {
    expect(listPaneSizeClasses(width)).toBe(classes);
  });
});
