import type { CaseSummary } from '../types';
import { DeadlineBanner } from './DeadlineBanner';
import { MilestonesAndTags } from './MilestonesAndTags';
import { MissingMainWarning } from './MissingMainWarning';

/** What the All and Overview tabs show under their cells, in this order. */
export function CaseFacts({ caseItem }: { caseItem: CaseSummary }) {
  return (
    <>
      <DeadlineBanner caseItem={caseItem} />
      <MilestonesAndTags caseItem={caseItem} />
      <MissingMainWarning caseItem={caseItem} />
    </>
  );
}
