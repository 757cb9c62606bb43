import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_FILTERS, type CaseFilterState } from '../cases';
import type { HeaderFilterId } from './columns';
import { HeaderFilterMenu } from './HeaderFilterMenu';

const OPTIONS = { assignees: ['', 'Kim', 'Lee'], statuses: ['Open'], types: ['ADA - Events'], tags: ['A'] };

function Menu({ filterId, onClose }: { filterId: HeaderFilterId; onClose: () => void }) {
  const [filters, setFilters] = useState<CaseFilterState>(DEFAULT_FILTERS);
  return (
    <>
      <output data-testid="state">{JSON.stringify(filters)}</output>
      <HeaderFilterMenu
        filterId={filterId}
        filters={filters}
        filterOptions={OPTIONS}
        onFilterChange={(partial) => setFilters((previous) => ({ ...previous, ...partial }))}
        onClose={onClose}
        portal
        style={{ position: 'fixed', top: 10, left: 20, width: 240 }}
      />
    </>
  );
}

const state = () => JSON.parse(screen.getByTestId('state').textContent ?? '{}') as CaseFilterState;

describe('HeaderFilterMenu', () => {
  it('lists the options with "-" for the empty text and keeps open while Ctrl is held', () => {
    const onClose = vi.fn();
    render(<Menu filterId="assignee" onClose={onClose} />);
    const group = screen.getByRole('group', { name: 'Assignee filter' });
    expect(group.id).toBe('filter-panel-assignee');
    expect(group.className).toBe('headerFilterMenu headerFilterMenu--portal');
    expect(screen.getAllByRole('checkbox').map((box) => box.parentElement?.textContent)).toEqual(['-', 'Kim', 'Lee']);
    expect(screen.queryByRole('button', { name: 'Clear assignee' })).toBeNull();

    fireEvent.click(screen.getByRole('checkbox', { name: 'Lee' }), { ctrlKey: true });
    fireEvent.click(screen.getByRole('checkbox', { name: '-' }), { metaKey: true });
    expect(onClose).not.toHaveBeenCalled();
    expect(state().assignees).toEqual(['Lee', '']);
    expect((screen.getByRole('checkbox', { name: 'Lee' }) as HTMLInputElement).checked).toBe(true);

    fireEvent.click(screen.getByRole('checkbox', { name: 'Lee' }));
    expect(state().assignees).toEqual(['']);
    expect(onClose).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: 'Clear assignee' }));
    expect(state().assignees).toEqual([]);
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('button', { name: 'Clear assignee' })).toBeNull();
  });

  it.each([
    ['deadline', 'Deadline filter', ['All deadlines', 'Due soon', 'Past due', 'No deadline'], 'Due soon', { deadline: 'upcoming' }],
    ['created', 'Created date filter', ['All created dates', '6+ months', '12+ months'], '12+ months', { createdAge: 'twelve-months' }],
  ] as const)('offers the %s choices as radios and closes on a choice', (filterId, label, choices, pick, expected) => {
    const onClose = vi.fn();
    render(<Menu filterId={filterId} onClose={onClose} />);
    const group = screen.getByRole('radiogroup', { name: label });
    const radios = screen.getAllByRole('radio');
    expect(radios.map((radio) => radio.textContent)).toEqual(choices);
    expect(radios[0]?.getAttribute('aria-checked')).toBe('true');
    expect(radios[0]?.className).toBe('headerFilterChoice active');
    fireEvent.click(screen.getByRole('radio', { name: pick }));
    expect(state()).toMatchObject(expected);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(group.contains(screen.getByRole('radio', { name: pick }))).toBe(true);
    expect(screen.getByRole('radio', { name: pick }).getAttribute('aria-checked')).toBe('true');
  });

  it.each([
    ['status', 'Status filter', 'Clear status', { statuses: ['Open'] }],
    ['type', 'Type filter', 'Clear type', { types: ['ADA - Events'] }],
    ['tags', 'Tags filter', 'Clear tags', { tags: ['A'] }],
  ] as const)('the %s menu lists its options, edits its key and names its clear button', (filterId, label, clear, expected) => {
    render(<Menu filterId={filterId} onClose={() => {}} />);
    expect(screen.getByRole('group', { name: label })).toBeTruthy();
    fireEvent.click(screen.getAllByRole('checkbox')[0]!);
    expect(state()).toEqual({ ...DEFAULT_FILTERS, ...expected });
    expect(screen.getByRole('button', { name: clear }).className).toBe('headerFilterClear');
  });
});
