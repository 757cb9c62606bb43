import { readStored, writeStored } from '../storage/safeStorage';

export const DEFAULT_SIDEBAR_WIDTH = 760;
export const MIN_SIDEBAR_WIDTH = 420;
export const MIN_DETAIL_WIDTH = 320;
export const RESIZER_WIDTH = 8;
export const SIDEBAR_WIDTH_STORAGE_KEY = 'maxient.sidebar.width';

export const SIDEBAR_KEY_STEP = 20;
export const SIDEBAR_KEY_STEP_LARGE = 48;

/** The stored width as a number; anything missing or unreadable gives the default. */
export function readStoredSidebarWidth(): number {
  const stored = readStored(SIDEBAR_WIDTH_STORAGE_KEY);
  if (stored === null || stored.trim() === '') return DEFAULT_SIDEBAR_WIDTH;
  const width = Number(stored);
  return Number.isFinite(width) ? width : DEFAULT_SIDEBAR_WIDTH;
}

export function storeSidebarWidth(width: number): void {
  writeStored(SIDEBAR_WIDTH_STORAGE_KEY, String(width));
}

/** Leaves the detail pane its minimum; a workspace without width yet falls back to the window's. */
export function sidebarMaxWidth(workspaceWidth: number, windowWidth: number): number {
  const available = workspaceWidth > 0 && Number.isFinite(workspaceWidth) ? workspaceWidth : windowWidth;
  return Math.max(MIN_SIDEBAR_WIDTH, available - MIN_DETAIL_WIDTH - RESIZER_WIDTH);
}

export function clampSidebarWidth(width: number, maxWidth: number): number {
  return Math.min(Math.max(width, MIN_SIDEBAR_WIDTH), Math.max(maxWidth, MIN_SIDEBAR_WIDTH));
}
