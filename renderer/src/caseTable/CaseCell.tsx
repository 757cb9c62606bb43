// What each column shows in a row.
import { createdAgeLevel, daysOpen, deadlineBadge, formatDate, formatDeadline, StatusBadge } from '../cases';
import type { CaseSummary } from '../types';
import { cellTextOrDash } from './cellText';
import type { ColumnId } from './columns';
import { TagCell } from './TagCell';

/** Marks the cells of end-aligned columns. */
const END = 'caseCell--end';

function Text({ className, value }: { className: string; value: string | null | undefined }) {
  return <span className={className}>{cellTextOrDash(value)}</span>;
}

function CreatedCell({ item }: { item: CaseSummary }) {
  const level = createdAgeLevel(item);
  const days = daysOpen(item.createdDate);
  const tone = level === 'danger' ? ' colDate--old' : level === 'warn' ? ' colDate--aging' : '';
  return (
    <span className={`colDate${tone} ${END}`}>
      <span className="colDateMain">{formatDate(item.createdDate)}</span>
      {days !== null && <span className="colDateSub">{days}d</span>}
    </span>
  );
}

function DeadlineCell({ item }: { item: CaseSummary }) {
  const text = formatDeadline(item);
  if (text === '') {
    return (
      <span className={`colDeadline ${END}`}>
        <span className="deadlineEmpty">-</span>
      </span>
    );
  }
  const badge = deadlineBadge(item);
  return (
    <span className={`colDeadline ${END}`}>
      <span className={`dlCell dlCell--${badge.tone}`}>
        <span className="dlCellDate">{text}</span>
        {badge.text !== '' && <span className="dlCellDays">{badge.text}</span>}
      </span>
    </span>
  );
}

export function CaseCell({ id, item }: { id: ColumnId; item: CaseSummary }) {
  const person = item.mainPerson;
  switch (id) {
    case 'caseNumber':
      return <span className="colCase mono">{item.caseNumber}</span>;
    case 'person':
      return (
        <span className="colPerson">
          {person.fullName}
          {item.attachedPeopleCount > 0 && <span className="attachedInline">+{item.attachedPeopleCount}</span>}
        </span>
      );
    case 'assignee':
      return <Text className="colAssignee" value={item.assignee} />;
    case 'type':
      return <Text className="colType" value={item.type} />;
    case 'status':
      return (
        <span className="colStatus">
          <StatusBadge status={item.status} />
        </span>
      );
    case 'created':
      return <CreatedCell item={item} />;
    case 'deadline':
      return <DeadlineCell item={item} />;
    case 'tags':
      return <TagCell value={item.tags} />;
    case 'milestones':
      return <TagCell value={item.milestones} />;
    case 'fileId':
      return <Text className="mono" value={item.mainFileId} />;
    case 'reportNumber':
      return <Text className="mono" value={item.reportNumber} />;
    case 'role':
      return <Text className="optionalText" value={person.personRole} />;
    case 'email':
      return <Text className="optionalText" value={person.email} />;
    case 'phone':
      return <Text className="optionalText" value={person.phone} />;
    case 'mobile':
      return <Text className="optionalText" value={person.mobilePhone} />;
    case 'attached':
      return <span className={`numericCell ${END}`}>{item.attachedPeopleCount}</span>;
    case 'missingMain':
      return <span className="optionalText">{item.hasMissing01Main ? 'Yes' : 'No'}</span>;
    case 'location':
      return <Text className="optionalText" value={item.location} />;
    case 'locationSpecific':
      return <Text className="optionalText" value={item.locationSpecific} />;
    case 'referredBy':
      return <Text className="optionalText" value={item.referredBy} />;
    case 'reportedDate':
      return <Text className={`optionalText ${END}`} value={item.reportedDate} />;
  }
}
