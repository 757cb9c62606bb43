import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { mediaListenerCount, setMediaMatches } from '../../test/stubs';
import { DARK_SCHEME_QUERY, THEME_STORAGE_KEY } from './theme';
import { useTheme } from './useTheme';

const appliedTheme = () => document.documentElement.getAttribute('data-theme');

describe('useTheme', () => {
  it.each([
    [null, 'system'],
    ['system', 'system'],
    ['light', 'light'],
    ['dark', 'dark'],
    ['Dark', 'system'],
    [' light', 'system'],
    ['', 'system'],
  ])('stored %j starts as %j', (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(THEME_STORAGE_KEY, stored);
    const { result } = renderHook(() => useTheme());
    expect(result.current.theme).toBe(expected);
  });

  it('cycles system, light, dark, system, storing and applying each step', () => {
    setMediaMatches(DARK_SCHEME_QUERY, true);
    const { result } = renderHook(() => useTheme());
    expect(appliedTheme()).toBe('dark');
    const seen: Array<[string, string | null, string | null]> = [];
    for (let step = 0; step < 3; step += 1) {
      act(() => result.current.cycle());
      seen.push([result.current.theme, window.localStorage.getItem(THEME_STORAGE_KEY), appliedTheme()]);
    }
    expect(seen).toEqual([
      ['light', 'light', 'light'],
      ['dark', 'dark', 'dark'],
      ['system', 'system', 'dark'],
    ]);
  });

  it('follows the system setting only while the choice is system', () => {
    const { result } = renderHook(() => useTheme());
    expect(appliedTheme()).toBe('light');
    act(() => setMediaMatches(DARK_SCHEME_QUERY, true));
    expect(appliedTheme()).toBe('dark');
    act(() => setMediaMatches(DARK_SCHEME_QUERY, false));
    expect(appliedTheme()).toBe('light');

    act(() => result.current.cycle());
    expect(mediaListenerCount(DARK_SCHEME_QUERY)).toBe(0);
    act(() => setMediaMatches(DARK_SCHEME_QUERY, true));
    expect(appliedTheme()).toBe('light');
  });

  it('stops listening when unmounted', () => {
    const { unmount } = renderHook(() => useTheme());
    expect(mediaListenerCount(DARK_SCHEME_QUERY)).toBe(1);
    unmount();
    expect(mediaListenerCount(DARK_SCHEME_QUERY)).toBe(0);
  });

  it('keeps working when the storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota exceeded');
    });
    const { result } = renderHook(() => useTheme());
    expect(result.current.theme).toBe('system');
    act(() => result.current.cycle());
    expect(result.current.theme).toBe('light');
    expect(appliedTheme()).toBe('light');
  });
});
