import { MIN_DETAIL_WIDTH, MIN_SIDEBAR_WIDTH, RESIZER_WIDTH } from './sidebarWidth';

export const NARROW_LAYOUT_QUERY = '(max-width: 860px)';
export const NARROW_LAYOUT_MAX_WIDTH = 860;
/** Set on the document's root element while the narrow layout applies; the style sheet keys on it. */
export const NARROW_LAYOUT_CLASS = 'narrowLayout';

/** The narrowest workspace that holds the split view: both panes at their minimum and the resizer. */
export const SPLIT_MIN_WIDTH = MIN_SIDEBAR_WIDTH + RESIZER_WIDTH + MIN_DETAIL_WIDTH;

/** True when the window itself is narrow, decided by the same media query the page is built for. */
export function isNarrowWindow(): boolean {
  if (typeof window === 'undefined') return false;
  if (typeof window.matchMedia === 'function') return window.matchMedia(NARROW_LAYOUT_QUERY).matches;
  return window.innerWidth <= NARROW_LAYOUT_MAX_WIDTH;
}

/**
 * The narrow layout applies to a narrow window, and to a workspace (CSS px, so after the
 * interface zoom) too narrow for the split view, whose detail pane would be cut off.
 * A width of 0 is a workspace not measured yet.
 */
export function needsNarrowLayout(windowIsNarrow: boolean, workspaceWidth: number): boolean {
  return windowIsNarrow || (workspaceWidth > 0 && workspaceWidth < SPLIT_MIN_WIDTH);
}

/** The same rule, asked at this moment of a workspace element. */
export function isNarrowLayout(workspace: HTMLElement | null): boolean {
  return needsNarrowLayout(isNarrowWindow(), workspace?.clientWidth ?? 0);
}
