import { act, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, removeFakeShell } from '../test/fakeShell';

afterEach(() => {
  removeFakeShell();
  document.body.innerHTML = '';
});

describe('entry script', () => {
  it('installs the bridge before rendering the page inside the toast provider', async () => {
    installFakeShell();
    document.body.innerHTML = '<div id="root"></div>';
    vi.resetModules();
    await act(async () => {
      await import('./main');
    });
    expect(typeof window.quillmere.loadCases).toBe('function');
    expect(typeof window.quillmere.onUpdateStatus).toBe('function');
    expect(await screen.findByRole('heading', { name: 'Vantrel' })).toBeTruthy();
  });
});
