// The two sort rules of their own; every other column sorts by the table model's automatic rule.
import { createdSortTime, effectiveDeadlineTime } from '../cases';
import type { CaseSummary } from '../types';

export const DEFAULT_SORTING = [{ id: 'created', desc: true }];

/** The deadline rule's key: a case without an effective deadline counts as minus infinity. */
export function deadlineSortKey(item: CaseSummary, moment: Date): number {
  return effectiveDeadlineTime(item, moment) ?? Number.NEGATIVE_INFINITY;
}

/** Oldest first; the key is `createdSortTime` (an unreadable date counts as 1 January 1970 UTC). */
export function compareCreated(a: CaseSummary, b: CaseSummary): number {
  return createdSortTime(a) - createdSortTime(b);
}

/** Earliest deadline first. */
export function compareDeadline(a: CaseSummary, b: CaseSummary, now: number = Date.now()): number {
  const moment = new Date(now);
  const left = deadlineSortKey(a, moment);
  const right = deadlineSortKey(b, moment);
  if (left === right) return 0;
  return left < right ? -1 : 1;
}
