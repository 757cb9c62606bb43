import type { CaseNumberLookup } from '../app/caseNumberLookup';
import { formatDate } from '../cases';
import type { Note } from '../types';

interface AllNotesListProps {
  allNotes: Note[];
  allNotesLoading: boolean;
  caseNumberLookup: CaseNumberLookup;
  selectedCaseNumber: string | null;
  onOpenNote: (note: Note) => void;
}

export function AllNotesList({ allNotes, allNotesLoading, caseNumberLookup, selectedCaseNumber, onOpenNote }: AllNotesListProps) {
  let body;
  if (allNotesLoading) {
    body = (
      <div className="noResults">
        <p>Loading notes...</p>
      </div>
    );
  } else if (allNotes.length === 0) {
    body = (
      <div className="noResults">
        <p>No saved notes yet.</p>
      </div>
    );
  } else {
    body = allNotes.map((note) => (
      <button
        key={note.id}
        type="button"
        role="listitem"
        className={note.caseNumber === selectedCaseNumber ? 'allNoteRow selected' : 'allNoteRow'}
        onClick={() => onOpenNote(note)}
      >
        <span className="allNoteRowMeta">
          <span className="mono">{note.caseNumber}</span>
          <span className="allNoteRowDate">{formatDate(note.createdAt)}</span>
          {!caseNumberLookup.has(note.caseNumber) && <span className="orphanBadge">Not in current CSV</span>}
        </span>
        <p className="allNoteRowBody">{note.noteBody}</p>
      </button>
    ));
  }
  return (
    <div className="allNotesList" id="list-tabpanel-notes" role="tabpanel" aria-labelledby="list-tab-notes" aria-label="All saved notes">
      {body}
    </div>
  );
}
