// The cells of a case row; the column table says which column shows which.
import { createdAgeLevel, daysOpen, deadlineBadge, formatDate, formatDeadline, StatusBadge } from '../cases';
import type { CaseSummary } from '../types';
import { cellTextOrDash } from './cellText';

/** Marks the cells of end-aligned columns. */
export const END_CELL = 'caseCell--end';

export function TextCell({ className, value }: { className: string; value: string | null | undefined }) {
  return <span className={className}>{cellTextOrDash(value)}</span>;
}

export function PersonCell({ item }: { item: CaseSummary }) {
  return (
    <span className="colPerson">
      <span className="colPersonName">{item.mainPerson.fullName}</span>
      {item.attachedPeopleCount > 0 && <span className="attachedInline">+{item.attachedPeopleCount}</span>}
    </span>
  );
}

export function StatusCell({ status }: { status: string }) {
  return (
    <span className="colStatus">
      <StatusBadge status={status} />
    </span>
  );
}

export function CreatedCell({ item }: { item: CaseSummary }) {
  const level = createdAgeLevel(item);
  const days = daysOpen(item.createdDate);
  const tone = level === 'danger' ? ' colDate--old' : level === 'warn' ? ' colDate--aging' : '';
  return (
    <span className={`colDate${tone} ${END_CELL}`}>
      <span className="colDateMain">{formatDate(item.createdDate)}</span>
      {days !== null && <span className="colDateSub">{days}d</span>}
    </span>
  );
}

export function DeadlineCell({ item }: { item: CaseSummary }) {
  const text = formatDeadline(item);
  if (text === '') {
    return (
      <span className={`colDeadline ${END_CELL}`}>
        <span className="deadlineEmpty">-</span>
      </span>
    );
  }
  const badge = deadlineBadge(item);
  return (
    <span className={`colDeadline ${END_CELL}`}>
      <span className={`dlCell dlCell--${badge.tone}`}>
        <span className="dlCellDate">{text}</span>
        {badge.text !== '' && <span className="dlCellDays">{badge.text}</span>}
      </span>
    </span>
  );
}
