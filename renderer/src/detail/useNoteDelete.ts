import { useCallback, useRef, useState } from 'react';
import { failureText } from '../app/failureText';

/** One delete at a time per pane; a press during a running delete does nothing. */
export function useNoteDelete(onNoteDeleted: (noteId: number) => Promise<void>) {
  const [deletingNoteId, setDeletingNoteId] = useState<number | null>(null);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  // The state lags a render behind a press; the ref guards presses in between.
  const running = useRef(false);

  const onDeleteNote = useCallback(
    async (noteId: number) => {
      if (running.current) return;
      running.current = true;
      setDeleteError(null);
      setDeletingNoteId(noteId);
      try {
        await onNoteDeleted(noteId);
      } catch (failure) {
        setDeleteError(failureText(failure, 'Unable to delete note.'));
      } finally {
        running.current = false;
        setDeletingNoteId(null);
      }
    },
    [onNoteDeleted],
  );

  return { deletingNoteId, deleteError, onDeleteNote };
}
