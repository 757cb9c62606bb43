import { formatDate } from '../cases';
import type { CaseSummary } from '../types';
import { CaseFacts } from './CaseFacts';

export function OverviewTab({ caseItem }: { caseItem: CaseSummary }) {
  return (
    <section className="detailCard">
      <dl className="overviewGrid">
        <div>
          <dt className="detailLabel">Assignee</dt>
          <dd>{caseItem.assignee}</dd>
        </div>
        <div>
          <dt className="detailLabel">Main file</dt>
          <dd className="mono">{caseItem.mainFileId}</dd>
        </div>
        <div>
          <dt className="detailLabel">Created</dt>
          <dd>{formatDate(caseItem.createdDate)}</dd>
        </div>
        <div>
          <dt className="detailLabel">People</dt>
          <dd>{`${caseItem.attachedPeopleCount + 1} (${caseItem.sourceRows.length} rows)`}</dd>
        </div>
      </dl>
      <CaseFacts caseItem={caseItem} />
    </section>
  );
}
