import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { makeCase, makeNote, makeRow } from '../../test/caseFixture';
import { fakeBridge, note, paneProps, renderPane } from '../../test/renderDetailPane';
import { DETAIL_TAB_KEY } from './useStoredTab';
import { VENDOR_ORIGIN } from './vendorUrl';

const tabNames = () => screen.getAllByRole('tab').map((tab) => tab.textContent);

describe('DetailPane', () => {
  it('shows only the empty state without a case', () => {
    renderPane(paneProps(null));
    expect(screen.getByRole('heading', { name: 'Select a case' })).toBeTruthy();
    expect(screen.getByText('Pick a case from the list to see people, history, and notes.')).toBeTruthy();
    expect(screen.queryByRole('tablist')).toBeNull();
    expect(screen.queryByRole('group', { name: 'Open in Maxient' })).toBeNull();
  });

  it('shows the header: number, status, vendor buttons and type', () => {
    fakeBridge();
    renderPane(paneProps(makeCase({ caseNumber: '2025-0042', status: 'Closed - Renewed', type: 'ADA - Events' })));
    expect(screen.getByRole('heading', { level: 2, name: '2025-0042' })).toBeTruthy();
    // "Renewed" holds "new": the badge counts it as open.
    expect(screen.getByText('Closed - Renewed').className).toBe('badge badge-open');
    const group = screen.getByRole('group', { name: 'Open in Maxient' });
    expect(within(group).getAllByRole('button').map((b) => [b.textContent, b.title])).toEqual([
      ['Tasks', 'Open Tasks in Maxient'],
      ['Notes', 'Open Notes in Maxient'],
      ['EFC', 'Open EFC in Maxient'],
    ]);
    expect(screen.getByText('ADA - Events')).toBeTruthy();
  });

  it('hides the vendor buttons for an empty main file id', () => {
    renderPane(paneProps(makeCase({ mainFileId: '' })));
    expect(screen.queryByRole('group', { name: 'Open in Maxient' })).toBeNull();
  });

  it('opens the vendor link of the pressed section', async () => {
    const bridge = fakeBridge();
    renderPane(paneProps(makeCase({ mainFileId: 'F 01' })));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Tasks' })));
    expect(bridge.openExternalUrl).toHaveBeenCalledWith(`${VENDOR_ORIGIN}/v2/UpdateExistingCase.php?file_id=F+01#TASKS`);
  });

  it('shows the fixed text when the vendor link cannot be opened', async () => {
    fakeBridge({ openExternalUrl: vi.fn(async () => Promise.reject('Only http and https URLs can be opened.')) });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderPane(paneProps(makeCase()));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'EFC' })));
    expect(screen.getByRole('alert').textContent).toBe('Unable to open the Maxient report.');
    expect(logged).toHaveBeenCalled();
  });

  it('shows the counts of people, notes and history, each only above 0', () => {
    const people = [makeRow({ fileId: 'F02' }), makeRow({ fileId: 'F03' })];
    const { rerender } = renderPane(paneProps(makeCase()));
    expect(tabNames()).toEqual(['All', 'Overview', 'People1', 'Personal Notes', 'History']);
    rerender(
      paneProps(
        makeCase({ caseNumber: 'B', attachedPeople: people, attachedPeopleCount: 2, importedHistoryNotes: [makeNote({ msgId: 'm1' })] }),
        { notes: [note(1, 'one'), note(2, 'two'), note(3, 'three')] },
      ),
    );
    expect(tabNames()).toEqual(['All', 'Overview', 'People3', 'Personal Notes3', 'History1']);
  });

  it('marks the active tab and its panel for assistive technology', () => {
    renderPane(paneProps(makeCase()));
    const tab = screen.getByRole('tab', { name: 'All' });
    expect(screen.getByRole('tablist', { name: 'Detail view' })).toBeTruthy();
    expect([tab.id, tab.getAttribute('aria-controls'), tab.getAttribute('aria-selected'), tab.tabIndex, tab.className]).toEqual([
      'detail-tab-all',
      'detail-tabpanel-all',
      'true',
      0,
      'detailTab active',
    ]);
    expect(screen.getByRole('tab', { name: 'Overview' }).tabIndex).toBe(-1);
    const panel = screen.getByRole('tabpanel');
    expect([panel.id, panel.getAttribute('aria-labelledby'), panel.tabIndex]).toEqual(['detail-tabpanel-all', 'detail-tab-all', 0]);
  });

  it.each([
    ['notes', 'Personal Notes'],
    ['history', 'History'],
    ['bogus', 'All'],
    [null, 'All'],
  ])('opens on the stored tab %j as %s', (stored, label) => {
    if (stored !== null) window.localStorage.setItem(DETAIL_TAB_KEY, stored);
    renderPane(paneProps(makeCase()));
    expect(screen.getByRole('tab', { selected: true }).textContent).toMatch(new RegExp(`^${label}`));
  });

  it('moves between tabs with the arrow keys, Home and End', () => {
    renderPane(paneProps(makeCase()));
    const steps: Array<[string, string]> = [
      ['ArrowLeft', 'detail-tab-history'],
      ['ArrowRight', 'detail-tab-all'],
      ['ArrowRight', 'detail-tab-overview'],
      ['End', 'detail-tab-history'],
      ['Home', 'detail-tab-all'],
    ];
    for (const [key, id] of steps) {
      fireEvent.keyDown(screen.getByRole('tab', { selected: true }), { key });
      expect([screen.getByRole('tab', { selected: true }).id, document.activeElement?.id]).toEqual([id, id]);
    }
    expect(window.localStorage.getItem(DETAIL_TAB_KEY)).toBe('all');
  });

  it('stores a chosen tab and opens the next case on it', () => {
    const { rerender } = renderPane(paneProps(makeCase({ caseNumber: 'A' })));
    fireEvent.click(screen.getByRole('tab', { name: /^People/ }));
    expect(window.localStorage.getItem(DETAIL_TAB_KEY)).toBe('people');
    expect(screen.getByRole('tabpanel').id).toBe('detail-tabpanel-people');
    rerender(paneProps(makeCase({ caseNumber: 'B' })));
    expect(screen.getByRole('tab', { selected: true }).textContent).toMatch(/^People/);
  });

  it('collapses a section without rendering its region, and expands everything for the next case', () => {
    const { rerender } = renderPane(paneProps(makeCase({ caseNumber: 'A' })));
    const toggle = screen.getByRole('button', { name: /^Contacts/ });
    expect([toggle.getAttribute('aria-expanded'), toggle.getAttribute('aria-controls')]).toEqual(['true', 'section-contacts']);
    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(document.getElementById('section-contacts')).toBeNull();
    expect(document.getElementById('section-notes')).not.toBeNull();
    rerender(paneProps(makeCase({ caseNumber: 'B' })));
    expect(document.getElementById('section-contacts')).not.toBeNull();
    expect(screen.getByRole('button', { name: /^Contacts/ }).getAttribute('aria-expanded')).toBe('true');
  });

  it('shows the snapshot of the All tab', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 15, 10));
    renderPane(
      paneProps(
        makeCase({
          assignee: 'Jo Banks',
          mainFileId: 'F01',
          createdDate: '2025-03-05',
          attachedPeopleCount: 2,
          deadline: '2025-03-20',
          milestones: 'Hearing -- 2025-03-04 13:05\nFollow-up -- later',
          tags: 'a, b,,c',
          hasMissing01Main: true,
        }),
      ),
    );
    const panel = screen.getByRole('tabpanel');
    const text = panel.textContent ?? '';
    expect(text).toContain('AssigneeJo Banks');
    expect(text).toContain('FileF01');
    expect(text).toContain('OpenedMar 5, 202510d');
    expect(text).toContain('Parties3');
    const banner = panel.querySelector('.detailDeadlineBanner');
    expect([banner?.className, banner?.textContent]).toEqual(['detailDeadlineBanner detailDeadlineBanner--warn', 'Mar 20, 20255d left']);
    const times = [...panel.querySelectorAll('time')].map((t) => [t.getAttribute('datetime'), t.textContent]);
    expect(times).toEqual([['2025-03-04T13:05', '2025-03-04']]);
    expect(within(panel).getByText('1:05 PM')).toBeTruthy();
    expect(within(panel).getByText('Follow-up')).toBeTruthy();
    expect([...panel.querySelectorAll('.detailTag')].map((t) => t.textContent)).toEqual(['a', 'b', 'c']);
    expect(within(panel).getByText('No … 01 file present — using lowest file ID as main')).toBeTruthy();
  });

  it('shows no day count for a closed case and a muted deadline without day text', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 15, 10));
    renderPane(paneProps(makeCase({ status: 'Closed', createdDate: '2025-03-05', deadline: '2025-03-20' })));
    const panel = screen.getByRole('tabpanel');
    expect(panel.textContent).toContain('OpenedMar 5, 2025Parties');
    const banner = panel.querySelector('.detailDeadlineBanner');
    expect([banner?.className, banner?.textContent]).toEqual(['detailDeadlineBanner detailDeadlineBanner--muted', 'Mar 20, 2025']);
  });

  it('shows the overview with its people and row counts', () => {
    window.localStorage.setItem(DETAIL_TAB_KEY, 'overview');
    const main = makeRow({ fileId: 'F01' });
    renderPane(paneProps(makeCase({ assignee: 'Jo', createdDate: '2025-03-05', mainPerson: main, sourceRows: [main, main] })));
    const text = screen.getByRole('tabpanel').textContent;
    expect(text).toBe('AssigneeJoMain fileF01CreatedMar 5, 2025People1 (2 rows)');
  });

  it('lists the imported history notes with their meta line in local time', () => {
    window.localStorage.setItem(DETAIL_TAB_KEY, 'history');
    renderPane(
      paneProps(
        makeCase({
          importedHistoryNotes: [
            makeNote({ fileId: 'F01', personName: 'Pat Doe', subject: 'Intake', note: 'line one\nline two', authorName: 'Jo', category: 'Call', dateCreatedUtc: '2024-03-04 13:05:00', msgId: 'M9' }),
            makeNote({ fileId: 'F02', personName: 'Sam Roe', note: 'bare' }),
          ],
        }),
      ),
    );
    const items = screen.getByRole('tabpanel').querySelectorAll('.historyItem');
    // New York is five hours behind UTC in early March.
    expect(items[0]?.textContent?.replace(/\s/g, ' ')).toBe(
      'Pat DoeF01IntakeCategory CallAuthor JoCreated Mar 4, 2024, 8:05 AMMsg M9line one line two',
    );
    expect(items[1]?.querySelector('.historyMeta')).toBeNull();
    expect(items[1]?.textContent).toBe('Sam RoeF02bare');
  });

  it('shows the empty history text', () => {
    window.localStorage.setItem(DETAIL_TAB_KEY, 'history');
    renderPane(paneProps(makeCase()));
    expect(screen.getByText('No imported history notes.')).toBeTruthy();
  });
});
