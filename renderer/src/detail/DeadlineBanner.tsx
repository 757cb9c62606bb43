import { deadlineBadge, formatDeadline } from '../cases';
import type { CaseSummary } from '../types';
import { ClockIcon } from '../icons/Icon';

export function DeadlineBanner({ caseItem }: { caseItem: CaseSummary }) {
  const deadline = formatDeadline(caseItem);
  if (deadline === '') return null;
  const badge = deadlineBadge(caseItem);
  return (
    <div className={`detailDeadlineBanner detailDeadlineBanner--${badge.tone}`}>
      <ClockIcon size={14} />
      <strong>{deadline}</strong>
      {badge.text !== '' && <span className="detailDeadlineDays">{badge.text}</span>}
    </div>
  );
}
