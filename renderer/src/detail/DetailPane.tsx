import { memo, useCallback, useMemo, useState } from 'react';
import type { CaseSummary, Note } from '../types';
import { AllTab, type SectionKey } from './AllTab';
import { buildContactRoster, contactsOf, peopleOf } from './contacts';
import { DetailEmptyState } from './DetailEmptyState';
import { DetailHeader } from './DetailHeader';
import { DetailTabBar, tabButtonId, tabPanelId, type DetailTabInfo } from './DetailTabBar';
import { HistoryTab } from './HistoryTab';
import { NotesTab } from './NotesTab';
import { OverviewTab } from './OverviewTab';
import { PeopleTab } from './PeopleTab';
import { useCopiedMark } from './useCopiedMark';
import { useNoteDelete } from './useNoteDelete';
import { useStoredTab } from './useStoredTab';

export interface DetailPaneProps {
  caseItem: CaseSummary | null | undefined;
  notes: Note[];
  notesLoading: boolean;
  onNoteSaved: (note: Note) => void;
  onNoteDeleted: (noteId: number) => Promise<void>;
}

/**
 * Everything about the one selected case; the root creates a new pane per case number.
 * Memoized: a keystroke in the search box re-renders the root, not the case shown here.
 */
export const DetailPane = memo(function DetailPane(props: DetailPaneProps) {
  if (!props.caseItem) {
    return (
      <section className="detailPane detailPane--empty" aria-label="Case detail">
        <DetailEmptyState />
      </section>
    );
  }
  return <CaseDetail {...props} caseItem={props.caseItem} />;
});

function CaseDetail({ caseItem, notes, notesLoading, onNoteSaved, onNoteDeleted }: DetailPaneProps & { caseItem: CaseSummary }) {
  const [activeTab, setActiveTab] = useStoredTab();
  const [collapsedSections, setCollapsedSections] = useState<ReadonlySet<SectionKey>>(() => new Set());
  const { copiedToken, onCopyContact } = useCopiedMark();
  const { deletingNoteId, deleteError, onDeleteNote } = useNoteDelete(onNoteDeleted);

  const people = useMemo(() => peopleOf(caseItem), [caseItem]);
  const hasAnyContacts = useMemo(() => people.some((person) => contactsOf(person).length > 0), [people]);
  const contactRoster = useMemo(() => (hasAnyContacts ? buildContactRoster(caseItem) : ''), [caseItem, hasAnyContacts]);

  const tabs = useMemo<DetailTabInfo[]>(
    () => [
      { id: 'all', label: 'All', count: 0 },
      { id: 'overview', label: 'Overview', count: 0 },
      { id: 'people', label: 'People', count: caseItem.attachedPeopleCount + 1 },
      { id: 'notes', label: 'Personal Notes', count: notes.length },
      { id: 'history', label: 'History', count: caseItem.importedHistoryNotes.length },
    ],
    [caseItem, notes.length],
  );

  const onToggleSection = useCallback((key: SectionKey) => {
    setCollapsedSections((current) => {
      const next = new Set(current);
      if (!next.delete(key)) next.add(key);
      return next;
    });
  }, []);

  const contactProps = { people, hasAnyContacts, contactRoster, copiedToken, onCopyContact };
  const noteProps = { notes, notesLoading, onNoteSaved, deleteError, deletingNoteId, onDeleteNote };

  return (
    <section className="detailPane" aria-label={`Case ${caseItem.caseNumber}`}>
      <DetailHeader caseItem={caseItem}>
        <DetailTabBar tabs={tabs} activeTab={activeTab} onSelect={setActiveTab} />
      </DetailHeader>
      <div
        className="detailTabPanel"
        role="tabpanel"
        id={tabPanelId(activeTab)}
        aria-labelledby={tabButtonId(activeTab)}
        tabIndex={0}
      >
        {activeTab === 'all' && (
          <AllTab
            caseItem={caseItem}
            collapsedSections={collapsedSections}
            onToggleSection={onToggleSection}
            {...contactProps}
            {...noteProps}
          />
        )}
        {activeTab === 'overview' && <OverviewTab caseItem={caseItem} />}
        {activeTab === 'people' && <PeopleTab caseItem={caseItem} {...contactProps} />}
        {activeTab === 'notes' && <NotesTab caseItem={caseItem} {...noteProps} />}
        {activeTab === 'history' && <HistoryTab caseItem={caseItem} />}
      </div>
    </section>
  );
}
