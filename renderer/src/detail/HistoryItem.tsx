import type { HistoryNote } from '../types';
import { formatUtcDateTime } from './historyTime';

function Meta({ label, value, mono = false }: { label: string; value: string; mono?: boolean }) {
  return (
    <span className="historyMetaItem">
      <span className="historyMetaLabel">{label}</span> <span className={mono ? 'mono' : undefined}>{value}</span>
    </span>
  );
}

export function HistoryItem({ note }: { note: HistoryNote }) {
  const category = note.category ?? '';
  const hasMeta = [category, note.authorName, note.dateCreatedUtc, note.lastEditedUtc, note.noteStatus, note.msgId].some(
    (value) => value !== '',
  );
  return (
    <li className="historyItem">
      <div className="historyHead">
        <span className="historyPerson">{note.personName}</span>
        <span className="historyFileId mono">{note.fileId}</span>
      </div>
      {note.subject !== '' && <div className="historySubject">{note.subject}</div>}
      {hasMeta && (
        <div className="historyMeta">
          {category !== '' && <Meta label="Category" value={category} />}
          {note.authorName !== '' && <Meta label="Author" value={note.authorName} />}
          {note.dateCreatedUtc !== '' && <Meta label="Created" value={formatUtcDateTime(note.dateCreatedUtc)} />}
          {note.lastEditedUtc !== '' && <Meta label="Edited" value={formatUtcDateTime(note.lastEditedUtc)} />}
          {note.noteStatus !== '' && <Meta label="Status" value={note.noteStatus} />}
          {note.msgId !== '' && <Meta label="Msg" value={note.msgId} mono />}
        </div>
      )}
      <div className="historyNote">{note.note}</div>
    </li>
  );
}
