import { describe, expect, it } from 'vitest';
import { textMemo } from './textMemo';

describe('textMemo', () => {
  it('works a text out once and answers the same after', () => {
    const seen: string[] = [];
    const length = textMemo((text) => {
      seen.push(text);
      return text === '' ? undefined : text.length;
    });
    expect(['ab', 'ab', '', '', 'abc'].map(length)).toEqual([2, 2, undefined, undefined, 3]);
    expect(seen).toEqual(['ab', '', 'abc']);
  });

  it('forgets past its limit and still answers right', () => {
    const seen: string[] = [];
    const upper = textMemo((text) => {
      seen.push(text);
      return text.toUpperCase();
    }, 2);
    expect(['a', 'b', 'c', 'a'].map(upper)).toEqual(['A', 'B', 'C', 'A']);
    expect(seen).toEqual(['a', 'b', 'c', 'a']);
  });
});
