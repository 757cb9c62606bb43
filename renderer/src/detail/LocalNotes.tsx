import { formatDate } from '../cases';
import type { Note } from '../types';
import { NoteComposer } from './NoteComposer';

export interface NoteProps {
  notes: Note[];
  notesLoading: boolean;
  onNoteSaved: (note: Note) => void;
  deleteError: string | null;
  deletingNoteId: number | null;
  onDeleteNote: (noteId: number) => void;
}

/** The composer, the delete error and the notes of the case. */
export function LocalNotes({
  caseNumber,
  notes,
  notesLoading,
  onNoteSaved,
  deleteError,
  deletingNoteId,
  onDeleteNote,
}: NoteProps & { caseNumber: string }) {
  return (
    <div className="localNotes">
      <NoteComposer caseNumber={caseNumber} onNoteSaved={onNoteSaved} />
      {deleteError !== null && (
        <p className="errorMsg" role="alert">
          {deleteError}
        </p>
      )}
      {notesLoading ? (
        <p className="mutedText">Loading notes…</p>
      ) : notes.length === 0 ? (
        <p className="mutedText">No local notes yet.</p>
      ) : (
        <ul className="noteList">
          {notes.map((note) => {
            const deleting = deletingNoteId === note.id;
            return (
              <li key={note.id} className="noteCard">
                <div className="noteHead">
                  <span className="noteDate mono">{formatDate(note.createdAt)}</span>
                  <button
                    type="button"
                    className={deleting ? 'noteDeleteButton isDeleting' : 'noteDeleteButton'}
                    disabled={deleting}
                    aria-busy={deleting}
                    onClick={() => onDeleteNote(note.id)}
                  >
                    {deleting ? 'Deleting…' : 'Delete'}
                  </button>
                </div>
                <div className="noteBody">{note.noteBody}</div>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
