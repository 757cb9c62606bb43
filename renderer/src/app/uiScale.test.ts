import { describe, expect, it } from 'vitest';
import { UI_SCALE_STORAGE_KEY, applyUiScale, readStoredUiScale, stepUiScale } from './uiScale';

describe('interface zoom', () => {
  it('steps by exactly one tenth and stays within 0.8 to 1.6', () => {
    const up = [1, 2, 3].reduce<number[]>((seen) => [...seen, stepUiScale(seen.at(-1) ?? 1, 1)], []);
    expect(up).toEqual([1.1, 1.2, 1.3]);
    expect(stepUiScale(1.6, 1)).toBe(1.6);
    expect(stepUiScale(0.8, -1)).toBe(0.8);
    expect(stepUiScale(0.85, 1)).toBe(0.95);
    expect(stepUiScale(0.95, 1)).toBe(1.05);
  });

  it.each([
    [null, 1],
    ['', 1],
    ['abc', 1],
    ['2', 1.6],
    ['0.1', 0.8],
    ['1.234', 1.234],
    ['1.3px', 1.3],
    ['Infinity', 1],
  ])('reads the stored text %j as %d', (stored, expected) => {
    if (stored !== null) localStorage.setItem(UI_SCALE_STORAGE_KEY, stored);
    expect(readStoredUiScale()).toBe(expected);
  });

  it('writes the factor with two decimals to the page and to storage', () => {
    applyUiScale(1.234);
    expect(localStorage.getItem(UI_SCALE_STORAGE_KEY)).toBe('1.23');
    expect(document.documentElement.style.getPropertyValue('--ui-scale')).toBe('1.23');
    applyUiScale(1.1);
    expect(localStorage.getItem(UI_SCALE_STORAGE_KEY)).toBe('1.10');
  });
});
