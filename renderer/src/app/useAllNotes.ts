import type { Note } from '../types';
import { useLoadedList } from './useLoadedList';

export const ALL_NOTES_LOAD_FAILED = 'Unable to load local notes.';

const listAllNotes = (): Promise<Note[]> => window.quillmere.listAllNotes();

/** Every personal note, loaded once when the page starts. */
export function useAllNotes() {
  const { list, setList, loading } = useLoadedList(listAllNotes, ALL_NOTES_LOAD_FAILED);
  return { allNotes: list, setAllNotes: setList, allNotesLoading: loading };
}
