// The two sort functions of their own; every other column sorts by the table model's automatic rule.
import { effectiveDeadline, parseDateLoose } from '../cases';
import type { CaseSummary } from '../types';

export const DEFAULT_SORTING = [{ id: 'created', desc: true }];

const createdTimes = new WeakMap<CaseSummary, number>();

/** Created time for sorting; an unreadable date counts as 1 January 1970 UTC. Cached per case object. */
function createdTime(item: CaseSummary): number {
  let time = createdTimes.get(item);
  if (time === undefined) {
    time = parseDateLoose(item.createdDate).getTime();
    if (Number.isNaN(time)) time = 0;
    createdTimes.set(item, time);
  }
  return time;
}

// Which milestone date is the deadline depends on the moment, so a cached time is kept for a minute.
const DEADLINE_CACHE_MS = 60_000;
const deadlineTimes = new WeakMap<CaseSummary, { time: number; at: number }>();

/** Effective deadline time for sorting; none counts as minus infinity. */
function deadlineTime(item: CaseSummary, now: number): number {
  const cached = deadlineTimes.get(item);
  if (cached && now - cached.at >= 0 && now - cached.at < DEADLINE_CACHE_MS) return cached.time;
  const deadline = effectiveDeadline(item, new Date(now));
  const time = deadline ? deadline.getTime() : Number.NEGATIVE_INFINITY;
  deadlineTimes.set(item, { time, at: now });
  return time;
}

export function compareCreated(a: CaseSummary, b: CaseSummary): number {
  return createdTime(a) - createdTime(b);
}

export function compareDeadline(a: CaseSummary, b: CaseSummary, now: number = Date.now()): number {
  const left = deadlineTime(a, now);
  const right = deadlineTime(b, now);
  if (left === right) return 0;
  return left < right ? -1 : 1;
}
