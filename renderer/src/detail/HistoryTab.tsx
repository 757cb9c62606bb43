import type { CaseSummary } from '../types';
import { HistoryList } from './HistoryList';

export function HistoryTab({ caseItem }: { caseItem: CaseSummary }) {
  return (
    <section className="detailCard">
      <HistoryList caseItem={caseItem} />
    </section>
  );
}
