import type { CaseRow } from '../types';
import { ContactValue } from './ContactValue';
import { contactToken, contactsOf, roleLabel } from './contacts';
import { PersonAvatar } from './PersonAvatar';
import type { CopyContact } from './useCopiedMark';

export function PersonCard({
  person,
  isMainPerson,
  copiedToken,
  onCopyContact,
}: {
  person: CaseRow;
  isMainPerson: boolean;
  copiedToken: string | null;
  onCopyContact: CopyContact;
}) {
  const entries = contactsOf(person);
  return (
    <li className={isMainPerson ? 'personCard mainPerson' : 'personCard'}>
      <div className="personHead">
        <PersonAvatar name={person.fullName} />
        <div className="personIdentity">
          <div className="personNameLine">
            <span className="personName">{person.fullName}</span>
            <span className={isMainPerson ? 'personRoleBadge' : 'personRoleBadge attached'}>
              {isMainPerson ? 'Main' : 'Attached'}
            </span>
          </div>
          <div className="personMeta mono">
            {person.fileId} · {roleLabel(person.personRole)} · {person.status}
          </div>
        </div>
      </div>
      {entries.length > 0 && (
        <ul className="personContacts">
          {entries.map((entry) => {
            const token = contactToken(person, entry.key);
            const copied = copiedToken === token;
            return (
              <li key={entry.key} className="personContactRow">
                <span className="personContactLabel">{entry.label}</span>
                <ContactValue entry={entry} />
                <button
                  type="button"
                  className={copied ? 'contactCopyButton isCopied' : 'contactCopyButton'}
                  onClick={() => void onCopyContact(entry.value, token)}
                >
                  {copied ? 'Copied' : 'Copy'}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </li>
  );
}
