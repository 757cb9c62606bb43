import type { CaseRow, CaseSummary } from '../types';
import { CopyRosterButton } from './CopyRosterButton';
import { PersonCard } from './PersonCard';
import type { CopyContact } from './useCopiedMark';

export interface ContactProps {
  people: CaseRow[];
  hasAnyContacts: boolean;
  contactRoster: string;
  copiedToken: string | null;
  onCopyContact: CopyContact;
}

export function PeopleTab({ caseItem, ...contacts }: ContactProps & { caseItem: CaseSummary }) {
  const { people, hasAnyContacts, copiedToken, onCopyContact } = contacts;
  return (
    <section className="detailCard">
      <div className="detailCardTitleRow">
        <h3 className="detailCardTitle">
          People <span className="countPill">{caseItem.attachedPeopleCount + 1}</span>
        </h3>
        {hasAnyContacts && <CopyRosterButton caseNumber={caseItem.caseNumber} {...contacts} />}
      </div>
      {!hasAnyContacts && <p className="mutedText">No email or phone fields were included in this export.</p>}
      <ul className="personList">
        {people.map((person, index) => (
          <PersonCard
            key={`${index}-${person.fileId}`}
            person={person}
            isMainPerson={index === 0}
            copiedToken={copiedToken}
            onCopyContact={onCopyContact}
          />
        ))}
      </ul>
    </section>
  );
}
