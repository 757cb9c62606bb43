import { describe, expect, it } from 'vitest';
import { splitCellList } from './splitCellList';

describe('splitCellList', () => {
  it.each([
    ['', []],
    [null, []],
    ['A; B, C', ['A', 'B', 'C']],
    ['Intake\\r\\nHearing', ['Intake', 'Hearing']],
    ['Intake\\nHearing', ['Intake', 'Hearing']],
    ['Intake\r\nHearing\rAppeal\nDone', ['Intake', 'Hearing', 'Appeal', 'Done']],
    ['Title IX | Appeal', ['Title IX', 'Appeal']],
    ['A|B', ['A|B']],
    [' ;  , \\n ', []],
    ['  Padded  ;x', ['Padded', 'x']],
  ])('splits %j', (text, expected) => {
    expect(splitCellList(text)).toEqual(expected);
  });
});
