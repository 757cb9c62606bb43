import type { ReactNode } from 'react';
import type { CaseSummary } from '../types';
import { BriefContactList } from './BriefContactList';
import { CaseFacts } from './CaseFacts';
import { CaseSnapshot } from './CaseSnapshot';
import { HistoryList } from './HistoryList';
import { LocalNotes, type NoteProps } from './LocalNotes';
import type { ContactProps } from './PeopleTab';
import { SectionToggle } from './SectionToggle';

export type SectionKey = 'contacts' | 'notes' | 'history';

export function AllTab({
  caseItem,
  collapsedSections,
  onToggleSection,
  people,
  hasAnyContacts,
  contactRoster,
  copiedToken,
  onCopyContact,
  ...noteProps
}: ContactProps &
  NoteProps & {
    caseItem: CaseSummary;
    collapsedSections: ReadonlySet<SectionKey>;
    onToggleSection: (key: SectionKey) => void;
  }) {
  const section = (key: SectionKey, title: string, count: number, body: () => ReactNode) => {
    const collapsed = collapsedSections.has(key);
    const regionId = `section-${key}`;
    return (
      <section className="allTabSection">
        <SectionToggle
          title={title}
          count={count}
          isCollapsed={collapsed}
          onToggle={() => onToggleSection(key)}
          controlsId={regionId}
        />
        {!collapsed && (
          <div id={regionId} role="region" aria-label={title} className="allTabSectionBody">
            {body()}
          </div>
        )}
      </section>
    );
  };

  return (
    <>
      <section className="detailCard">
        <CaseSnapshot caseItem={caseItem} />
        <CaseFacts caseItem={caseItem} />
      </section>
      {section('contacts', 'Contacts', people.length, () => (
        <BriefContactList
          caseItem={caseItem}
          people={people}
          hasAnyContacts={hasAnyContacts}
          contactRoster={contactRoster}
          copiedToken={copiedToken}
          onCopyContact={onCopyContact}
        />
      ))}
      {section('notes', 'Personal Notes', noteProps.notes.length, () => (
        <LocalNotes caseNumber={caseItem.caseNumber} {...noteProps} />
      ))}
      {section('history', 'History', caseItem.importedHistoryNotes.length, () => (
        <HistoryList caseItem={caseItem} />
      ))}
    </>
  );
}
