import type { UpdateStatus } from '../types';

export type UpdatePanelAction = 'check' | 'install' | null;

export interface UpdatePanelButton {
  label: string;
  primary: boolean;
  action: UpdatePanelAction;
  tone: 'plain' | 'error' | 'ready';
}

/**
 * Always shown, whatever `isAvailable` and the state say: the back end starts no check by
 * itself, so "Check for updates" must be reachable from every state, idle included.
 */
export function isUpdatePanelVisible(status: UpdateStatus): boolean {
  return typeof status.state === 'string';
}

function roundedPercent(percent: number | undefined): number | null {
  return percent === undefined ? null : Math.round(percent);
}

/** The status's own message when it has one, else the panel's text for the state. */
export function updatePanelMessage(status: UpdateStatus): string {
  if (status.message) return status.message;
  switch (status.state) {
    case 'checking':
      return 'Checking for updates…';
    case 'available':
      return status.version
        ? `Version ${status.version} is available. Downloading now…`
        : 'An update is available. Downloading now…';
    case 'downloading': {
      const percent = roundedPercent(status.percent);
      return percent === null ? 'Downloading update…' : `Downloading update… ${percent}%`;
    }
    case 'downloaded':
      return status.version ? `Version ${status.version} is ready to install.` : 'An update is ready to install.';
    case 'error':
      return 'Unable to update the app.';
    default:
      return 'Automatic updates are enabled.';
  }
}

export function updatePanelButton(status: UpdateStatus): UpdatePanelButton {
  switch (status.state) {
    case 'checking':
      return { label: 'Checking…', primary: false, action: null, tone: 'plain' };
    case 'available':
      return { label: 'Preparing…', primary: false, action: null, tone: 'plain' };
    case 'downloading':
      return { label: `Downloading ${roundedPercent(status.percent) ?? 0}%`, primary: false, action: null, tone: 'plain' };
    case 'downloaded':
      return { label: 'Restart to update', primary: true, action: 'install', tone: 'ready' };
    case 'error':
      return { label: 'Check for updates', primary: false, action: 'check', tone: 'error' };
    default:
      return { label: 'Check for updates', primary: false, action: 'check', tone: 'plain' };
  }
}
