import { readStored, writeStored } from '../storage/safeStorage';

export const UI_SCALE_STORAGE_KEY = 'maxient.uiScale';
export const DEFAULT_UI_SCALE = 1;
export const UI_SCALE_STEP = 0.1;
export const MIN_UI_SCALE = 0.8;
export const MAX_UI_SCALE = 1.6;

export function clampUiScale(scale: number): number {
  return Math.min(MAX_UI_SCALE, Math.max(MIN_UI_SCALE, scale));
}

/** A leading number of the stored text, bounded; anything unreadable gives the default. */
export function readStoredUiScale(): number {
  const parsed = Number.parseFloat(readStored(UI_SCALE_STORAGE_KEY) ?? '');
  return Number.isFinite(parsed) ? clampUiScale(parsed) : DEFAULT_UI_SCALE;
}

/** One zoom step up (+1) or down (-1); rounding first keeps 1.1 + 0.1 at exactly 1.2. */
export function stepUiScale(scale: number, direction: 1 | -1): number {
  return clampUiScale(Math.round((scale + direction * UI_SCALE_STEP) * 100) / 100);
}

export function uiScaleText(scale: number): string {
  return scale.toFixed(2);
}

/** Zooms the whole page and remembers the factor. */
export function applyUiScale(scale: number): void {
  const text = uiScaleText(scale);
  document.documentElement.style.setProperty('--ui-scale', text);
  writeStored(UI_SCALE_STORAGE_KEY, text);
}
