import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { UpdateStatus } from '../types';
import { UpdatePanel } from './UpdatePanel';
import { isUpdatePanelVisible } from './updatePanelRules';

function renderPanel(status: UpdateStatus) {
  const onCheckForUpdates = vi.fn();
  const onQuitAndInstall = vi.fn();
  const view = render(<UpdatePanel status={status} onCheckForUpdates={onCheckForUpdates} onQuitAndInstall={onQuitAndInstall} />);
  const panel = view.container.querySelector('.updatePanel') as HTMLElement | null;
  return { panel, onCheckForUpdates, onQuitAndInstall };
}

describe('update panel', () => {
  it.each<[string, UpdateStatus, string, string, 'check' | 'install' | null, string]>([
    ['idle from the back end', { state: 'idle', isAvailable: false, message: 'No update is available.' }, 'No update is available.', 'Check for updates', 'check', 'updatePanel'],
    ['idle without a message', { state: 'idle', isAvailable: false }, 'Automatic updates are enabled.', 'Check for updates', 'check', 'updatePanel'],
    ['checking', { state: 'checking', isAvailable: false }, 'Checking for updates…', 'Checking…', null, 'updatePanel'],
    ['available', { state: 'available', isAvailable: true, version: '1.2.0' }, 'Version 1.2.0 is available. Downloading now…', 'Preparing…', null, 'updatePanel'],
    ['available without a version', { state: 'available' }, 'An update is available. Downloading now…', 'Preparing…', null, 'updatePanel'],
    ['downloading 42.5%', { state: 'downloading', percent: 42.5 }, 'Downloading update… 43%', 'Downloading 43%', null, 'updatePanel'],
    ['downloading without a percent', { state: 'downloading' }, 'Downloading update…', 'Downloading 0%', null, 'updatePanel'],
    ['downloaded', { state: 'downloaded', version: '1.2.0' }, 'Version 1.2.0 is ready to install.', 'Restart to update', 'install', 'updatePanel updatePanel--ready'],
    ['downloaded without a version', { state: 'downloaded' }, 'An update is ready to install.', 'Restart to update', 'install', 'updatePanel updatePanel--ready'],
    ['error with isAvailable false', { state: 'error', isAvailable: false, message: 'No update is ready to install.' }, 'No update is ready to install.', 'Check for updates', 'check', 'updatePanel updatePanel--error'],
    ['error without a message', { state: 'error' }, 'Unable to update the app.', 'Check for updates', 'check', 'updatePanel updatePanel--error'],
    ['an empty message', { state: 'checking', message: '' }, 'Checking for updates…', 'Checking…', null, 'updatePanel'],
  ])('%s', (_label, status, message, label, action, className) => {
    expect(isUpdatePanelVisible(status)).toBe(true);
    const { panel, onCheckForUpdates, onQuitAndInstall } = renderPanel(status);
    expect(panel?.className).toBe(className);
    expect(screen.getByText('Updates')).toBeTruthy();
    expect(panel?.querySelector('.updatePanelMessage')?.textContent).toBe(message);
    expect(panel?.querySelector('.updatePanelMessage')?.getAttribute('aria-live')).toBe('polite');
    const button = screen.getByRole('button', { name: label }) as HTMLButtonElement;
    expect(button.disabled).toBe(action === null);
    expect(button.classList.contains('btnPrimary')).toBe(action === 'install');
    fireEvent.click(button);
    expect(onCheckForUpdates).toHaveBeenCalledTimes(action === 'check' ? 1 : 0);
    expect(onQuitAndInstall).toHaveBeenCalledTimes(action === 'install' ? 1 : 0);
  });
});
