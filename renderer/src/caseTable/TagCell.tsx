import { EmptyValue } from './EmptyValue';
import { splitCellList } from './splitCellList';

const SHOWN_PARTS = 3;

export function TagCell({ value }: { value: string | null | undefined }) {
  const parts = splitCellList(value);
  if (parts.length === 0) return <EmptyValue />;
  const more = parts.length - SHOWN_PARTS;
  return (
    <span className="tagCell" title={parts.join(', ')}>
      {parts.slice(0, SHOWN_PARTS).map((part, index) => (
        <span key={index} className="tagPill">
          {part}
        </span>
      ))}
      {more > 0 && <span className="tagMore">+{more}</span>}
    </span>
  );
}
