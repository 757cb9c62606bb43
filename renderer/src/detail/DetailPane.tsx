// Placeholder until the detail pane lands: the selected case's number and its notes count.
import type { CaseSummary, Note } from '../types';

export interface DetailPaneProps {
  caseItem: CaseSummary | null;
  notes: Note[];
  notesLoading: boolean;
  onNoteSaved: (note: Note) => void;
  onNoteDeleted: (noteId: number) => Promise<void>;
}

export function DetailPane({ caseItem, notes, notesLoading }: DetailPaneProps) {
  return (
    <section className="detailPane" aria-label="Case detail">
      {caseItem ? (
        <>
          <h2 className="detailCaseNumber mono">{caseItem.caseNumber}</h2>
          <p className="mutedText">{notesLoading ? 'Loading notes…' : `${notes.length} personal notes`}</p>
        </>
      ) : (
        <p className="mutedText">No case selected.</p>
      )}
    </section>
  );
}
