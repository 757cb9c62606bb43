import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { makeCase } from '../../test/caseFixture';
import { fakeBridge, note, paneProps, renderPane } from '../../test/renderDetailPane';
import type { Note } from '../types';
import { DETAIL_TAB_KEY } from './useStoredTab';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const textArea = () => screen.getByRole('textbox', { name: 'Add a note' }) as HTMLTextAreaElement;
const saveButton = () => screen.getByRole('button', { name: /^(Save note|Saving…)$/ }) as HTMLButtonElement;
const type = (text: string) => fireEvent.change(textArea(), { target: { value: text } });

function openNotesTab(overrides: Parameters<typeof paneProps>[1] = {}) {
  window.localStorage.setItem(DETAIL_TAB_KEY, 'notes');
  const props = paneProps(makeCase({ caseNumber: 'C-7' }), overrides);
  return { props, ...renderPane(props) };
}

describe('note composer', () => {
  it('keeps the button disabled for blank text, and submitting it calls nothing', () => {
    const bridge = fakeBridge();
    openNotesTab();
    expect(textArea().placeholder).toBe('Add a note about this case…');
    expect(textArea().rows).toBe(3);
    type('  \n\t\n ');
    expect(saveButton().disabled).toBe(true);
    fireEvent.submit(textArea().form!);
    expect(bridge.addNote).not.toHaveBeenCalled();
  });

  it('saves the trimmed text, reads "Saving…" meanwhile and hands the stored note on', async () => {
    const answer = deferred<Note>();
    const bridge = fakeBridge({ addNote: vi.fn(() => answer.promise) });
    const { props } = openNotesTab();
    type('\n\n  first line\nsecond line  \n');
    fireEvent.click(saveButton());
    expect(bridge.addNote).toHaveBeenCalledWith('C-7', 'first line\nsecond line');
    expect([saveButton().textContent, saveButton().disabled, textArea().disabled]).toEqual(['Saving…', true, false]);
    const stored = note(9, 'first line\nsecond line');
    await act(async () => answer.resolve(stored));
    expect(props.onNoteSaved).toHaveBeenCalledWith(stored);
    expect([textArea().value, saveButton().textContent]).toEqual(['', 'Save note']);
  });

  it('keeps what was typed while the save ran', async () => {
    const answer = deferred<Note>();
    fakeBridge({ addNote: vi.fn(() => answer.promise) });
    openNotesTab();
    type('saved part');
    fireEvent.click(saveButton());
    type('saved part, and more typed meanwhile');
    await act(async () => answer.resolve(note(1, 'saved part')));
    expect(textArea().value).toBe('saved part, and more typed meanwhile');
  });

  it.each([
    ['a command failure text', 'Unable to add note.', 'Unable to save note.'],
    ['an error object', new Error('bridge broke'), 'bridge broke'],
  ])('shows the inline error for %s and keeps the text', async (_what, failure, shown) => {
    fakeBridge({ addNote: vi.fn(async () => Promise.reject(failure)) });
    const { props } = openNotesTab();
    type('keep me');
    await act(async () => fireEvent.click(saveButton()));
    const error = screen.getByRole('alert');
    expect([error.id, error.textContent]).toEqual(['note-composer-error', shown]);
    expect([textArea().getAttribute('aria-invalid'), textArea().getAttribute('aria-describedby')]).toEqual(['true', 'note-composer-error']);
    expect(textArea().value).toBe('keep me');
    expect(props.onNoteSaved).not.toHaveBeenCalled();
    // Editing leaves the error; the next save clears it.
    type('keep me too');
    expect(screen.queryByRole('alert')).not.toBeNull();
  });

  it('hands a note that answers after the composer is gone to the root', async () => {
    const answer = deferred<Note>();
    fakeBridge({ addNote: vi.fn(() => answer.promise) });
    const { props } = openNotesTab();
    type('late');
    fireEvent.click(saveButton());
    fireEvent.click(screen.getByRole('tab', { name: 'All' }));
    fireEvent.click(screen.getByRole('button', { name: /^Personal Notes/ }));
    await act(async () => answer.resolve(note(3, 'late')));
    expect(props.onNoteSaved).toHaveBeenCalledWith(note(3, 'late'));
  });
});

describe('note list', () => {
  it('reads "Loading notes…" while loading, with the composer usable', () => {
    openNotesTab({ notesLoading: true, notes: [note(1, 'hidden')] });
    expect(screen.getByText('Loading notes…')).toBeTruthy();
    expect(screen.queryByText('hidden')).toBeNull();
    type('x');
    expect(saveButton().disabled).toBe(false);
  });

  it('shows the empty text', () => {
    openNotesTab();
    expect(screen.getByText('No local notes yet.')).toBeTruthy();
  });

  it('shows each note with its local date and its line breaks', () => {
    // 03:30 UTC on 6 March is still 5 March in New York.
    openNotesTab({ notes: [note(1, 'a\nb', '2025-03-06T03:30:00+00:00')] });
    const card = document.querySelector('.noteCard')!;
    expect(card.querySelector('.noteDate')?.textContent).toBe('Mar 5, 2025');
    expect(card.querySelector('.noteBody')?.textContent).toBe('a\nb');
  });

  it('runs one delete at a time and shows a failure above the list until the next delete', async () => {
    const first = deferred<void>();
    const onNoteDeleted = vi
      .fn<(id: number) => Promise<void>>()
      .mockImplementationOnce(() => first.promise)
      .mockImplementationOnce(async () => Promise.reject('Note not found.'))
      .mockImplementationOnce(async () => undefined);
    openNotesTab({ notes: [note(1, 'one'), note(2, 'two')], onNoteDeleted });
    const [deleteOne, deleteTwo] = screen.getAllByRole('button', { name: /^Delet/ }) as HTMLButtonElement[];
    fireEvent.click(deleteOne!);
    expect([deleteOne!.textContent, deleteOne!.disabled, deleteOne!.getAttribute('aria-busy')]).toEqual(['Deleting…', true, 'true']);
    expect(deleteTwo!.disabled).toBe(false);
    fireEvent.click(deleteTwo!);
    expect(onNoteDeleted).toHaveBeenCalledTimes(1);
    await act(async () => first.resolve());
    expect(deleteOne!.textContent).toBe('Delete');

    await act(async () => fireEvent.click(deleteTwo!));
    expect(onNoteDeleted).toHaveBeenLastCalledWith(2);
    expect(screen.getByRole('alert').textContent).toBe('Unable to delete note.');
    expect(deleteTwo!.disabled).toBe(false);

    await act(async () => fireEvent.click(deleteTwo!));
    expect(onNoteDeleted).toHaveBeenCalledTimes(3);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shares the delete state between the All tab and the Personal Notes tab', async () => {
    const running = deferred<void>();
    const onNoteDeleted = vi.fn<(id: number) => Promise<void>>(() => running.promise);
    renderPane(paneProps(makeCase(), { notes: [note(1, 'one')], onNoteDeleted }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    fireEvent.click(screen.getByRole('tab', { name: /^Personal Notes/ }));
    expect(screen.getByRole('button', { name: 'Deleting…' })).toBeTruthy();
    await act(async () => running.resolve());
  });
});
