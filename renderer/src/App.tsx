import { useCallback, useEffect, useState } from 'react';
import { DetailPane } from './detail/DetailPane';
import type { CaseSummary, Note } from './types';

// Stand-in root until the dashboard lands: the detail pane of the first case.
export function App() {
  const [caseItem, setCaseItem] = useState<CaseSummary | null>(null);
  const [notes, setNotes] = useState<Note[]>([]);

  useEffect(() => {
    window.quillmere.loadCases().then(
      (cases) => setCaseItem(cases[0] ?? null),
      () => setCaseItem(null),
    );
  }, []);

  useEffect(() => {
    if (!caseItem) return;
    window.quillmere.listNotes(caseItem.caseNumber).then(setNotes, () => setNotes([]));
  }, [caseItem]);

  const onNoteDeleted = useCallback(async (noteId: number) => {
    await window.quillmere.deleteNote(noteId);
    setNotes((current) => current.filter((note) => note.id !== noteId));
  }, []);

  return (
    <div className="app viewModeSplit">
      <header className="topBar">
        <h1 className="topBarTitle">Vantrel</h1>
      </header>
      <main id="main-content" className="workspace">
        <div />
        <div />
        <div className="detailPaneWrap">
          <DetailPane
            key={caseItem?.caseNumber ?? ''}
            caseItem={caseItem}
            notes={notes}
            notesLoading={false}
            onNoteSaved={(note) => setNotes((current) => [note, ...current])}
            onNoteDeleted={onNoteDeleted}
          />
        </div>
      </main>
    </div>
  );
}
