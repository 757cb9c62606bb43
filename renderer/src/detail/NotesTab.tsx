import type { CaseSummary } from '../types';
import { LocalNotes, type NoteProps } from './LocalNotes';

export function NotesTab({ caseItem, ...noteProps }: NoteProps & { caseItem: CaseSummary }) {
  return (
    <section className="detailCard">
      <LocalNotes caseNumber={caseItem.caseNumber} {...noteProps} />
    </section>
  );
}
