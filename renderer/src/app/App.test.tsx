import { StrictMode } from 'react';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeCase, makeRow } from '../../test/caseFixture';
import { installFakeBridge } from '../../test/fakeBridge';
import { settle } from '../../test/fakeShell';
import { detailProbe } from '../../test/paneProbes';
import { resizeElement, setWindowWidth } from '../../test/stubs';
import { ToastProvider } from '../toast';
import type { Note } from '../types';
import { App } from './App';

vi.mock('../detail/DetailPane', async () => ({ DetailPane: (await import('../../test/paneProbes')).DetailPaneProbe }));
vi.mock('../caseTable/CaseTable', async () => ({ CaseTable: (await import('../../test/paneProbes')).CaseTableProbe }));

let fake: ReturnType<typeof installFakeBridge>;

beforeEach(() => {
  fake = installFakeBridge();
  detailProbe.props = null;
});

afterEach(() => {
  document.querySelectorAll('textarea').forEach((node) => node.remove());
});

const alice = makeCase({ caseNumber: 'A-1', mainPerson: makeRow({ fileId: 'F1', fullName: 'Alice Archer' }) });
const bob = makeCase({ caseNumber: 'B-2', mainPerson: makeRow({ fileId: 'F2', fullName: 'Bob Baker' }) });
const note = (id: number, caseNumber: string, createdAt = '2025-01-01T10:00:00+00:00'): Note => ({
  id,
  caseNumber,
  noteBody: `note ${id}`,
  createdAt,
});

async function flush(step: () => void = () => undefined) {
  await act(async () => {
    step();
    await settle();
  });
}

function renderApp({ strict = false } = {}) {
  const tree = (
    <ToastProvider>
      <App />
    </ToastProvider>
  );
  return render(strict ? <StrictMode>{tree}</StrictMode> : tree);
}

/** Starts the page and answers the start-up calls: idle status, no notes, the given cases. */
async function startWith(cases = [alice, bob], allNotes: Note[] = []) {
  const view = renderApp();
  await flush(() => {
    fake.answer('getUpdateStatus', { state: 'idle', isAvailable: false, message: 'Automatic updates are configured for packaged builds.' });
    fake.answer('listAllNotes', allNotes);
    fake.answer('loadCases', cases);
  });
  return view;
}

const caseList = () => screen.queryByRole('listbox', { name: 'Case list' });
const selectedRow = () => {
  const list = caseList();
  return list ? (within(list).queryByRole('option', { selected: true })?.textContent ?? null) : null;
};
const caseRow = (caseNumber: string) => within(caseList()!).getByRole('option', { name: caseNumber });
const notesPanel = () => document.getElementById('list-tabpanel-notes') as HTMLElement;
const appRoot = (container: HTMLElement) => container.querySelector('.app') as HTMLElement;
const openMenu = () => fireEvent.click(screen.getByRole('button', { name: 'Open app actions' }));

describe('start-up', () => {
  it('subscribes, reads the status, loads all notes, then loads the cases exactly once', async () => {
    renderApp({ strict: true });
    await flush();
    expect(fake.log.slice(0, 4)).toEqual(['onUpdateStatus', 'getUpdateStatus', 'listAllNotes', 'loadCases']);
    expect(fake.log.filter((entry) => entry === 'loadCases')).toHaveLength(1);
    // The start ran twice; the first subscription was ended with it.
    expect(fake.listenerCount()).toBe(1);
  });

  it('selects the first case, labels the source and fetches its notes', async () => {
    await startWith();
    expect(selectedRow()).toBe('A-1');
    expect(screen.getByTitle('SQL Server').textContent).toBe('SQL Server');
    expect(screen.getByRole('button', { name: 'Reload cases' })).toBeTruthy();
    expect(fake.waiting('listNotes').map((call) => call.args)).toEqual([['A-1']]);
    expect(detailProbe.props?.notesLoading).toBe(true);
    await flush(() => fake.answer('listNotes', [note(1, 'A-1')]));
    expect(detailProbe.props?.notes).toEqual([note(1, 'A-1')]);
    expect(detailProbe.props?.caseItem?.caseNumber).toBe('A-1');
  });

  it('takes an empty answer as a source with nothing to select', async () => {
    await startWith([]);
    expect(screen.getByTitle('SQL Server')).toBeTruthy();
    expect(selectedRow()).toBeNull();
    expect(fake.log).not.toContain('listNotes');
    expect(screen.getByText('No cases loaded')).toBeTruthy();
  });

  it('shows the failure toasts of the notes and keeps going', async () => {
    renderApp();
    await flush(() => {
      fake.fail('getUpdateStatus', 'update status lock poisoned');
      fake.fail('listAllNotes', 'Unable to open the notes database.');
      fake.answer('loadCases', [alice]);
    });
    await flush(() => fake.fail('listNotes', 'Unable to open the notes database.'));
    const alerts = screen.getAllByRole('alert').map((node) => node.textContent);
    expect(alerts).toEqual(['Unable to load local notes.', 'Unable to load notes for this case.']);
    expect(detailProbe.props?.notes).toEqual([]);
    expect(detailProbe.props?.notesLoading).toBe(false);
  });
});

describe('case loads', () => {
  it('a failed reload empties the list and the detail and offers "Load cases" again', async () => {
    await startWith();
    await flush(() => fake.answer('listNotes', [note(1, 'A-1')]));
    fireEvent.click(screen.getByRole('button', { name: 'Reload cases' }));
    await flush(() => fake.fail('loadCases', 'Unable to connect to SQL Server.'));
    expect(screen.getByRole('alert').textContent).toBe('Unable to load cases from SQL Server.');
    expect(screen.getByText('No cases loaded')).toBeTruthy();
    expect(screen.queryByTitle('SQL Server')).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Load cases' })).toHaveLength(2);
    expect(detailProbe.props?.caseItem).toBeNull();
    expect(detailProbe.props?.notes).toEqual([]);
  });

  it('applies only the newest of overlapping loads and stays loading until it ends', async () => {
    await startWith([alice]);
    const reload = screen.getByRole('button', { name: 'Reload cases' });
    fireEvent.click(reload);
    fireEvent.click(reload);
    expect(fake.waiting('loadCases')).toHaveLength(2);
    // The older load fails after the newer one started: nothing changes, no toast.
    await flush(() => fake.fail('loadCases', 'Unable to connect to SQL Server.', 0));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('status', { name: 'Loading cases' })).toBeTruthy();
    expect(selectedRow()).toBe('A-1');
    await flush(() => fake.answer('loadCases', [bob]));
    expect(screen.queryByRole('status', { name: 'Loading cases' })).toBeNull();
    expect(selectedRow()).toBe('B-2');
  });

  it('ignores an older load that answers after the newer one', async () => {
    await startWith([alice]);
    const reload = screen.getByRole('button', { name: 'Reload cases' });
    fireEvent.click(reload);
    fireEvent.click(reload);
    await flush(() => fake.answer('loadCases', [bob], 1));
    await flush(() => fake.answer('loadCases', [alice], 0));
    expect(selectedRow()).toBe('B-2');
  });
});

describe('keys and zoom', () => {
  it.each([
    [null, ['+', '+', '+'], '1.30'],
    ['1.6', ['='], '1.60'],
    ['0.8', ['-'], '0.80'],
    ['2', [], '1.60'],
    ['abc', [], '1.00'],
    ['1.234', [], '1.23'],
    ['1.5', ['0'], '1.00'],
  ])('stored %j, then Ctrl with %j, is stored as %s', async (stored, keys, expected) => {
    if (stored !== null) localStorage.setItem('maxient.uiScale', stored);
    await startWith();
    for (const key of keys) fireEvent.keyDown(document.body, { key, ctrlKey: true });
    expect(localStorage.getItem('maxient.uiScale')).toBe(expected);
    expect(document.documentElement.style.getPropertyValue('--ui-scale')).toBe(expected);
  });

  it('zooms from a text area, where "/" stays a plain character', async () => {
    await startWith();
    const textArea = document.body.appendChild(document.createElement('textarea'));
    textArea.focus();
    expect(fireEvent.keyDown(textArea, { key: '+', ctrlKey: true })).toBe(false);
    expect(localStorage.getItem('maxient.uiScale')).toBe('1.10');
    expect(fireEvent.keyDown(textArea, { key: '/' })).toBe(true);
    expect(document.activeElement).toBe(textArea);
  });

  it('"/" focuses the search, Escape empties and leaves it; "2" and "1" switch the lists', async () => {
    await startWith();
    expect(fireEvent.keyDown(document.body, { key: '/' })).toBe(false);
    const search = screen.getByRole('searchbox', { name: 'Search cases' }) as HTMLInputElement;
    expect(document.activeElement).toBe(search);
    fireEvent.change(search, { target: { value: 'bob' } });
    expect(fireEvent.keyDown(search, { key: 'Escape' })).toBe(true);
    expect(search.value).toBe('');
    expect(document.activeElement).not.toBe(search);

    expect(fireEvent.keyDown(document.body, { key: '2' })).toBe(false);
    expect(screen.getByRole('tab', { name: 'Personal Notes' }).getAttribute('aria-selected')).toBe('true');
    expect(fireEvent.keyDown(document.body, { key: '/' })).toBe(false);
    expect(document.activeElement).toBe(document.body);
    fireEvent.keyDown(document.body, { key: '1' });
    expect(screen.getByRole('tab', { name: /^Cases/ }).getAttribute('aria-selected')).toBe('true');
  });

  it('stores the view mode', async () => {
    await startWith();
    fireEvent.click(screen.getByRole('button', { name: 'Full' }));
    expect(localStorage.getItem('maxient.viewMode')).toBe('full');
  });
});

describe('selection', () => {
  it('a search that hides the selected case selects the first visible one without opening the detail', async () => {
    localStorage.setItem('maxient.viewMode', 'full');
    const { container } = await startWith();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search cases' }), { target: { value: 'bob' } });
    await flush();
    expect(selectedRow()).toBe('B-2');
    expect(appRoot(container).classList.contains('fullDetailOpen')).toBe(false);
    expect(appRoot(container).classList.contains('mobileDetailOpen')).toBe(false);
    expect(screen.getByRole('tabpanel', { name: /^Cases/ })).toBeTruthy();
  });

  it('keeps a note\'s case selected on the notes tab, even one that is not loaded', async () => {
    await startWith([alice, bob], [note(7, 'GONE-9'), note(8, 'B-2')]);
    fireEvent.keyDown(document.body, { key: '2' });
    const rows = within(notesPanel()).getAllByRole('listitem');
    fireEvent.click(rows[0]!);
    await flush();
    expect(detailProbe.props?.caseItem).toBeNull();
    expect(rows[0]!.classList.contains('selected')).toBe(true);
    expect(screen.getByRole('tab', { name: /Personal Notes/ }).getAttribute('aria-selected')).toBe('true');
    // Back on the cases list a visible case is selected again.
    fireEvent.keyDown(document.body, { key: '1' });
    await flush();
    expect(selectedRow()).toBe('A-1');
  });

  it('drops the notes answer of an earlier selection, failure and all', async () => {
    await startWith();
    fireEvent.click(caseRow('B-2'));
    await flush(() => fake.fail('listNotes', 'Unable to open the notes database.', 0));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(detailProbe.props?.notesLoading).toBe(true);
    await flush(() => fake.answer('listNotes', [note(2, 'B-2')]));
    expect(detailProbe.props?.notes).toEqual([note(2, 'B-2')]);
    expect(detailProbe.props?.notesLoading).toBe(false);
  });

  it('a note saved for an earlier case joins all notes but not the new case\'s notes', async () => {
    await startWith();
    await flush(() => fake.answer('listNotes', []));
    const saveForA = detailProbe.props!.onNoteSaved;
    fireEvent.click(caseRow('B-2'));
    await flush(() => fake.answer('listNotes', [note(2, 'B-2', '2025-01-02T00:00:00+00:00')]));
    await flush(() => saveForA(note(3, 'A-1', '2025-06-01T00:00:00+00:00')));
    expect(detailProbe.props?.notes.map((n) => n.id)).toEqual([2]);
    expect(screen.getByRole('tab', { name: /Personal Notes/ }).textContent).toBe('Personal Notes1');
    await flush(() => detailProbe.props!.onNoteSaved(note(4, 'B-2', '2025-03-01T00:00:00+00:00')));
    expect(detailProbe.props?.notes.map((n) => n.id)).toEqual([4, 2]);
  });

  it('a delete removes the note from both lists only when the back end agreed', async () => {
    await startWith([alice], [note(1, 'A-1')]);
    await flush(() => fake.answer('listNotes', [note(1, 'A-1')]));
    const failed = detailProbe.props!.onNoteDeleted(1).catch((reason: unknown) => reason);
    await flush(() => fake.fail('deleteNote', 'Unable to delete note.'));
    expect(await failed).toBe('Unable to delete note.');
    expect(detailProbe.props?.notes).toHaveLength(1);
    const deleted = detailProbe.props!.onNoteDeleted(1);
    expect(fake.waiting('deleteNote')[0]?.args).toEqual([1]);
    await flush(() => fake.answer('deleteNote', null));
    await deleted;
    expect(detailProbe.props?.notes).toEqual([]);
    expect(screen.getByRole('tab', { name: /Personal Notes/ }).textContent).toBe('Personal Notes');
  });
});

describe('layouts', () => {
  it('the full view swaps list and detail; "Back to list" returns', async () => {
    localStorage.setItem('maxient.viewMode', 'full');
    const { container } = await startWith();
    expect(screen.queryByTestId('detail')).toBeNull();
    fireEvent.click(caseRow('B-2'));
    expect(appRoot(container).className).toBe('app viewModeFull fullDetailOpen');
    expect(caseList()).toBeNull();
    expect(screen.getByTestId('detail').textContent).toBe('B-2');
    fireEvent.click(screen.getByRole('button', { name: 'Back to list' }));
    expect(caseList()).toBeTruthy();
    expect(screen.queryByTestId('detail')).toBeNull();
  });

  it.each(['split', 'full'])('in a narrow window (%s view) the detail slides over the list', async (mode) => {
    localStorage.setItem('maxient.viewMode', mode);
    setWindowWidth(800);
    const { container } = await startWith();
    expect(caseList()).toBeTruthy();
    expect(screen.getByTestId('detail')).toBeTruthy();
    fireEvent.click(caseRow('B-2'));
    expect(appRoot(container).classList.contains('mobileDetailOpen')).toBe(true);
    expect(appRoot(container).classList.contains('fullDetailOpen')).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Back to list' }));
    expect(appRoot(container).classList.contains('mobileDetailOpen')).toBe(false);
    fireEvent.click(caseRow('A-1'));
    fireEvent.click(within(screen.getByRole('navigation', { name: 'Primary navigation' })).getByRole('button', { name: 'Personal Notes' }));
    expect(appRoot(container).classList.contains('mobileDetailOpen')).toBe(false);
    expect(notesPanel()).toBeTruthy();
  });

  // Zoom shrinks the workspace in CSS px without the window changing: at 960 px and 1.6
  // it is 600 px, too narrow for the split's 748, so the detail would be cut off.
  it.each([
    ['a wide window', 1280, 1280, false],
    ['a zoomed workspace just wide enough for the split', 1280, 748, false],
    ['a zoomed workspace too narrow for the split', 960, 600, true],
    ['a narrow window', 800, 800, true],
  ])('%s (window %i px, workspace %i px): narrow layout %s', async (_label, windowWidth, workspaceWidth, narrow) => {
    setWindowWidth(windowWidth);
    const { container } = await startWith();
    act(() => resizeElement(container.querySelector('.workspace')!, workspaceWidth));
    expect(document.documentElement.classList.contains('narrowLayout')).toBe(narrow);
    fireEvent.click(caseRow('B-2'));
    expect(appRoot(container).classList.contains('mobileDetailOpen')).toBe(narrow);
    // The sidebar cannot be dragged while the narrow layout hides it.
    fireEvent.pointerDown(screen.getByRole('separator', { name: 'Resize case list sidebar' }), { button: 0, pointerId: 1, clientX: 500 });
    expect(appRoot(container).classList.contains('isResizingSidebar')).toBe(!narrow);
  });

  it('leaves the narrow layout when the workspace widens again, and takes its class off the page when it goes', async () => {
    setWindowWidth(960);
    const { container, unmount } = await startWith();
    const workspace = container.querySelector('.workspace')!;
    act(() => resizeElement(workspace, 600));
    expect(document.documentElement.classList.contains('narrowLayout')).toBe(true);
    act(() => resizeElement(workspace, 800));
    expect(document.documentElement.classList.contains('narrowLayout')).toBe(false);
    act(() => resizeElement(workspace, 600));
    unmount();
    expect(document.documentElement.classList.contains('narrowLayout')).toBe(false);
  });

  it('renders the sidebar resizer in the split view only', async () => {
    await startWith();
    expect(screen.getByRole('separator', { name: 'Resize case list sidebar' }).getAttribute('aria-valuemin')).toBe('420');
    fireEvent.click(screen.getByRole('button', { name: 'Full' }));
    expect(screen.queryByRole('separator', { name: 'Resize case list sidebar' })).toBeNull();
  });
});

describe('export', () => {
  it.each([
    ['a path with "\\"', (): void => fake.answer('exportAllNotesCsv', 'C:\\Users\\pat\\case-notes.csv'), 'status', 'Exported local notes to case-notes.csv'],
    ['a cancelled dialog', (): void => fake.answer('exportAllNotesCsv', null), null, null],
    ['a failure', (): void => fake.fail('exportAllNotesCsv', 'Permission denied'), 'alert', 'Unable to export local notes.'],
  ] as const)('%s', async (_label, settleExport, role, text) => {
    await startWith();
    openMenu();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Export notes' }));
    openMenu();
    const entry = screen.getByRole('menuitem', { name: 'Exporting...' }) as HTMLButtonElement;
    expect(entry.disabled).toBe(true);
    await flush(settleExport);
    expect((screen.getByRole('menuitem', { name: 'Export notes' }) as HTMLButtonElement).disabled).toBe(false);
    const toasts = document.querySelectorAll('.toastItem');
    if (role === null) expect(toasts).toHaveLength(0);
    else expect([...toasts].map((node) => [node.getAttribute('role'), node.textContent])).toEqual([[role, text]]);
  });
});

describe('updates', () => {
  const panel = () => document.querySelector('.updatePanel') as HTMLElement;
  const panelButton = () => within(panel()).getByRole('button') as HTMLButtonElement;

  it('offers a check from the idle status and shows a failed check in the panel', async () => {
    renderApp();
    openMenu();
    expect(panel().textContent).toBe('UpdatesAutomatic updates are enabled.Check for updates');
    await flush(() => fake.answer('getUpdateStatus', { state: 'idle', isAvailable: false, message: 'Automatic updates are configured for packaged builds.' }));
    expect(within(panel()).getByText('Automatic updates are configured for packaged builds.')).toBeTruthy();
    fireEvent.click(panelButton());
    expect(fake.log.filter((entry) => entry === 'checkForUpdates')).toHaveLength(1);
    await flush(() => fake.emitStatus({ state: 'checking', isAvailable: false, message: 'Checking for updates...' }));
    expect(panelButton().textContent).toBe('Checking…');
    await flush(() => fake.fail('checkForUpdates', 'error sending request'));
    expect(panel().classList.contains('updatePanel--error')).toBe(true);
    expect(within(panel()).getByText('Unable to check for app updates.')).toBeTruthy();
    expect(panelButton().disabled).toBe(false);
  });

  it('shows a status that could not be read', async () => {
    renderApp();
    await flush(() => fake.fail('getUpdateStatus', 'update status lock poisoned'));
    openMenu();
    expect(within(panel()).getByText('Unable to read the app update status.')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('installs an offer once as soon as it arrives, and again only after a new check', async () => {
    renderApp();
    openMenu();
    const available = { state: 'available', isAvailable: true, version: '1.2.0', message: 'Update 1.2.0 is available.' } as const;
    await flush(() => fake.emitStatus(available));
    expect(fake.log.filter((entry) => entry === 'quitAndInstallUpdate')).toHaveLength(1);
    expect(panelButton().textContent).toBe('Preparing…');
    expect(panelButton().disabled).toBe(true);
    await flush(() => fake.answer('getUpdateStatus', available));
    await flush(() => fake.emitStatus({ ...available }));
    expect(fake.log.filter((entry) => entry === 'quitAndInstallUpdate')).toHaveLength(1);

    await flush(() => fake.emitStatus({ state: 'downloading', isAvailable: true, version: '1.2.0', percent: 42.5 }));
    expect(panelButton().textContent).toBe('Downloading 43%');
    await flush(() => fake.fail('quitAndInstallUpdate', 'signature verification failed'));
    expect(within(panel()).getByText('Unable to install the downloaded update.')).toBeTruthy();

    fireEvent.click(panelButton());
    await flush(() => fake.emitStatus({ ...available }));
    expect(fake.log.filter((entry) => entry === 'quitAndInstallUpdate')).toHaveLength(2);
  });
});
