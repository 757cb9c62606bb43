import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useCaseFilters, type ListTab } from '../cases';
import { ChevronLeftIcon } from '../icons/Icon';
import { DetailPane } from '../detail/DetailPane';
import { MIN_SIDEBAR_WIDTH, NARROW_LAYOUT_CLASS, isNarrowLayout, useSidebarResize } from '../layout';
import { ListPane } from '../listPane/ListPane';
import { MobileBottomBar } from '../listPane/MobileBottomBar';
import { useTheme } from '../theme';
import { useToast } from '../toast';
import { TopBar } from '../topBar/TopBar';
import type { Note } from '../types';
import type { DocumentKeyAction } from './documentKeys';
import { caseNumberLookup } from './caseNumberLookup';
import { failureText, lastPathSegment } from './failureText';
import { withNote, withoutNote } from './noteLists';
import { DEFAULT_UI_SCALE, stepUiScale } from './uiScale';
import { useAllNotes } from './useAllNotes';
import { useCaseLoad, useFirstCaseLoad } from './useCaseLoad';
import { useCaseNotes } from './useCaseNotes';
import { useDocumentKeys } from './useDocumentKeys';
import { useNarrowLayout } from './useNarrowLayout';
import { useUpdateStatus } from './useUpdateStatus';
import { useViewPreferences } from './useViewPreferences';

export const EXPORT_SUCCEEDED = 'Exported local notes to ';
export const EXPORT_FAILED = 'Unable to export local notes.';

function classNames(...names: Array<string | false>): string {
  return names.filter(Boolean).join(' ');
}

/** The page's root: owns every piece of application data and all traffic with the back end. */
export function App() {
  const { theme, cycle } = useTheme();
  const { toast } = useToast();
  const sidebar = useSidebarResize();

  // The hooks' effects run in call order, which is the start-up order of the calls:
  // the status subscription and its first read, all notes, then (last) the first case load.
  const { updateStatus, onCheckForUpdates, onQuitAndInstall } = useUpdateStatus();
  const { allNotes, setAllNotes, allNotesLoading } = useAllNotes();
  const { setUiScale, detailViewMode, setDetailViewMode } = useViewPreferences();
  const { sourceLabel, cases, selectedCaseNumber, setSelectedCaseNumber, isLoadingCases, onLoadCases } = useCaseLoad();
  const { notes, setNotes, notesLoading } = useCaseNotes(selectedCaseNumber);

  const searchInputRef = useRef<HTMLInputElement | null>(null);
  const [activeListTab, setActiveListTab] = useState<ListTab>('cases');
  const [isExportingNotes, setIsExportingNotes] = useState(false);
  const [fullDetailOpen, setFullDetailOpen] = useState(false);
  const [mobileDetailOpen, setMobileDetailOpen] = useState(false);
  const [mobileFiltersOpen, setMobileFiltersOpen] = useState(false);
  const narrow = useNarrowLayout(sidebar.workspaceRef);
  const workspaceRef = sidebar.workspaceRef;
  // On the root element, so that menus and toasts portalled into the body follow the layout too.
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.classList.toggle(NARROW_LAYOUT_CLASS, narrow);
    return () => root.classList.remove(NARROW_LAYOUT_CLASS);
  }, [narrow]);

  const caseFilters = useCaseFilters({ cases, activeListTab, selectedCaseNumber });
  const { visibleCases, selectedCase, setSearchQuery } = caseFilters;
  const caseNumbers = useMemo(() => caseNumberLookup(cases), [cases]);

  const selectedRef = useRef(selectedCaseNumber);
  selectedRef.current = selectedCaseNumber;

  useDocumentKeys(searchInputRef, (action: DocumentKeyAction) => {
    switch (action) {
      case 'zoomReset':
        setUiScale(DEFAULT_UI_SCALE);
        break;
      case 'zoomIn':
        setUiScale((scale) => stepUiScale(scale, 1));
        break;
      case 'zoomOut':
        setUiScale((scale) => stepUiScale(scale, -1));
        break;
      case 'focusSearch':
        searchInputRef.current?.focus();
        break;
      case 'clearSearch':
        setSearchQuery('');
        searchInputRef.current?.blur();
        break;
      case 'showCases':
        setActiveListTab('cases');
        break;
      case 'showNotes':
        setActiveListTab('notes');
        break;
    }
  });
  useFirstCaseLoad(onLoadCases);

  // Keep a visible case selected on the cases list; this opens no detail.
  useEffect(() => {
    const first = visibleCases[0];
    if (activeListTab !== 'cases' || first === undefined) return;
    if (selectedCase !== null && visibleCases.includes(selectedCase)) return;
    setSelectedCaseNumber(first.caseNumber);
  }, [activeListTab, selectedCase, selectedCaseNumber, visibleCases, setSelectedCaseNumber]);

  const onSelectCase = useCallback(
    (caseNumber: string) => {
      setSelectedCaseNumber(caseNumber);
      if (isNarrowLayout(workspaceRef.current)) setMobileDetailOpen(true);
      else if (detailViewMode === 'full') setFullDetailOpen(true);
    },
    [detailViewMode, setSelectedCaseNumber, workspaceRef],
  );

  const onNoteSaved = useCallback(
    (note: Note) => {
      setAllNotes((list) => withNote(list, note));
      // A save that answers after the user moved on does not enter the other case's list.
      if (note.caseNumber === selectedRef.current) setNotes((list) => withNote(list, note));
    },
    [setAllNotes, setNotes],
  );

  const onNoteDeleted = useCallback(
    async (noteId: number) => {
      await window.quillmere.deleteNote(noteId);
      setNotes((list) => withoutNote(list, noteId));
      setAllNotes((list) => withoutNote(list, noteId));
    },
    [setAllNotes, setNotes],
  );

  const onExportNotes = useCallback(async () => {
    setIsExportingNotes(true);
    try {
      const path = await window.quillmere.exportAllNotesCsv();
      if (typeof path === 'string') toast(`${EXPORT_SUCCEEDED}${lastPathSegment(path)}`, 'success');
    } catch (reason) {
      toast(failureText(reason, EXPORT_FAILED), 'error');
    } finally {
      setIsExportingNotes(false);
    }
  }, [toast]);

  const closeDetail = useCallback(() => {
    if (isNarrowLayout(workspaceRef.current)) setMobileDetailOpen(false);
    else setFullDetailOpen(false);
  }, [workspaceRef]);

  // The narrow layout ignores the view mode: list and detail are both there and the
  // detail slides in over the list while `mobileDetailOpen` is set.
  const split = detailViewMode === 'split';
  const showList = narrow || split || !fullDetailOpen;
  const showDetail = narrow || split || fullDetailOpen;

  return (
    <div
      className={classNames(
        'app',
        sidebar.isResizingSidebar && 'isResizingSidebar',
        mobileDetailOpen && 'mobileDetailOpen',
        split ? 'viewModeSplit' : 'viewModeFull',
        fullDetailOpen && 'fullDetailOpen',
      )}
    >
      <a className="skipLink" href="#main-content">
        Skip to main content
      </a>
      <TopBar
        sourceLabel={sourceLabel}
        updateStatus={updateStatus}
        isExportingNotes={isExportingNotes}
        theme={theme}
        onCycleTheme={cycle}
        onCheckForUpdates={onCheckForUpdates}
        onQuitAndInstall={onQuitAndInstall}
        onExportNotes={onExportNotes}
        onLoadCases={onLoadCases}
      />
      <main id="main-content" className="workspace" ref={sidebar.workspaceRef}>
        {showList && (
          <ListPane
            {...caseFilters}
            activeListTab={activeListTab}
            setActiveListTab={setActiveListTab}
            mobileFiltersOpen={mobileFiltersOpen}
            narrowLayout={narrow}
            setMobileFiltersOpen={setMobileFiltersOpen}
            searchInputRef={searchInputRef}
            cases={cases}
            isLoadingCases={isLoadingCases}
            onLoadCases={onLoadCases}
            selectedCaseNumber={selectedCaseNumber}
            onSelectCase={onSelectCase}
            allNotes={allNotes}
            allNotesLoading={allNotesLoading}
            caseNumberLookup={caseNumbers}
            detailViewMode={detailViewMode}
            onDetailViewModeChange={setDetailViewMode}
          />
        )}
        {split && (
          <button
            type="button"
            className="sidebarResizer"
            role="separator"
            aria-orientation="vertical"
            aria-label="Resize case list sidebar"
            aria-valuenow={Math.round(sidebar.sidebarWidth)}
            aria-valuemin={MIN_SIDEBAR_WIDTH}
            aria-valuemax={Math.round(sidebar.getSidebarMaxWidth())}
            tabIndex={0}
            onPointerDown={sidebar.startSidebarResize}
            onKeyDown={sidebar.handleSidebarResizerKeyDown}
          />
        )}
        {showDetail && (
          <div className="detailPaneWrap">
            <button type="button" className="mobileBackBtn" onClick={closeDetail}>
              <ChevronLeftIcon />
              Back to list
            </button>
            <DetailPane
              key={selectedCaseNumber ?? ''}
              caseItem={selectedCase}
              notes={notes}
              notesLoading={notesLoading}
              onNoteSaved={onNoteSaved}
              onNoteDeleted={onNoteDeleted}
            />
          </div>
        )}
      </main>
      <MobileBottomBar
        activeListTab={activeListTab}
        setActiveListTab={setActiveListTab}
        mobileDetailOpen={mobileDetailOpen}
        setMobileDetailOpen={setMobileDetailOpen}
      />
    </div>
  );
}
