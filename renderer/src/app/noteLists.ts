import type { Note } from '../types';

/**
 * Newest first, the way the notes store orders them: the creation texts compared code unit by
 * code unit. A locale-aware comparison may order "…:00+00:00" and "…:00.5+00:00" the wrong way round.
 */
function newestFirst(a: Note, b: Note): number {
  if (a.createdAt === b.createdAt) return 0;
  return a.createdAt < b.createdAt ? 1 : -1;
}

/** The list with the note added; the sort is stable, so an equal time goes behind those listed. */
export function withNote(notes: readonly Note[], note: Note): Note[] {
  return [...notes, note].sort(newestFirst);
}

export function withoutNote(notes: readonly Note[], noteId: number): Note[] {
  return notes.some((note) => note.id === noteId) ? notes.filter((note) => note.id !== noteId) : (notes as Note[]);
}
