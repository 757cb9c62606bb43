import { describe, expect, it } from 'vitest';
import { scrollEdges, scrollOffsetToShow } from './scrollToShow';

describe('scrolling a span into view', () => {
  it.each([
    ['in view', 100, 140, 80, 100, null],
    ['filling the view exactly', 80, 180, 80, 100, null],
    ['before the view, to its start', 40, 80, 60, 100, 40],
    ['partly before the view', 50, 90, 60, 100, 50],
    ['after the view, to its end', 170, 210, 60, 100, 110],
    ['partly after the view', 150, 190, 60, 100, 90],
  ])('a span %s', (_name, start, end, offset, viewport, expected) => {
    expect(scrollOffsetToShow(start, end, offset, viewport)).toBe(expected);
  });

  it.each([
    ['all in view', 0, 300, 300, { before: false, after: false }],
    ['at the start of more', 0, 437, 280, { before: false, after: true }],
    ['in the middle', 60, 437, 280, { before: true, after: true }],
    ['at the end, a rounded pixel short', 156.5, 437, 280, { before: true, after: false }],
  ])('tells what lies out of view %s', (_name, offset, content, viewport, expected) => {
    expect(scrollEdges(offset, content, viewport)).toEqual(expected);
  });
});
