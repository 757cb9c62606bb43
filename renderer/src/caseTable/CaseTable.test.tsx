import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCaseFilters } from '../cases';
import { makeCase, makeRow } from '../../test/caseFixture';
import { freezeClock } from '../../test/clock';
import { resizeElement, stallIdleTime } from '../../test/stubs';
import type { CaseSummary } from '../types';
import { CaseTable } from './CaseTable';
import { COLUMN_ORDER_KEY } from './columnOrder';
import { COLUMN_VISIBILITY_KEY } from './columnVisibility';

// jsdom lays nothing out: the list gets a height and every row the estimated one.
const LAYOUT_PROPERTIES = ['clientHeight', 'offsetHeight', 'scrollHeight'] as const;
const originalLayout = LAYOUT_PROPERTIES.map((name) => [name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name)] as const);
const originalScrollTo = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTo');

function restoreLayout() {
  for (const [name, descriptor] of originalLayout) {
    if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
  if (originalScrollTo) Object.defineProperty(Element.prototype, 'scrollTo', originalScrollTo);
  else delete (Element.prototype as unknown as Record<string, unknown>).scrollTo;
}

// The list's height; a test may change it and tell the list's observers with `resizeElement`.
let listHeight = 380;

function giveLayout() {
  listHeight = 380;
  Object.defineProperty(HTMLElement.prototype, 'clientHeight', {
    configurable: true,
    get(this: HTMLElement) {
      return this.classList.contains('caseList') ? listHeight : 0;
    },
  });
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', {
    configurable: true,
    get(this: HTMLElement) {
      return this.classList.contains('caseRow') ? 38 : 0;
    },
  });
  Object.defineProperty(HTMLElement.prototype, 'scrollHeight', {
    configurable: true,
    get(this: HTMLElement) {
      const inner = this.classList.contains('caseList') ? (this.firstElementChild as HTMLElement | null) : null;
      return inner ? Number.parseFloat(inner.style.height) || 0 : 0;
    },
  });
  Element.prototype.scrollTo = function scrollTo(this: Element, options?: ScrollToOptions | number) {
    if (typeof options === 'object' && options.top !== undefined) this.scrollTop = options.top;
    this.dispatchEvent(new Event('scroll'));
  } as Element['scrollTo'];
}

const person = (fullName: string) => makeRow({ fullName });
const CASES: CaseSummary[] = [
  makeCase({ caseNumber: 'C1', mainPerson: person('Ada'), assignee: 'Lee', type: 'ADA - Events', createdDate: '2025-01-10', deadline: '2025-04-01', tags: 'Title IX | Appeal; Online' }),
  makeCase({ caseNumber: 'C2', mainPerson: person('Bo'), assignee: 'Kim', type: 'QVRA - Queries', createdDate: '2024-12-01', deadline: '' }),
  makeCase({ caseNumber: 'C3', mainPerson: person('Cy'), assignee: '', type: 'ADA - Events', createdDate: 'unknown', deadline: '2025-03-20' }),
  makeCase({ caseNumber: 'C4', mainPerson: person('Di'), assignee: 'Lee', type: 'QVRA - Queries', createdDate: '2025-02-20', deadline: '', milestones: 'none yet' }),
];

function Harness({ cases = CASES, initialSelection = null }: { cases?: CaseSummary[]; initialSelection?: string | null }) {
  const [selected, setSelected] = useState<string | null>(initialSelection);
  const [shown, setShown] = useState(true);
  const result = useCaseFilters({ cases, activeListTab: 'cases', selectedCaseNumber: selected });
  return (
    <>
      <output data-testid="selected">{selected ?? ''}</output>
      <button type="button" onClick={() => setShown((value) => !value)}>
        remount
      </button>
      <button type="button" onClick={() => result.updateFilters({ typePreset: 'ADA' })}>
        preset
      </button>
      <button type="button" data-testid="outside">
        outside
      </button>
      {shown && (
        <CaseTable
          data={result.tableCases}
          selectedCaseNumber={selected}
          onSelectCase={setSelected}
          emptyMessage="No cases match your filters."
          filters={result.filters}
          filterOptions={result.filterOptions}
          onFilterChange={result.updateFilters}
        />
      )}
    </>
  );
}

const headers = () => screen.getAllByRole('columnheader').map((cell) => cell.querySelector('.listHeaderSort')?.firstChild?.textContent);
const rowNumbers = () => screen.queryAllByRole('option').map((row) => row.getAttribute('data-case'));
const selected = () => screen.getByTestId('selected').textContent;
const openPicker = () => fireEvent.click(screen.getByRole('button', { name: /Columns/ }));
const pickerRows = () => [...document.querySelectorAll('.columnPickerOptionRow')] as HTMLElement[];
const pickerRow = (label: string) => pickerRows().find((row) => row.textContent === label) as HTMLElement;

function dropOn(target: HTMLElement, text: string) {
  const data = { getData: () => text, setData: () => {}, dropEffect: 'none', effectAllowed: 'all' };
  fireEvent.dragOver(target, { dataTransfer: data });
  fireEvent.drop(target, { dataTransfer: data });
}

beforeEach(() => {
  freezeClock(2025, 2, 15);
  giveLayout();
});
afterEach(restoreLayout);

describe('CaseTable', () => {
  it('shows the seven default columns, sorted by created date descending', () => {
    render(<Harness />);
    expect(headers()).toEqual(['Case #', 'Person', 'Assignee', 'Type', 'Status', 'Created', 'Deadline']);
    expect(screen.getByRole('columnheader', { name: /Created/ }).getAttribute('aria-sort')).toBe('descending');
    // The unreadable created date sorts as the oldest.
    expect(rowNumbers()).toEqual(['C4', 'C1', 'C2', 'C3']);
    const row = screen.getAllByRole('option')[0]!;
    expect(row.id).toBe('case-row-C4');
    expect(row.getAttribute('data-index')).toBe('0');
    expect(row.children).toHaveLength(7);
    expect(within(row).getByText('Di').parentElement?.className).toBe('colPerson');
  });

  it('sorts Deadline ascending with the cases without a deadline first', () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Deadline' }));
    expect(screen.getByRole('columnheader', { name: /Deadline/ }).getAttribute('aria-sort')).toBe('ascending');
    expect(rowNumbers().slice(2)).toEqual(['C3', 'C1']);
    expect(rowNumbers().slice(0, 2).sort()).toEqual(['C2', 'C4']);
    expect(screen.getByRole('button', { name: 'Deadline' }).querySelector('.listHeaderSortIcon')?.textContent).toBe('↑');
  });

  it('walks the selection with the arrow keys and j/k, staying at both ends', () => {
    render(<Harness />);
    const list = screen.getByRole('listbox', { name: 'Case list' });
    const rowOf = (number: string) => document.getElementById(`case-row-${number}`) as HTMLElement;
    fireEvent.keyDown(rowOf('C1'), { key: 'j' });
    expect(selected()).toBe('C4');
    expect(list.getAttribute('aria-activedescendant')).toBe('case-row-C4');
    fireEvent.keyDown(rowOf('C4'), { key: 'ArrowUp' });
    expect(selected()).toBe('C4');
    fireEvent.keyDown(rowOf('C4'), { key: 'ArrowDown' });
    fireEvent.keyDown(rowOf('C1'), { key: 'j' });
    fireEvent.keyDown(rowOf('C2'), { key: 'j' });
    fireEvent.keyDown(rowOf('C3'), { key: 'ArrowDown' });
    expect(selected()).toBe('C3');
    fireEvent.keyDown(rowOf('C3'), { key: 'k' });
    expect(selected()).toBe('C2');
    expect(rowOf('C2').tabIndex).toBe(0);
    expect(rowOf('C3').tabIndex).toBe(-1);
    fireEvent.click(rowOf('C1'));
    expect(selected()).toBe('C1');
  });

  it('filters through a header menu in a portal, shows the dot and closes on Escape and outside presses', () => {
    render(<Harness />);
    const button = screen.getByRole('button', { name: 'Filter Assignee' });
    fireEvent.click(button);
    const menu = screen.getByRole('group', { name: 'Assignee filter' });
    expect(menu.parentElement).toBe(document.body);
    expect(menu.style.position).toBe('fixed');
    expect(button.getAttribute('aria-controls')).toBe('filter-panel-assignee');
    fireEvent.click(within(menu).getByRole('checkbox', { name: 'Lee' }));
    expect(rowNumbers()).toEqual(['C4', 'C1']);
    expect(screen.queryByRole('group', { name: 'Assignee filter' })).toBeNull();
    expect(button.className).toBe('listHeaderFilter listHeaderFilter--active');
    expect(button.querySelector('.listHeaderFilterDot')).not.toBeNull();

    fireEvent.click(button);
    fireEvent.pointerDown(screen.getByRole('group', { name: 'Assignee filter' }));
    expect(screen.getByRole('group', { name: 'Assignee filter' })).toBeTruthy();
    fireEvent.pointerDown(screen.getByTestId('outside'));
    expect(screen.queryByRole('group', { name: 'Assignee filter' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Filter Deadline' }));
    expect(screen.getByRole('radiogroup', { name: 'Deadline filter' })).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('radiogroup')).toBeNull();
  });

  it('shows the Deadline dot after "Due soon" and removes it with "All deadlines"', () => {
    render(<Harness />);
    const button = () => screen.getByRole('button', { name: 'Filter Deadline' });
    fireEvent.click(button());
    fireEvent.click(screen.getByRole('radio', { name: 'Due soon' }));
    expect(screen.queryByRole('radiogroup')).toBeNull();
    expect(button().querySelector('.listHeaderFilterDot')).not.toBeNull();
    // 20 March is within 14 days of 15 March; 1 April is not.
    expect(rowNumbers()).toEqual(['C3']);
    fireEvent.click(button());
    fireEvent.click(screen.getByRole('radio', { name: 'All deadlines' }));
    expect(button().querySelector('.listHeaderFilterDot')).toBeNull();
    expect(rowNumbers()).toHaveLength(4);
  });

  it('keeps the filter and the created sort of a hidden column in force', () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Filter Deadline' }));
    fireEvent.click(screen.getByRole('radio', { name: 'No deadline' }));
    expect(screen.getByRole('button', { name: 'Filter Deadline' }).querySelector('.listHeaderFilterDot')).not.toBeNull();
    expect(rowNumbers()).toEqual(['C4', 'C2']);
    openPicker();
    fireEvent.click(within(pickerRow('Deadline')).getByRole('checkbox'));
    fireEvent.click(within(pickerRow('Created')).getByRole('checkbox'));
    expect(headers()).not.toContain('Deadline');
    expect(rowNumbers()).toEqual(['C4', 'C2']);
  });

  it('narrows by a tag option that holds " | " to the case it came from', () => {
    render(<Harness />);
    openPicker();
    fireEvent.click(within(pickerRow('Tags')).getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Filter Tags' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Title IX | Appeal' }));
    expect(rowNumbers()).toEqual(['C1']);
    const tagCell = document.querySelector('.tagCell') as HTMLElement;
    expect(tagCell.title).toBe('Title IX, Appeal, Online');
  });

  it('lists 21 columns in the picker with the locked case number first and counts the shown ones', () => {
    render(<Harness />);
    openPicker();
    const dialog = screen.getByRole('dialog', { name: 'Table columns' });
    expect(pickerRows()).toHaveLength(21);
    const first = pickerRows()[0]!;
    expect(first.className).toBe('columnPickerOptionRow columnPickerOptionRow--locked');
    expect(first.querySelector('.columnPickerDragHandle')).toBeNull();
    expect(first.querySelector('.columnPickerDragSpacer')).not.toBeNull();
    const lockedBox = within(first).getByRole('checkbox') as HTMLInputElement;
    expect([lockedBox.checked, lockedBox.disabled]).toEqual([true, true]);
    expect(dialog.querySelector('.columnPickerCount')).toBeNull();
    const count = () => document.querySelector('.columnPickerCount')?.textContent;
    expect(count()).toBe('6');
    for (const label of ['Person', 'Assignee', 'Type', 'Status', 'Created', 'Deadline']) {
      fireEvent.click(within(pickerRow(label)).getByRole('checkbox'));
    }
    expect(count()).toBe('0');
    expect(headers()).toEqual(['Case #']);
  });

  it('reorders by dropping a handle on a row, stores the arrangement and resets it', () => {
    render(<Harness />);
    openPicker();
    expect(screen.getByRole('button', { name: 'Reorder Deadline column' }).getAttribute('draggable')).toBe('true');
    dropOn(pickerRow('Person'), 'deadline');
    expect(headers().slice(0, 3)).toEqual(['Case #', 'Deadline', 'Person']);
    dropOn(pickerRow('Person'), ' person ');
    dropOn(pickerRow('Assignee'), 'person');
    dropOn(pickerRow('Type'), 'nonsense');
    dropOn(pickerRow('Type'), '   ');
    expect(headers().slice(0, 3)).toEqual(['Case #', 'Deadline', 'Person']);
    dropOn(pickerRow('Case #'), 'status');
    expect(headers().slice(0, 3)).toEqual(['Case #', 'Status', 'Deadline']);
    expect(pickerRows().map((row) => row.textContent).slice(0, 3)).toEqual(['Case #', 'Status', 'Deadline']);
    expect(JSON.parse(window.localStorage.getItem(COLUMN_ORDER_KEY) ?? '[]').slice(0, 3)).toEqual(['caseNumber', 'status', 'deadline']);
    fireEvent.click(within(pickerRow('Email')).getByRole('checkbox'));
    expect(JSON.parse(window.localStorage.getItem(COLUMN_VISIBILITY_KEY) ?? '{}').email).toBe(true);

    // A new table reads the stored arrangement.
    fireEvent.click(screen.getByRole('button', { name: 'remount' }));
    fireEvent.click(screen.getByRole('button', { name: 'remount' }));
    expect(headers()).toEqual(['Case #', 'Status', 'Deadline', 'Person', 'Assignee', 'Type', 'Created', 'Email']);

    fireEvent.click(screen.getByRole('button', { name: 'Filter Assignee' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Lee' }));
    fireEvent.click(screen.getByRole('button', { name: 'Deadline' }));
    openPicker();
    fireEvent.click(screen.getByRole('button', { name: 'Reset columns' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(headers()).toEqual(['Case #', 'Person', 'Assignee', 'Type', 'Status', 'Created', 'Deadline']);
    expect(screen.getByRole('columnheader', { name: /Deadline/ }).getAttribute('aria-sort')).toBe('ascending');
    expect(rowNumbers()).toEqual(['C4', 'C1']);
  });

  it('marks the row dragged over and clears the mark when the drag ends anywhere', () => {
    render(<Harness />);
    openPicker();
    const data = { getData: () => 'type', setData: () => {}, dropEffect: 'none', effectAllowed: 'all' };
    fireEvent.dragStart(screen.getByRole('button', { name: 'Reorder Type column' }), { dataTransfer: data });
    expect(data.effectAllowed).toBe('move');
    fireEvent.dragOver(pickerRow('Person'), { dataTransfer: data });
    expect(pickerRow('Person').classList.contains('columnPickerOptionRow--dropTarget')).toBe(true);
    fireEvent.dragEnd(document);
    expect(pickerRow('Person').classList.contains('columnPickerOptionRow--dropTarget')).toBe(false);
  });

  it('offers the options of the list just loaded before idle time came, and filters by them', () => {
    stallIdleTime();
    const { rerender } = render(<Harness />);
    const reloaded = [
      makeCase({ caseNumber: 'R1', assignee: 'Noor', createdDate: '2025-01-02' }),
      makeCase({ caseNumber: 'R2', assignee: 'Lee', createdDate: '2025-01-01' }),
    ];
    rerender(<Harness cases={reloaded} />);
    fireEvent.click(screen.getByRole('button', { name: 'Filter Assignee' }));
    const menu = screen.getByRole('group', { name: 'Assignee filter' });
    expect(within(menu).getAllByRole('checkbox').map((box) => box.closest('label')?.textContent)).toEqual(['Lee', 'Noor']);
    fireEvent.click(within(menu).getByRole('checkbox', { name: 'Noor' }));
    expect(rowNumbers()).toEqual(['R1']);
  });

  it.each([
    ['a header filter is chosen after the clock moved', false],
    ['the day changes while the window is open', true],
  ])('orders by the deadlines of the day when %s', (_name, waitForDays) => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date(2025, 2, 15, 10, 30));
    // On 15 March M's next milestone is 16 March; from 17 March on it is 1 June.
    const cases = [
      makeCase({ caseNumber: 'M', assignee: 'Lee', createdDate: '2025-01-05', milestones: 'Intake -- 2025-03-16\nHearing -- 2025-06-01' }),
      makeCase({ caseNumber: 'B', assignee: 'Lee', createdDate: '2025-01-04', deadline: '2025-04-01' }),
      makeCase({ caseNumber: 'X', assignee: 'Kim', createdDate: '2025-01-03', deadline: '2025-03-18' }),
    ];
    render(<Harness cases={cases} />);
    fireEvent.click(screen.getByRole('button', { name: 'Deadline' }));
    expect(rowNumbers()).toEqual(['M', 'X', 'B']);
    const chooseLee = () => {
      fireEvent.click(screen.getByRole('button', { name: 'Filter Assignee' }));
      fireEvent.click(screen.getByRole('checkbox', { name: 'Lee' }));
    };
    if (waitForDays) {
      chooseLee();
      expect(rowNumbers()).toEqual(['M', 'B']);
      act(() => {
        vi.advanceTimersByTime(2 * 86_400_000);
      });
    } else {
      vi.setSystemTime(new Date(2025, 2, 17, 10, 30));
      chooseLee();
    }
    expect(rowNumbers()).toEqual(['B', 'M']);
    const deadlineOf = (number: string) => document.getElementById(`case-row-${number}`)?.querySelector('.colDeadline')?.textContent;
    expect(deadlineOf('M')).toContain('Jun 1, 2025');
  });

  it('shows the empty message in place of the rows', () => {
    render(<Harness cases={[]} />);
    expect(screen.getByText('No cases match your filters.').closest('.noResults')).not.toBeNull();
    expect(headers()).toHaveLength(7);
  });

  it('scrolls to the top when the preset changes, but keeps a selected row in view otherwise', async () => {
    const many = Array.from({ length: 60 }, (_, index) =>
      makeCase({ caseNumber: `N${String(index).padStart(2, '0')}`, type: 'ADA - Events', createdDate: `2025-01-${String((index % 28) + 1).padStart(2, '0')}` }),
    );
    render(<Harness cases={many} />);
    const list = screen.getByRole('listbox');
    const last = screen.getAllByRole('option').at(-1)!;
    act(() => {
      fireEvent.click(last);
    });
    // Walking down past the rendered rows scrolls the list along.
    for (let step = 0; step < 20; step += 1) {
      const current = await waitFor(() => {
        const row = document.getElementById(`case-row-${selected()}`);
        if (!row) throw new Error(`row ${selected()} is not rendered`);
        return row;
      });
      fireEvent.keyDown(current, { key: 'ArrowDown' });
    }
    await waitFor(() => expect(document.getElementById(`case-row-${selected()}`)).not.toBeNull());
    expect(selected()).toBe('N37');
    expect(list.scrollTop).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('button', { name: 'preset' }));
    expect(list.scrollTop).toBe(0);
    expect(selected()).toBe('N37');
  });

  it('shows the selected row again when the list grows after the rows came, until the user scrolls it', () => {
    // While the loading skeleton stands above the table, the list is a few pixels high.
    listHeight = 5;
    const many = Array.from({ length: 60 }, (_, index) =>
      makeCase({ caseNumber: `M${String(index).padStart(3, '0')}`, createdDate: '2025-01-01' }),
    );
    // The table is there before the rows, as during the first load.
    const { rerender } = render(<Harness cases={[]} initialSelection="M030" />);
    rerender(<Harness cases={many} initialSelection="M030" />);
    const list = screen.getByRole('listbox');
    const grow = (height: number) =>
      act(() => {
        listHeight = height;
        resizeElement(list, 700);
      });
    const rowInView = () => 30 * 38 >= list.scrollTop && 31 * 38 <= list.scrollTop + listHeight;
    grow(380);
    expect(rowInView()).toBe(true);
    grow(120);
    expect(rowInView()).toBe(true);

    fireEvent.wheel(list);
    act(() => {
      list.scrollTop = 0;
      fireEvent.scroll(list);
    });
    grow(380);
    expect(list.scrollTop).toBe(0);
  });

  it('keeps the same row elements while the list scrolls in mid-list, each row at its own place', () => {
    const many = Array.from({ length: 300 }, (_, index) =>
      makeCase({ caseNumber: `M${String(index).padStart(3, '0')}`, createdDate: '2025-01-01' }),
    );
    render(<Harness cases={many} />);
    const list = screen.getByRole('listbox');
    const rowsNow = () => [...document.querySelectorAll<HTMLElement>('.caseRow')];
    const scrollTo = (top: number) =>
      act(() => {
        list.scrollTop = top;
        fireEvent.scroll(list);
      });
    scrollTo(40 * 38);
    const first = rowsNow();
    // Scroll positions on a row boundary and between two rows show one row more or less.
    for (const top of [44 * 38 + 7, 50 * 38, 55 * 38 + 30, 61 * 38, 66 * 38 + 19, 70 * 38]) {
      scrollTo(top);
      const rows = rowsNow();
      expect(rows.length).toBe(first.length);
      expect(rows.every((row, place) => row === first[place])).toBe(true);
      const placed = rows.map((row, place) => place * 38 + Number(/-?\d+/.exec(row.style.transform)?.[0]));
      expect(placed).toEqual(rows.map((row) => Number(row.dataset.index) * 38));
      const indexes = rows.map((row) => Number(row.dataset.index));
      const inView = Math.floor(top / 38);
      expect(Math.min(...indexes)).toBeLessThanOrEqual(inView);
      expect(Math.max(...indexes)).toBeGreaterThanOrEqual(inView + 10);
    }
  });

  it('places the rows 38 px apart, 48 px in the narrow layout, without measuring them', async () => {
    render(<Harness />);
    const inner = () => document.querySelector('.caseListInner') as HTMLElement;
    expect(inner().style.height).toBe(`${4 * 38}px`);
    document.documentElement.classList.add('narrowLayout');
    try {
      await waitFor(() => expect(inner().style.height).toBe(`${4 * 48}px`));
      const shifts = [...document.querySelectorAll<HTMLElement>('.caseRow')]
        .sort((a, b) => Number(a.dataset.index) - Number(b.dataset.index))
        .map((row, place) => Number(row.dataset.index) * 48 - place * 48 - Number(/-?\d+/.exec(row.style.transform)?.[0]));
      expect(shifts).toEqual([0, 0, 0, 0]);
    } finally {
      document.documentElement.classList.remove('narrowLayout');
    }
  });
});
