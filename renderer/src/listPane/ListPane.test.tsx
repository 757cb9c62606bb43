import { useRef, useState } from 'react';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { resizeElement, stallIdleTime } from '../../test/stubs';
import { makeCase, makeRow } from '../../test/caseFixture';
import { useCaseFilters, type ListTab } from '../cases';
import type { CaseSummary, Note } from '../types';
import { ListPane } from './ListPane';

vi.mock('../caseTable/CaseTable', async () => ({ CaseTable: (await import('../../test/paneProbes')).CaseTableProbe }));

interface HarnessProps {
  cases?: CaseSummary[];
  isLoadingCases?: boolean;
  allNotes?: Note[];
  allNotesLoading?: boolean;
  tab?: ListTab;
  onSelectCase?: (caseNumber: string) => void;
  sheetOpen?: boolean;
}

function Harness({ cases = [], isLoadingCases = false, allNotes = [], allNotesLoading = false, tab = 'cases', onSelectCase = () => undefined, sheetOpen = true }: HarnessProps) {
  const [activeListTab, setActiveListTab] = useState<ListTab>(tab);
  const [mobileFiltersOpen, setMobileFiltersOpen] = useState(sheetOpen);
  const searchInputRef = useRef<HTMLInputElement | null>(null);
  const filters = useCaseFilters({ cases, activeListTab, selectedCaseNumber: null });
  return (
    <ListPane
      {...filters}
      activeListTab={activeListTab}
      setActiveListTab={setActiveListTab}
      mobileFiltersOpen={mobileFiltersOpen}
      narrowLayout
      setMobileFiltersOpen={setMobileFiltersOpen}
      searchInputRef={searchInputRef}
      cases={cases}
      isLoadingCases={isLoadingCases}
      onLoadCases={() => undefined}
      selectedCaseNumber={null}
      onSelectCase={onSelectCase}
      allNotes={allNotes}
      allNotesLoading={allNotesLoading}
      caseNumberLookup={new Set(cases.map((item) => item.caseNumber))}
      detailViewMode="split"
      onDetailViewModeChange={() => undefined}
    />
  );
}

const openOld = makeCase({
  caseNumber: 'A-1',
  status: 'Open',
  type: 'ADA - Events',
  createdDate: '2001-01-01',
  mainPerson: makeRow({ fullName: 'Alice Archer' }),
});
const closed = makeCase({ caseNumber: 'B-2', status: 'Closed', type: 'Odd type', mainPerson: makeRow({ fullName: 'Bob Baker' }) });
const emptyStatus = makeCase({ caseNumber: 'C-3', status: '', type: '', mainPerson: makeRow({ fullName: 'Cy Cole' }) });
const summary = () => document.querySelector('.compactSummary');
const skeleton = () => screen.queryByRole('status', { name: 'Loading cases' });

describe('list pane', () => {
  it('shows the empty state without a summary or presets while nothing is loaded', () => {
    render(<Harness />);
    expect(screen.getByText('No cases loaded')).toBeTruthy();
    expect(document.querySelector('.emptyHint')?.textContent).toBe('Use / to search, j/k to navigate, 1/2 to switch tabs');
    expect(document.querySelectorAll('.emptyHint kbd')).toHaveLength(5);
    expect(summary()).toBeNull();
    expect(screen.queryByRole('tablist', { name: 'Case type presets' })).toBeNull();
    expect(screen.getByRole('tabpanel').id).toBe('list-tabpanel-cases');
  });

  it('during the first load shows the skeleton above the empty table', () => {
    render(<Harness isLoadingCases />);
    expect(skeleton()?.querySelectorAll('.skeletonRow')).toHaveLength(8);
    expect([...skeleton()!.querySelectorAll('.skeletonRow:first-child .skeletonBlock')].map((block) => block.className)).toEqual([
      'skeletonBlock skeletonBlock--sm',
      'skeletonBlock skeletonBlock--lg',
      'skeletonBlock skeletonBlock--md',
      'skeletonBlock skeletonBlock--badge',
    ]);
    expect(screen.queryByText('No cases loaded')).toBeNull();
    expect(screen.getByText('No cases match your filters.')).toBeTruthy();
  });

  it('counts open and overdue over all cases while the case count follows the filters', () => {
    render(<Harness cases={[openOld, closed, emptyStatus]} />);
    const texts = () => [...summary()!.querySelectorAll('span')].map((span) => span.textContent);
    expect(texts()).toEqual(['3 cases', '1 open', '1 overdue', '0 filters applied']);
    expect(screen.queryByRole('button', { name: 'Clear all' })).toBeNull();
    expect(screen.getByRole('tab', { name: /^Cases/ }).textContent).toBe('Cases3');

    fireEvent.change(screen.getByRole('searchbox', { name: 'Search cases' }), { target: { value: 'bob' } });
    expect(texts()).toEqual(['1 cases', '1 open', '1 overdue', '1 filters applied']);
    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    expect((screen.getByRole('searchbox', { name: 'Search cases' }) as HTMLInputElement).value).toBe('');
    expect(texts()[0]).toBe('3 cases');
  });

  it('narrows by the Overdue quick filter and by a preset tab', () => {
    render(<Harness cases={[openOld, closed, emptyStatus]} />);
    const overdue = screen.getByRole('button', { name: /^Overdue/ });
    expect(within(overdue).getByText('1').className).toBe('quickFilterCount');
    fireEvent.click(overdue);
    expect(overdue.className).toBe('quickFilter quickFilter--active quickFilter--danger');
    expect(within(screen.getByRole('listbox', { name: 'Case list' })).getAllByRole('option').map((row) => row.textContent)).toEqual(['A-1']);
    fireEvent.click(overdue);

    const presets = within(screen.getByRole('tablist', { name: 'Case type presets' })).getAllByRole('tab');
    expect(presets.map((tab) => tab.textContent)).toEqual(['All', 'ADA1', 'Other2']);
    fireEvent.click(presets[2]!);
    expect(presets[2]!.getAttribute('aria-selected')).toBe('true');
    expect(within(screen.getByRole('listbox', { name: 'Case list' })).getAllByRole('option').map((row) => row.textContent)).toEqual(['B-2', 'C-3']);
  });

  it('labels an empty status "-" in the sheet and sets the sheet\'s selects', () => {
    render(<Harness cases={[openOld, closed, emptyStatus]} sheetOpen={false} />);
    expect(document.querySelector('.mobileFilterSheet')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Filters' }));
    expect(document.querySelector('.filters')?.className).toBe('filters filters--expanded');
    fireEvent.click(screen.getByRole('button', { name: 'Filter by case status' }));
    expect(screen.getAllByRole('checkbox').map((box) => box.closest('label')?.textContent)).toEqual(['-', 'Closed', 'Open']);
    fireEvent.change(screen.getByLabelText('Deadline'), { target: { value: 'no-deadline' } });
    expect((screen.getByLabelText('Deadline') as HTMLSelectElement).value).toBe('no-deadline');
    expect(summary()?.textContent).toContain('1 filters applied');
    expect(document.querySelector('.mobileFilterBadge')).toBeTruthy();
  });

  it('offers in the sheet the statuses of the list just loaded before idle time came', () => {
    stallIdleTime();
    const { rerender } = render(<Harness cases={[openOld, closed]} />);
    rerender(<Harness cases={[emptyStatus, makeCase({ caseNumber: 'D-4', status: 'Reopened' })]} />);
    fireEvent.click(screen.getByRole('button', { name: 'Filter by case status' }));
    expect(screen.getAllByRole('checkbox').map((box) => box.closest('label')?.textContent)).toEqual(['-', 'Reopened']);
  });

  it.each([
    ['Created', 'mobileCreatedFilter', ['All created dates', '6+ months', '12+ months'], 'twelve-months'],
    ['Deadline', 'mobileDeadlineFilter', ['All deadlines', 'Due soon (14d)', 'Past due', 'No deadline'], 'upcoming'],
  ])('the sheet\'s %s select lists its choices and sets its filter', (label, id, choices, value) => {
    render(<Harness cases={[openOld, closed]} />);
    const select = screen.getByLabelText(label) as HTMLSelectElement;
    expect(select.id).toBe(id);
    expect([...select.options].map((option) => option.textContent)).toEqual(choices);
    fireEvent.change(select, { target: { value } });
    expect(select.value).toBe(value);
    expect(summary()?.textContent).toContain('1 filters applied');
  });

  it('lists every note, marks those of unloaded cases, and opens a loaded one on the cases list', () => {
    const onSelectCase = vi.fn();
    const notes: Note[] = [
      { id: 2, caseNumber: 'GONE-1', noteBody: 'orphan\nsecond line', createdAt: '2025-03-05T15:00:00+00:00' },
      { id: 1, caseNumber: 'A-1', noteBody: 'kept', createdAt: '2025-03-04T15:00:00+00:00' },
    ];
    render(<Harness cases={[openOld]} allNotes={notes} tab="notes" onSelectCase={onSelectCase} />);
    expect(screen.getByText('Every locally saved note, including orphaned cases.')).toBeTruthy();
    expect(summary()).toBeNull();
    const rows = within(document.getElementById('list-tabpanel-notes')!).getAllByRole('listitem');
    expect(rows.map((row) => row.querySelector('.allNoteRowMeta')?.textContent)).toEqual([
      'GONE-1Mar 5, 2025Not in current CSV',
      'A-1Mar 4, 2025',
    ]);
    fireEvent.click(rows[0]!);
    expect(onSelectCase).toHaveBeenLastCalledWith('GONE-1');
    expect(screen.getByRole('tab', { name: /Personal Notes/ }).getAttribute('aria-selected')).toBe('true');
    fireEvent.click(rows[1]!);
    expect(onSelectCase).toHaveBeenLastCalledWith('A-1');
    expect(screen.getByRole('tab', { name: /^Cases/ }).getAttribute('aria-selected')).toBe('true');
  });

  it.each([
    [true, [], 'Loading notes...'],
    [false, [], 'No saved notes yet.'],
  ])('the notes list while loading=%s with no notes reads %s', (allNotesLoading, allNotes, text) => {
    render(<Harness tab="notes" allNotes={allNotes} allNotesLoading={allNotesLoading} isLoadingCases />);
    expect(screen.getByText(text)).toBeTruthy();
    expect(skeleton()).toBeTruthy();
  });

  it('follows its own width with the size classes that its styles key on', () => {
    const { container } = render(<Harness cases={[openOld, closed]} />);
    const pane = container.querySelector('.listPane')!;
    expect(pane.className).toBe('listPane');
    act(() => resizeElement(pane, 600));
    expect(pane.className).toBe('listPane listPane--narrow');
    act(() => resizeElement(pane, 500));
    expect(pane.className).toBe('listPane listPane--narrow listPane--compact');
    act(() => resizeElement(pane, 760));
    expect(pane.className).toBe('listPane');
  });
});
