import { describe, expect, it } from 'vitest';
import type { Note } from '../types';
import { withNote, withoutNote } from './noteLists';

const note = (id: number, createdAt: string, caseNumber = 'C-1'): Note => ({ id, caseNumber, noteBody: `n${id}`, createdAt });

describe('note lists', () => {
  it('puts a new note among the others newest first', () => {
    const listed = [note(3, '2025-03-03T10:00:00+00:00'), note(1, '2025-01-01T10:00:00+00:00')];
    expect(withNote(listed, note(2, '2025-02-02T10:00:00+00:00')).map((n) => n.id)).toEqual([3, 2, 1]);
  });

  it('orders a fractional second after the whole second, as the store does', () => {
    const whole = note(1, '2025-01-01T10:00:00+00:00');
    const fraction = note(2, '2025-01-01T10:00:00.5+00:00');
    expect(withNote([whole], fraction).map((n) => n.id)).toEqual([2, 1]);
    expect(withNote([fraction], whole).map((n) => n.id)).toEqual([2, 1]);
  });

  it('keeps a note of the same time behind those already listed', () => {
    const time = '2025-01-01T10:00:00+00:00';
    expect(withNote([note(1, time), note(2, time)], note(3, time)).map((n) => n.id)).toEqual([1, 2, 3]);
  });

  it('removes by id and leaves the list untouched when the id is not there', () => {
    const listed = [note(1, 'a'), note(2, 'b')];
    expect(withoutNote(listed, 1).map((n) => n.id)).toEqual([2]);
    expect(withoutNote(listed, 9)).toBe(listed);
  });
});
