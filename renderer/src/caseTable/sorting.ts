// The two sort rules of their own; every other column sorts by the table model's automatic rule.
import { createdSortTime, effectiveDeadlineTime } from '../cases';
import type { CaseSummary } from '../types';

export const DEFAULT_SORTING = [{ id: 'created', desc: true }];

/** Oldest first; an unreadable created date counts as 1 January 1970 UTC. */
export function compareCreated(a: CaseSummary, b: CaseSummary): number {
  return createdSortTime(a) - createdSortTime(b);
}

/** Earliest deadline first; a case without an effective deadline counts as minus infinity. */
export function compareDeadline(a: CaseSummary, b: CaseSummary, now: number = Date.now()): number {
  const moment = new Date(now);
  const left = effectiveDeadlineTime(a, moment) ?? Number.NEGATIVE_INFINITY;
  const right = effectiveDeadlineTime(b, moment) ?? Number.NEGATIVE_INFINITY;
  if (left === right) return 0;
  return left < right ? -1 : 1;
}
