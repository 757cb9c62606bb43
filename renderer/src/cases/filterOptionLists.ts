import type { CaseSummary } from '../types';
import { filterOptions } from './filters';
import type { FilterOptions } from './listFilters';

/**
 * The option lists of one loaded list. Only open header menus and the shown filter sheet read
 * them, so they are worked out on the first read, or in idle time once the rows have painted;
 * a reader never gets the lists of an older load.
 */
export interface FilterOptionLists {
  read(): FilterOptions;
}

export function filterOptionLists(cases: readonly CaseSummary[]): FilterOptionLists {
  let options: FilterOptions | null = null;
  return { read: () => (options ??= filterOptions(cases)) };
}

/** Works the lists out in the first idle time, so that a menu opened later finds them ready. Answers a cancel. */
export function prepareFilterOptions(lists: FilterOptionLists): () => void {
  if (typeof requestIdleCallback !== 'function') return () => undefined;
  const handle = requestIdleCallback(() => lists.read(), { timeout: 500 });
  return () => cancelIdleCallback(handle);
}
