import type { CaseSummary } from '../types';
import { WarningIcon } from '../icons/Icon';

export function MissingMainWarning({ caseItem }: { caseItem: CaseSummary }) {
  if (!caseItem.hasMissing01Main) return null;
  return (
    <div className="warningBanner detailWarning">
      <WarningIcon size={14} />
      <span>No … 01 file present — using lowest file ID as main</span>
    </div>
  );
}
