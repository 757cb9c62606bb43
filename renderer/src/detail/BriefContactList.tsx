import type { CaseSummary } from '../types';
import { ContactValue } from './ContactValue';
import { contactToken, contactsOf, roleLabel } from './contacts';
import { CopyRosterButton } from './CopyRosterButton';
import { CheckIcon, CopyIcon } from '../icons/Icon';
import type { ContactProps } from './PeopleTab';
import { PersonAvatar } from './PersonAvatar';

/** The compact contact rows of the All tab's Contacts section. */
export function BriefContactList({ caseItem, ...contacts }: ContactProps & { caseItem: CaseSummary }) {
  const { people, hasAnyContacts, copiedToken, onCopyContact } = contacts;
  if (!hasAnyContacts) return <p className="mutedText">No email or phone fields in this export.</p>;
  return (
    <>
      <div className="briefContactsActions">
        <CopyRosterButton caseNumber={caseItem.caseNumber} {...contacts} />
      </div>
      <ul className="briefContactList">
        {people.map((person, index) => {
          const isMain = index === 0;
          return (
            <li key={`${index}-${person.fileId}`} className={isMain ? 'briefContactRow briefContactRow--main' : 'briefContactRow'}>
              <PersonAvatar name={person.fullName} />
              <span className="briefContactName">{person.fullName}</span>
              <span className={isMain ? 'personRoleBadge' : 'personRoleBadge attached'}>{roleLabel(person.personRole)}</span>
              <span className="briefContactChips">
                {contactsOf(person).map((entry) => {
                  const token = contactToken(person, entry.key);
                  const copied = copiedToken === token;
                  const label = entry.label.toLowerCase();
                  return (
                    <span key={entry.key} className="contactChip">
                      <ContactValue entry={entry} />
                      <button
                        type="button"
                        className={copied ? 'contactChipCopy isCopied' : 'contactChipCopy'}
                        aria-label={`Copy ${label}: ${entry.value}`}
                        title={`Copy ${label}`}
                        onClick={() => void onCopyContact(entry.value, token)}
                      >
                        {copied ? <CheckIcon size={12} /> : <CopyIcon size={12} />}
                      </button>
                    </span>
                  );
                })}
              </span>
            </li>
          );
        })}
      </ul>
    </>
  );
}
