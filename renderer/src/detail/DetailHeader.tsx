import type { ReactNode } from 'react';
import { StatusBadge } from '../cases';
import type { CaseSummary } from '../types';
import { VendorLinks } from './VendorLinks';

/** Case number, status, vendor links and type; the tab bar goes below. */
export function DetailHeader({ caseItem, children }: { caseItem: CaseSummary; children: ReactNode }) {
  return (
    <header className="detailHeader">
      <div className="detailHeaderRow">
        <h2 className="detailCaseNumber mono">{caseItem.caseNumber}</h2>
        <StatusBadge status={caseItem.status} />
        {caseItem.mainFileId !== '' && <VendorLinks fileId={caseItem.mainFileId} />}
      </div>
      <p className="detailCaseType">{caseItem.type}</p>
      {children}
    </header>
  );
}
