// Test helpers: the pane inside a toast provider, with a recording bridge.
import { render } from '@testing-library/react';
import { vi } from 'vitest';
import type { BackendBridge } from '../src/bridge/backendBridge';
import { ToastProvider } from '../src/toast';
import type { CaseSummary, Note } from '../src/types';
import { DetailPane, type DetailPaneProps } from '../src/detail/DetailPane';

export function fakeBridge(overrides: Partial<BackendBridge> = {}) {
  const bridge = {
    addNote: vi.fn<BackendBridge['addNote']>(),
    openExternalUrl: vi.fn<BackendBridge['openExternalUrl']>(async () => null),
    ...overrides,
  };
  window.quillmere = bridge as unknown as BackendBridge;
  return bridge;
}

export function paneProps(caseItem: CaseSummary | null, overrides: Partial<DetailPaneProps> = {}): DetailPaneProps {
  return {
    caseItem,
    notes: [],
    notesLoading: false,
    onNoteSaved: vi.fn<(note: Note) => void>(),
    onNoteDeleted: vi.fn<(id: number) => Promise<void>>(async () => undefined),
    ...overrides,
  };
}

/** Renders one pane per case number, as the root does; `rerender` takes new props. */
export function renderPane(props: DetailPaneProps) {
  const tree = (next: DetailPaneProps) => (
    <ToastProvider>
      <DetailPane key={next.caseItem?.caseNumber ?? ''} {...next} />
    </ToastProvider>
  );
  const result = render(tree(props));
  return { ...result, rerender: (next: DetailPaneProps) => result.rerender(tree(next)) };
}

export const note = (id: number, body: string, createdAt = '2025-03-05T16:07:00+00:00'): Note => ({
  id,
  caseNumber: '2025-0001',
  noteBody: body,
  createdAt,
});
