import { useMemo } from 'react';
import type { Note } from '../types';
import { useLoadedList } from './useLoadedList';

export const CASE_NOTES_LOAD_FAILED = 'Unable to load notes for this case.';

/** The notes of the selected case; an answer for an earlier selection is dropped whole. */
export function useCaseNotes(selectedCaseNumber: string | null) {
  const listNotes = useMemo(
    () => (selectedCaseNumber === null ? null : (): Promise<Note[]> => window.quillmere.listNotes(selectedCaseNumber)),
    [selectedCaseNumber],
  );
  const { list, setList, loading } = useLoadedList(listNotes, CASE_NOTES_LOAD_FAILED);
  return { notes: list, setNotes: setList, notesLoading: loading };
}
