import { useCallback, useLayoutEffect, useState } from 'react';
import { applyTheme, darkSchemeQuery, nextTheme, readStoredTheme, storeTheme, type ThemeChoice } from './theme';

export function useTheme() {
  const [theme, setTheme] = useState<ThemeChoice>(readStoredTheme);

  useLayoutEffect(() => {
    applyTheme(theme);
    if (theme !== 'system') return undefined;
    // Follow the system's light or dark setting while the choice is "system".
    const query = darkSchemeQuery();
    if (!query) return undefined;
    const follow = () => applyTheme('system');
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [theme]);

  const cycle = useCallback(() => {
    const next = nextTheme(theme);
    storeTheme(next);
    setTheme(next);
  }, [theme]);

  return { theme, cycle };
}
