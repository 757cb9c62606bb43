import { useEffect, useState } from 'react';
import { useToast } from '../toast';
import type { Note } from '../types';
import { failureText } from './failureText';

export const CASE_NOTES_LOAD_FAILED = 'Unable to load notes for this case.';

/** The notes of the selected case; an answer for an earlier selection is dropped whole. */
export function useCaseNotes(selectedCaseNumber: string | null) {
  const { toast } = useToast();
  const [notes, setNotes] = useState<Note[]>([]);
  const [notesLoading, setNotesLoading] = useState(false);

  useEffect(() => {
    if (selectedCaseNumber === null) {
      setNotes([]);
      setNotesLoading(false);
      return undefined;
    }
    let current = true;
    setNotesLoading(true);
    window.quillmere.listNotes(selectedCaseNumber).then(
      (answer) => {
        if (!current) return;
        setNotes(answer);
        setNotesLoading(false);
      },
      (reason: unknown) => {
        if (!current) return;
        setNotes([]);
        toast(failureText(reason, CASE_NOTES_LOAD_FAILED), 'error');
        setNotesLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [selectedCaseNumber, toast]);

  return { notes, setNotes, notesLoading };
}
