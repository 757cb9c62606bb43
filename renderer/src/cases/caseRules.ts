// Rules worked out from one case's texts: open, age, deadline and how near it is.
// Every `now` is the reference moment and defaults to the current one.
import type { CaseSummary } from '../types';
import { textMemo } from './textMemo';
import { DAY_MS, isValidDate, localMidnight, monthsBefore, parseDateLoose, parseDateStrict, startOfDay } from './dates';

export type AgeLevel = 'danger' | 'warn';
export type DeadlineTone = 'danger' | 'warn' | 'ok' | 'muted';
export type DeadlineChoice = 'all' | 'upcoming' | 'past-due' | 'no-deadline';
export type CreatedAgeChoice = 'all' | 'six-months' | 'twelve-months';

export interface DeadlineBadge {
  text: string;
  tone: DeadlineTone;
}

export const DUE_SOON_DAYS = 14;

const openText = textMemo((status) => status.trim().toLowerCase().includes('open'));

function openStatus(status: string | null | undefined): boolean {
  return openText(status ?? '');
}

export function isOpenCase(item: CaseSummary): boolean {
  return openStatus(item.status);
}

// The date texts of cases, read once per distinct text: filters, sorting and cells ask for
// them many times over, and thousands of cases share a few hundred dates.
const deadlineTexts = new WeakMap<CaseSummary, { own: number | null; milestones: readonly number[] }>();
const dateTextTime = textMemo((text) => parseDateStrict(text)?.getTime() ?? null);

/** Created time, or null for an empty or unreadable text. */
function createdTime(item: CaseSummary): number | null {
  return dateTextTime(item.createdDate ?? '');
}

/** The case's own deadline time and the dates of its milestones text. */
function deadlineDates(item: CaseSummary) {
  let dates = deadlineTexts.get(item);
  if (dates === undefined) {
    dates = {
      own: dateTextTime(item.deadline ?? ''),
      milestones: milestoneDates(item.milestones).map((date) => date.getTime()),
    };
    deadlineTexts.set(item, dates);
  }
  return dates;
}

/** Created time for sorting: an empty or unreadable date counts as 1 January 1970 UTC. */
export function createdSortTime(item: CaseSummary): number {
  return createdTime(item) ?? 0;
}

interface DayMarks {
  start: number;
  end: number;
  sixMonths: number;
  twelveMonths: number;
}

let lastDay: DayMarks | null = null;

/** Today's midnight and the age markers of the day that `now` falls on, kept for that day. */
function dayMarks(now: Date): DayMarks {
  const time = now.getTime();
  if (lastDay && time >= lastDay.start && time < lastDay.end) return lastDay;
  const start = startOfDay(now);
  lastDay = {
    start: start.getTime(),
    end: localMidnight(start.getFullYear(), start.getMonth(), start.getDate() + 1).getTime(),
    sixMonths: monthsBefore(now, 6).getTime(),
    twelveMonths: monthsBefore(now, 12).getTime(),
  };
  return lastDay;
}

export function createdAgeLevel(item: CaseSummary, now: Date = new Date()): AgeLevel | null {
  if (!isOpenCase(item)) return null;
  const created = createdTime(item);
  if (created === null) return null;
  const marks = dayMarks(now);
  if (created <= marks.twelveMonths) return 'danger';
  if (created <= marks.sixMonths) return 'warn';
  return null;
}

/** An open case created at least six calendar months ago. */
export function isOverdueCase(item: CaseSummary, now: Date = new Date()): boolean {
  return createdAgeLevel(item, now) !== null;
}

const YMD_ANYWHERE = /(\d{4})-(\d{2})-(\d{2})/g;
const MDY_ANYWHERE = /(\d{1,2})[/.-](\d{1,2})[/.-](\d{2,4})/g;

/**
 * Every date written in a milestones text: year-month-day forms first (repeats kept),
 * then month/day/year forms that neither overlap one of those nor repeat a known date.
 */
export function milestoneDates(text: string | null | undefined): Date[] {
  if (!text) return [];
  const dates: Date[] = [];
  const ymdSpans: Array<[number, number]> = [];
  for (const match of text.matchAll(YMD_ANYWHERE)) {
    const start = match.index;
    ymdSpans.push([start, start + match[0].length]);
    dates.push(localMidnight(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
  }
  for (const match of text.matchAll(MDY_ANYWHERE)) {
    const start = match.index;
    const end = start + match[0].length;
    if (ymdSpans.some(([spanStart, spanEnd]) => start < spanEnd && spanStart < end)) continue;
    let year = Number(match[3]);
    if (year < 100) year += 2000;
    const date = localMidnight(year, Number(match[1]) - 1, Number(match[2]));
    if (dates.some((known) => known.getTime() === date.getTime())) continue;
    dates.push(date);
  }
  return dates;
}

/** Of milestone times: the earliest one still ahead of `nowMs`, else the latest one. */
function deadlineAmong(times: readonly number[], nowMs: number): number | null {
  let earliestAhead: number | null = null;
  let latest: number | null = null;
  for (const time of times) {
    if (time >= nowMs && (earliestAhead === null || time < earliestAhead)) earliestAhead = time;
    if (latest === null || time > latest) latest = time;
  }
  return earliestAhead ?? latest;
}

/** The deadline written in a milestones text: the earliest date still ahead, else the latest one. */
export function deadlineFromMilestones(text: string | null | undefined, now: Date = new Date()): Date | null {
  const time = deadlineAmong(
    milestoneDates(text).map((date) => date.getTime()),
    now.getTime(),
  );
  return time === null ? null : new Date(time);
}

/** The time of the case's own deadline if readable, else of the one its milestones give. */
export function effectiveDeadlineTime(item: CaseSummary, now: Date = new Date()): number | null {
  const dates = deadlineDates(item);
  return dates.own ?? deadlineAmong(dates.milestones, now.getTime());
}

/** The case's own deadline if readable, else the one its milestones give. */
export function effectiveDeadline(item: CaseSummary, now: Date = new Date()): Date | null {
  const time = effectiveDeadlineTime(item, now);
  return time === null ? null : new Date(time);
}

let deadlineFormat: Intl.DateTimeFormat | undefined;

export function formatDeadline(item: CaseSummary, now: Date = new Date()): string {
  const deadline = effectiveDeadline(item, now);
  if (!deadline) return '';
  deadlineFormat ??= new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
  return deadlineFormat.format(deadline);
}

/** Whole days from today's midnight to the deadline; halves round upward. */
export function daysUntilDeadline(item: CaseSummary, now: Date = new Date()): number | null {
  const deadline = effectiveDeadlineTime(item, now);
  if (deadline === null) return null;
  // + 0 turns the -0 of a rounded -0.5 into 0.
  return Math.round((deadline - dayMarks(now).start) / DAY_MS) + 0;
}

/** Whole days since the created day, never below 0. */
export function daysOpen(createdDateText: string | null | undefined, now: Date = new Date()): number | null {
  const created = parseDateLoose(createdDateText);
  if (!isValidDate(created)) return null;
  const days = Math.round((startOfDay(now).getTime() - startOfDay(created).getTime()) / DAY_MS);
  return Math.max(0, days);
}

export function deadlineBadge(item: CaseSummary, now: Date = new Date()): DeadlineBadge {
  // An empty status is treated like an open one; a status of blanks is not.
  if (item.status !== '' && !openStatus(item.status)) return { text: '', tone: 'muted' };
  const days = daysUntilDeadline(item, now);
  if (days === null) return { text: '', tone: 'muted' };
  if (days < 0) return { text: `${-days}d overdue`, tone: 'danger' };
  if (days === 0) return { text: 'Due today', tone: 'danger' };
  if (days <= 7) return { text: `${days}d left`, tone: 'warn' };
  if (days <= 14) return { text: `${days}d left`, tone: 'ok' };
  return { text: `${days}d left`, tone: 'muted' };
}

export function isPastDue(item: CaseSummary, now: Date = new Date()): boolean {
  if (!isOpenCase(item)) return false;
  const deadline = effectiveDeadlineTime(item, now);
  return deadline !== null && deadline < dayMarks(now).start;
}

export function isDueSoon(item: CaseSummary, days: number = DUE_SOON_DAYS, now: Date = new Date()): boolean {
  if (!isOpenCase(item)) return false;
  const deadline = effectiveDeadlineTime(item, now);
  if (deadline === null) return false;
  const ahead = deadline - dayMarks(now).start;
  return ahead >= 0 && ahead <= days * DAY_MS;
}

export function matchesDeadlineFilter(item: CaseSummary, choice: string, now: Date = new Date()): boolean {
  switch (choice) {
    case 'upcoming':
      return isDueSoon(item, DUE_SOON_DAYS, now);
    case 'past-due':
      return isPastDue(item, now);
    case 'no-deadline':
      return effectiveDeadlineTime(item, now) === null;
    default:
      return true;
  }
}

export function matchesCreatedAgeFilter(item: CaseSummary, choice: string, now: Date = new Date()): boolean {
  switch (choice) {
    case 'six-months':
      return createdAgeLevel(item, now) !== null;
    case 'twelve-months':
      return createdAgeLevel(item, now) === 'danger';
    default:
      return true;
  }
}
