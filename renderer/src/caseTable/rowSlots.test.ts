import { describe, expect, it } from 'vitest';
import { scrollTopToShow, slotCountFor, slottedRows } from './rowSlots';

const ROW = 38;
const OVERSCAN = 8;
const SLOTS = slotCountFor(532, ROW, OVERSCAN);
const indexes = (offset: number, count: number) => slottedRows(offset, ROW, SLOTS, OVERSCAN, count).map((row) => row.index);
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, step) => from + step);

describe('row slots', () => {
  it('keeps the rows the viewport can show and the overscan on either side', () => {
    expect(SLOTS).toBe(14 + 16);
    expect(slotCountFor(0, ROW, OVERSCAN)).toBe(16);
  });

  // Rows in slot order: [scroll offset, row count, the rows' indexes].
  it.each([
    ['at the top, the overscan above is cut', 0, 30000, range(0, 22)],
    ['halfway into the first row', 19, 30000, range(0, 22)],
    ['with a full overscan above', 8 * ROW, 30000, range(0, 30)],
    ['in mid-list, a row past a slot boundary', 100 * ROW + 5, 30000, [...range(120, 122), ...range(92, 120)]],
    ['near the end, cut at the last row', 29990 * ROW, 30000, [...range(29982, 29990), ...range(29990, 30000)].sort((a, b) => (a % SLOTS) - (b % SLOTS))],
    ['a list shorter than the slots', 0, 4, range(0, 4)],
    ['a list that became shorter while scrolled far down', 5000 * ROW, 3, range(0, 3)],
    ['an empty list', 0, 0, []],
  ])('%s', (_, offset, count, expected) => {
    expect(indexes(offset, count)).toEqual(expected);
  });

  it('keeps every row of the window in its slot while scrolling in mid-list, each placed at its own top', () => {
    const slotOf = new Map<number, number>();
    for (let offset = 50 * ROW; offset < 400 * ROW; offset += 5 * ROW + 7) {
      const rows = slottedRows(offset, ROW, SLOTS, OVERSCAN, 30000);
      expect(rows.map((row) => row.slot)).toEqual(range(0, SLOTS));
      for (const [place, row] of rows.entries()) {
        expect(place * ROW + row.shift).toBe(row.index * ROW);
        if (slotOf.has(row.index)) expect(slotOf.get(row.index)).toBe(row.slot);
        slotOf.set(row.index, row.slot);
      }
    }
  });

  it('places the rows of a window cut at the end by their places in the flow, not by their slots', () => {
    const rows = slottedRows(29990 * ROW, ROW, SLOTS, OVERSCAN, 30000);
    expect(rows.map((row, place) => place * ROW + row.shift)).toEqual(rows.map((row) => row.index * ROW));
  });
});

describe('scrolling to show a row', () => {
  // 38 px rows, a 380 px view (10 rows) of 100 rows, scrolled to row 20.
  it.each([
    ['a row in view stays', 25, 20 * 38, null],
    ['the last whole row in view stays', 29, 20 * 38, null],
    ['a row partly below goes to the bottom', 30, 20 * 38, 31 * 38 - 380],
    ['a row above goes to the top', 5, 20 * 38, 5 * 38],
    ['a row partly above goes to the top', 19, 20 * 38 - 10, 19 * 38],
    ['the last row, not past the end', 99, 0, 100 * 38 - 380],
    ['the first row from far down', 0, 90 * 38, 0],
  ])('%s', (_name, index, offset, expected) => {
    expect(scrollTopToShow(index, 38, offset, 380, 100)).toBe(expected);
  });
});
