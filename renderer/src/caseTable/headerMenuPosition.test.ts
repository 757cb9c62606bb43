import { describe, expect, it } from 'vitest';
import { headerMenuPosition } from './headerMenuPosition';

const button = (left: number, right: number, bottom = 100) => ({ left, right, bottom });

describe('headerMenuPosition', () => {
  it('opens below the button, left-aligned for start columns', () => {
    expect(headerMenuPosition(button(300, 322), false, 1280)).toEqual({ top: 106, left: 300, width: 240 });
  });

  it('right-aligns end columns to their button near the right edge', () => {
    expect(headerMenuPosition(button(1240, 1262), true, 1280)).toEqual({ top: 106, left: 1022, width: 240 });
  });

  it.each([
    ['a start column at the right edge', button(1250, 1272), false, 1280, 1280 - 240 - 8],
    ['an end column at the left edge', button(20, 42), true, 1280, 8],
    ['a narrow window', button(150, 172), false, 300, 300 - 210 - 8],
  ])('stays 8 px inside the window for %s', (_name, rect, end, windowWidth, left) => {
    const position = headerMenuPosition(rect, end, windowWidth);
    expect(position.left).toBe(left);
    expect(position.left).toBeGreaterThanOrEqual(8);
    expect(position.left + position.width).toBeLessThanOrEqual(windowWidth - 8);
  });

  it('takes at most 70% of the window width', () => {
    expect(headerMenuPosition(button(10, 30), false, 300).width).toBe(210);
  });
});
