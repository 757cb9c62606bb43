import type { ReactNode } from 'react';
import { daysOpen, formatDate, isOpenCase } from '../cases';
import type { CaseSummary } from '../types';
import { BriefContactList } from './BriefContactList';
import { CaseFacts } from './CaseFacts';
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
  const opened = isOpenCase(caseItem) ? daysOpen(caseItem.createdDate) : null;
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
        <div className="snapshotGrid">
          <div className="snapshotCell">
            <div className="detailLabel">Assignee</div>
            <div className="snapshotValue">{caseItem.assignee}</div>
          </div>
          <div className="snapshotCell">
            <div className="detailLabel">File</div>
            <div className="snapshotValue mono">{caseItem.mainFileId}</div>
          </div>
          <div className="snapshotCell">
            <div className="detailLabel">Opened</div>
            <div className="snapshotValue">
              {formatDate(caseItem.createdDate)}
              {opened !== null && <span className="snapshotDays mono">{opened}d</span>}
            </div>
          </div>
          <div className="snapshotCell">
            <div className="detailLabel">Parties</div>
            <div className="snapshotValue">{caseItem.attachedPeopleCount + 1}</div>
          </div>
        </div>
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
