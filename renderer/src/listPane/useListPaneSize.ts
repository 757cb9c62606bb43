import type { RefObject } from 'react';
import { useWidthRule } from '../layout';
import { listPaneSizeClasses } from './listPaneSize';

/**
 * The list pane's size classes, following its width. This engine has no container
 * queries, so the pane's width-dependent styles key on these classes instead.
 */
export function useListPaneSize(ref: RefObject<HTMLElement | null>): string {
  return useWidthRule(ref, listPaneSizeClasses, '');
}
