import { useState } from 'react';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { MultiSelect } from './MultiSelect';

const optionsOf = (count: number) => Array.from({ length: count }, (_, index) => ({ value: `v${index}`, label: `Tag ${index}` }));

function Harness({ count, initial = [], onChange }: { count: number; initial?: string[]; onChange?: (values: string[]) => void }) {
  const [selected, setSelected] = useState(initial);
  return (
    <div>
      <p>outside</p>
      <MultiSelect
        ariaLabel="Filter by tag"
        summaryEmpty="Tags"
        pluralNoun="tags"
        options={optionsOf(count)}
        selected={selected}
        onChange={(values) => {
          onChange?.(values);
          setSelected(values);
        }}
      />
    </div>
  );
}

const trigger = () => screen.getByRole('button', { name: 'Filter by tag' });
const panel = () => screen.queryByRole('listbox', { name: 'Filter by tag' });

describe('MultiSelect', () => {
  it.each([
    [5, false],
    [6, true],
  ])('with %d options shows a search box: %s', (count, searchable) => {
    render(<Harness count={count} />);
    fireEvent.click(trigger());
    expect(screen.queryByRole('textbox', { name: 'Search tags' }) !== null).toBe(searchable);
  });

  it('marks the trigger and opens its panel with the listbox attributes', () => {
    render(<Harness count={3} initial={['v1']} />);
    expect(trigger().className).toBe('fms-trigger fms-trigger--active');
    expect(trigger().getAttribute('aria-haspopup')).toBe('listbox');
    expect(trigger().getAttribute('aria-controls')).toBeNull();
    expect(within(trigger()).getByText('1').className).toBe('fms-badge');
    fireEvent.click(trigger());
    expect(trigger().className).toBe('fms-trigger fms-trigger--active fms-trigger--open');
    expect(trigger().getAttribute('aria-expanded')).toBe('true');
    expect(trigger().getAttribute('aria-controls')).toBe('fms-panel-tags');
    expect(panel()?.id).toBe('fms-panel-tags');
    expect(panel()?.getAttribute('aria-multiselectable')).toBe('true');
  });

  it('offers "Select all" and "Clear" for a partial choice and "Clear all" for a full one', () => {
    const onChange = vi.fn();
    render(<Harness count={6} initial={['v4', 'v1']} onChange={onChange} />);
    expect(trigger().textContent).toContain('Tag 4, Tag 1');
    fireEvent.click(trigger());
    fireEvent.change(screen.getByRole('textbox', { name: 'Search tags' }), { target: { value: 'tag 5' } });
    // Select all chooses every option in option order, also those the search hides.
    fireEvent.click(screen.getByRole('button', { name: 'Select all' }));
    expect(onChange).toHaveBeenLastCalledWith(['v0', 'v1', 'v2', 'v3', 'v4', 'v5']);
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
    expect(trigger().textContent).toContain('6 tags');
    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    expect(onChange).toHaveBeenLastCalledWith([]);
    expect(trigger().textContent).toContain('Tags');
  });

  it('toggles options without closing, filters them and says when nothing matches', () => {
    const onChange = vi.fn();
    render(<Harness count={6} onChange={onChange} />);
    fireEvent.click(trigger());
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tag 3' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tag 0' }));
    expect(onChange).toHaveBeenLastCalledWith(['v3', 'v0']);
    expect(panel()).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: 'Tag 3' }).closest('label')?.className).toBe('fms-option fms-option--checked');
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(onChange).toHaveBeenLastCalledWith([]);
    const search = screen.getByRole('textbox', { name: 'Search tags' });
    expect(search.getAttribute('placeholder')).toBe('Search tags…');
    fireEvent.change(search, { target: { value: ' 2' } });
    expect(within(panel()!).getAllByRole('checkbox').map((box) => box.closest('label')?.textContent)).toEqual(['Tag 2']);
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('No matches')).toBeTruthy();
  });

  it('closes on a press outside and on Escape; each opening empties the search and focuses it', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
    render(<Harness count={6} />);
    fireEvent.click(trigger());
    await act(async () => {
      vi.advanceTimersToNextFrame();
    });
    const search = screen.getByRole('textbox', { name: 'Search tags' });
    expect(document.activeElement).toBe(search);
    fireEvent.change(search, { target: { value: 'tag' } });
    fireEvent.pointerDown(search);
    expect(panel()).toBeTruthy();
    fireEvent.pointerDown(screen.getByText('outside'));
    expect(panel()).toBeNull();
    fireEvent.click(trigger());
    expect((screen.getByRole('textbox', { name: 'Search tags' }) as HTMLInputElement).value).toBe('');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(panel()).toBeNull();
  });
});
