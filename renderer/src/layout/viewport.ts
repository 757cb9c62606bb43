export const NARROW_LAYOUT_QUERY = '(max-width: 860px)';
export const NARROW_LAYOUT_MAX_WIDTH = 860;

/** True in the narrow (touch) layout, decided the same way as the style sheet decides it. */
export function isNarrowWindow(): boolean {
  if (typeof window === 'undefined') return false;
  if (typeof window.matchMedia === 'function') return window.matchMedia(NARROW_LAYOUT_QUERY).matches;
  return window.innerWidth <= NARROW_LAYOUT_MAX_WIDTH;
}
