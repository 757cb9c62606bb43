import type { CopyContact } from './useCopiedMark';
import { rosterToken } from './contacts';

export function CopyRosterButton({
  caseNumber,
  contactRoster,
  copiedToken,
  onCopyContact,
}: {
  caseNumber: string;
  contactRoster: string;
  copiedToken: string | null;
  onCopyContact: CopyContact;
}) {
  const token = rosterToken(caseNumber);
  const copied = copiedToken === token;
  return (
    <button
      type="button"
      className={copied ? 'btnOutline copyRosterButton isCopied' : 'btnOutline copyRosterButton'}
      onClick={() => void onCopyContact(contactRoster, token)}
    >
      {copied ? 'Roster copied' : 'Copy roster'}
    </button>
  );
}
