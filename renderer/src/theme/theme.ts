import { readStored, writeStored } from '../storage/safeStorage';

export type ThemeChoice = 'system' | 'light' | 'dark';
export type AppliedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'maxient.theme';
export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

const NEXT_THEME: Record<ThemeChoice, ThemeChoice> = { system: 'light', light: 'dark', dark: 'system' };

export function nextTheme(choice: ThemeChoice): ThemeChoice {
  return NEXT_THEME[choice];
}

/** Exactly "light" or "dark" is kept; anything else means follow the system. */
export function readStoredTheme(): ThemeChoice {
  const stored = readStored(THEME_STORAGE_KEY);
  return stored === 'light' || stored === 'dark' ? stored : 'system';
}

export function storeTheme(choice: ThemeChoice): void {
  writeStored(THEME_STORAGE_KEY, choice);
}

export function darkSchemeQuery(): MediaQueryList | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  return window.matchMedia(DARK_SCHEME_QUERY);
}

export function resolveTheme(choice: ThemeChoice): AppliedTheme {
  if (choice !== 'system') return choice;
  return darkSchemeQuery()?.matches ? 'dark' : 'light';
}

/** Sets `data-theme` on the root element, which selects the colour tokens. */
export function applyTheme(choice: ThemeChoice): void {
  document.documentElement.setAttribute('data-theme', resolveTheme(choice));
}
