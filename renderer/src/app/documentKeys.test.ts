import { describe, expect, it } from 'vitest';
import { decideDocumentKey, type DocumentKeyPress } from './documentKeys';

const body = document.body;
const textArea = document.createElement('textarea');
const input = document.createElement('input');
const editable = document.createElement('div');
editable.contentEditable = 'true';
// jsdom does not derive isContentEditable from the attribute.
Object.defineProperty(editable, 'isContentEditable', { value: true });

function press(key: string, options: Partial<DocumentKeyPress> = {}): DocumentKeyPress {
  return { key, ctrlKey: false, metaKey: false, altKey: false, target: body, ...options };
}

describe('document keys', () => {
  it.each<[string, DocumentKeyPress, string | null, boolean?]>([
    ['Ctrl+0', press('0', { ctrlKey: true }), 'zoomReset', true],
    ['Meta+Numpad0', press('Insert', { metaKey: true, code: 'Numpad0' }), 'zoomReset', true],
    ['Ctrl+0 while typing', press('0', { ctrlKey: true, target: textArea }), 'zoomReset', true],
    ['Ctrl+Alt+0', press('0', { ctrlKey: true, altKey: true }), null],
    ['Ctrl++ in the note text area', press('+', { ctrlKey: true, target: textArea }), 'zoomIn', true],
    ['Ctrl+=', press('=', { ctrlKey: true }), 'zoomIn', true],
    ['Meta+Add', press('Add', { metaKey: true }), 'zoomIn', true],
    ['Ctrl+-', press('-', { ctrlKey: true, target: input }), 'zoomOut', true],
    ['Ctrl+_', press('_', { ctrlKey: true }), 'zoomOut', true],
    ['Ctrl+Subtract', press('Subtract', { ctrlKey: true }), 'zoomOut', true],
    ['+ alone', press('+'), null],
    ['/', press('/'), 'focusSearch', true],
    ['/ in the text area', press('/', { target: textArea }), null],
    ['/ in an editable element', press('/', { target: editable }), null],
    ['1', press('1'), 'showCases', true],
    ['2', press('2'), 'showNotes', true],
    ['2 in an input', press('2', { target: input }), null],
    ['Ctrl+2', press('2', { ctrlKey: true }), null],
    ['Alt+1', press('1', { altKey: true }), null],
    ['Ctrl+S', press('s', { ctrlKey: true }), null],
  ])('%s', (_label, event, action, prevented = false) => {
    const decision = decideDocumentKey(event, false);
    expect(decision?.action ?? null).toBe(action);
    if (decision) expect(decision.preventDefault).toBe(prevented);
  });

  it('clears the search with Escape only while the search has the focus, keeping the default', () => {
    expect(decideDocumentKey(press('Escape', { target: input }), true)).toEqual({ action: 'clearSearch', preventDefault: false });
    expect(decideDocumentKey(press('Escape'), false)).toBeNull();
  });
});
