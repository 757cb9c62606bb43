import { useRef } from 'react';
import { daysOpen, formatDate, isOpenCase } from '../cases';
import type { CaseSummary } from '../types';
import { useSnapshotPairs } from './useSnapshotFit';

/** The four cells at the head of the All tab: one row while they fit, else two rows of two. */
export function CaseSnapshot({ caseItem }: { caseItem: CaseSummary }) {
  const gridRef = useRef<HTMLDivElement>(null);
  const pairs = useSnapshotPairs(gridRef);
  const opened = isOpenCase(caseItem) ? daysOpen(caseItem.createdDate) : null;
  return (
    <div ref={gridRef} className={pairs ? 'snapshotGrid snapshotGrid--pairs' : 'snapshotGrid'}>
      <div className="snapshotCell">
        <div className="detailLabel">Assignee</div>
        {/* A word too long even for a cell of its own ends in an ellipsis; the title keeps all of it. */}
        <div className="snapshotValue" title={caseItem.assignee}>
          {caseItem.assignee}
        </div>
      </div>
      <div className="snapshotCell">
        <div className="detailLabel">File</div>
        <div className="snapshotValue mono" title={caseItem.mainFileId}>
          {caseItem.mainFileId}
        </div>
      </div>
      <div className="snapshotCell">
        <div className="detailLabel">Opened</div>
        <div className="snapshotValue snapshotValue--opened">
          {formatDate(caseItem.createdDate)}
          {opened !== null && <span className="snapshotDays mono">{opened}d</span>}
        </div>
      </div>
      <div className="snapshotCell">
        <div className="detailLabel">Parties</div>
        <div className="snapshotValue">{caseItem.attachedPeopleCount + 1}</div>
      </div>
    </div>
  );
}
