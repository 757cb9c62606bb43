import { readStored, writeStored } from '../storage/safeStorage';

export type DetailViewMode = 'split' | 'full';

export const VIEW_MODE_STORAGE_KEY = 'maxient.viewMode';

export function readStoredViewMode(): DetailViewMode {
  return readStored(VIEW_MODE_STORAGE_KEY) === 'full' ? 'full' : 'split';
}

export function storeViewMode(mode: DetailViewMode): void {
  writeStored(VIEW_MODE_STORAGE_KEY, mode);
}
