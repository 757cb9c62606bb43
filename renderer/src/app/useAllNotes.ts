import { useEffect, useState } from 'react';
import { useToast } from '../toast';
import type { Note } from '../types';
import { failureText } from './failureText';

export const ALL_NOTES_LOAD_FAILED = 'Unable to load local notes.';

/** Every personal note, loaded once when the page starts. */
export function useAllNotes() {
  const { toast } = useToast();
  const [allNotes, setAllNotes] = useState<Note[]>([]);
  const [allNotesLoading, setAllNotesLoading] = useState(false);

  useEffect(() => {
    let current = true;
    setAllNotesLoading(true);
    window.quillmere.listAllNotes().then(
      (notes) => {
        if (!current) return;
        setAllNotes(notes);
        setAllNotesLoading(false);
      },
      (reason: unknown) => {
        if (!current) return;
        setAllNotes([]);
        toast(failureText(reason, ALL_NOTES_LOAD_FAILED), 'error');
        setAllNotesLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [toast]);

  return { allNotes, setAllNotes, allNotesLoading };
}
