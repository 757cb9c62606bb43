import { describe, expect, it } from 'vitest';
import { subsequencePositions } from './subsequence';

const [a, b, c, d] = [{ id: 'a' }, { id: 'b' }, { id: 'c' }, { id: 'd' }];
const all = [a, b, c, d];

describe('subsequencePositions', () => {
  it.each([
    ['the whole list', all, [0, 1, 2, 3]],
    ['a narrowed list in order', [b, d], [1, 3]],
    ['nothing', [], []],
    ['the last item alone', [d], [3]],
  ])('gives the positions of %s', (_, part, expected) => {
    expect(Array.from(subsequencePositions(all, part) ?? [])).toEqual(expected);
  });

  it.each([
    ['items out of order', [c, a]],
    ['an item twice', [b, b]],
    ['an item not in the list', [a, { id: 'a' }]],
  ])('answers null for %s', (_, part) => {
    expect(subsequencePositions(all, part)).toBeNull();
  });
});
