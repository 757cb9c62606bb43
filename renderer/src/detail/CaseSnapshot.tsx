import { useRef, type ReactNode } from 'react';
import { daysOpen, formatDate, isOpenCase } from '../cases';
import type { CaseSummary } from '../types';
import { useSnapshotPairs } from './useSnapshotFit';

interface SnapshotCell {
  label: string;
  value: ReactNode;
  /** The whole text, for a value that may end in an ellipsis. */
  title?: string;
  className?: string;
}

/** The four cells at the head of the All tab: one row while they fit, else two rows of two. */
export function CaseSnapshot({ caseItem }: { caseItem: CaseSummary }) {
  const gridRef = useRef<HTMLDivElement>(null);
  const pairs = useSnapshotPairs(gridRef);
  const opened = isOpenCase(caseItem) ? daysOpen(caseItem.createdDate) : null;
  // A word too long even for a cell of its own ends in an ellipsis; the title keeps all of it.
  const cells: SnapshotCell[] = [
    { label: 'Assignee', value: caseItem.assignee, title: caseItem.assignee },
    { label: 'File', value: caseItem.mainFileId, title: caseItem.mainFileId, className: 'mono' },
    {
      label: 'Opened',
      value: (
        <>
          {formatDate(caseItem.createdDate)}
          {opened !== null && <span className="snapshotDays mono">{opened}d</span>}
        </>
      ),
      className: 'snapshotValue--opened',
    },
    { label: 'Parties', value: caseItem.attachedPeopleCount + 1 },
  ];
  return (
    <div ref={gridRef} className={pairs ? 'snapshotGrid snapshotGrid--pairs' : 'snapshotGrid'}>
      {cells.map(({ label, value, title, className }) => (
        <div key={label} className="snapshotCell">
          <div className="detailLabel">{label}</div>
          <div className={className ? `snapshotValue ${className}` : 'snapshotValue'} title={title}>
            {value}
          </div>
        </div>
      ))}
    </div>
  );
}
