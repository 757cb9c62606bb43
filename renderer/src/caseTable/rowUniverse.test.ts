import { describe, expect, it } from 'vitest';
import { nextUniverse } from './rowUniverse';

const a = { id: 'a' };
const b = { id: 'b' };
const c = { id: 'c' };

describe('row universe', () => {
  it('keeps the universe while the data only narrows or widens within it', () => {
    const all = [a, b, c];
    const first = nextUniverse(null, all);
    expect(nextUniverse(first, [a, c])).toBe(first);
    expect(nextUniverse(first, [])).toBe(first);
    expect(nextUniverse(first, [c, a, b])).toBe(first);
  });

  it('starts afresh when the data holds a case it has not seen, such as after a reload', () => {
    const first = nextUniverse(null, [a, b]);
    const reloaded = [{ id: 'a' }, { id: 'b' }];
    const next = nextUniverse(first, reloaded);
    expect(next.all).toBe(reloaded);
    expect(next.members.has(a)).toBe(false);
    expect(nextUniverse(nextUniverse(null, [a]), [a, b]).all).toEqual([a, b]);
  });
});
