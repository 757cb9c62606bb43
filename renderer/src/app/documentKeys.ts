// The page-wide keys, decided apart from React so the table of keys stays readable.

export type DocumentKeyAction = 'zoomReset' | 'zoomIn' | 'zoomOut' | 'focusSearch' | 'clearSearch' | 'showCases' | 'showNotes';

export interface DocumentKeyDecision {
  action: DocumentKeyAction;
  preventDefault: boolean;
}

export interface DocumentKeyPress {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

const ZOOM_IN_KEYS = new Set(['+', '=', 'Add']);
const ZOOM_OUT_KEYS = new Set(['-', '_', 'Subtract']);

/** Keys pressed in a text field belong to the field. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) {
    return true;
  }
  return target.isContentEditable;
}

/** The first matching row of the key table, or null when the key passes untouched. */
export function decideDocumentKey(press: DocumentKeyPress, searchHasFocus: boolean): DocumentKeyDecision | null {
  const command = (press.ctrlKey || press.metaKey) && !press.altKey;
  if (command && (press.key === '0' || press.code === 'Numpad0')) return { action: 'zoomReset', preventDefault: true };
  if (command && ZOOM_IN_KEYS.has(press.key)) return { action: 'zoomIn', preventDefault: true };
  if (command && ZOOM_OUT_KEYS.has(press.key)) return { action: 'zoomOut', preventDefault: true };
  const typing = isTypingTarget(press.target);
  if (press.key === '/' && !typing) return { action: 'focusSearch', preventDefault: true };
  if (press.key === 'Escape' && searchHasFocus) return { action: 'clearSearch', preventDefault: false };
  const plain = !press.ctrlKey && !press.metaKey && !press.altKey;
  if (press.key === '1' && !typing && plain) return { action: 'showCases', preventDefault: true };
  if (press.key === '2' && !typing && plain) return { action: 'showNotes', preventDefault: true };
  return null;
}
