import type { CaseSummary, HistoryNote } from '../types';
import { HistoryItem } from './HistoryItem';

const historyKey = (note: HistoryNote, index: number) =>
  note.msgId !== '' ? `${note.fileId}-${note.msgId}` : `${note.fileId}-${note.dateCreatedUtc}-${index}`;

export function HistoryList({ caseItem }: { caseItem: CaseSummary }) {
  const notes = caseItem.importedHistoryNotes;
  if (notes.length === 0) return <p className="mutedText">No imported history notes.</p>;
  return (
    <ul className="historyList">
      {notes.map((note, index) => (
        <HistoryItem key={historyKey(note, index)} note={note} />
      ))}
    </ul>
  );
}
