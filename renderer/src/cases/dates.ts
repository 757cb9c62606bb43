// Reading and showing the date texts of the export. All dates are local time.

export const DAY_MS = 86_400_000;

const YMD_EXACT = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Local midnight of a calendar day; out-of-range months and days roll over. */
export function localMidnight(year: number, monthIndex: number, day: number): Date {
  const date = new Date(2000, 0, 1);
  // setFullYear keeps years below 100 as they are (the constructor would add 1900).
  date.setFullYear(year, monthIndex, day);
  date.setHours(0, 0, 0, 0);
  return date;
}

/** Midnight of the calendar day that the moment falls on. */
export function startOfDay(moment: Date): Date {
  return localMidnight(moment.getFullYear(), moment.getMonth(), moment.getDate());
}

function parseDate(text: string | null | undefined): Date {
  const trimmed = (text ?? '').trim();
  if (trimmed === '') return new Date(Number.NaN);
  const ymd = YMD_EXACT.exec(trimmed);
  if (ymd) return localMidnight(Number(ymd[1]), Number(ymd[2]) - 1, Number(ymd[3]));
  // Every other form is the web view's own parser's business.
  return new Date(trimmed);
}

export function isValidDate(date: Date | null | undefined): date is Date {
  return date instanceof Date && !Number.isNaN(date.getTime());
}

/** A date, or null for an empty or unreadable text. */
export function parseDateStrict(text: string | null | undefined): Date | null {
  const date = parseDate(text);
  return isValidDate(date) ? date : null;
}

/** Like parseDateStrict, but keeps an invalid date so display can fall back to the raw text. */
export function parseDateLoose(text: string | null | undefined): Date {
  return parseDate(text);
}

let shortDateFormat: Intl.DateTimeFormat | undefined;
let dateTimeFormat: Intl.DateTimeFormat | undefined;

function shortDate(): Intl.DateTimeFormat {
  shortDateFormat ??= new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
  return shortDateFormat;
}

function shortDateTime(): Intl.DateTimeFormat {
  dateTimeFormat ??= new Intl.DateTimeFormat('en-US', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
  return dateTimeFormat;
}

export const EMPTY_DATE_TEXT = '—';

/** A date in the short form (Mar 5, 2025); unreadable text is shown as it is. */
export function formatDate(text: string | null | undefined): string {
  if (text == null || text === '') return EMPTY_DATE_TEXT;
  const date = parseDateLoose(text);
  return isValidDate(date) ? shortDate().format(date) : text;
}

/** A timestamp with time of day (Mar 5, 2025, 4:07 PM); unreadable text is shown as it is. */
export function formatDateTime(text: string | null | undefined): string {
  if (text == null || text === '') return EMPTY_DATE_TEXT;
  const isoLike = text.includes('T') ? text : text.replace(' ', 'T');
  const date = new Date(isoLike);
  return isValidDate(date) ? shortDateTime().format(date) : text;
}

/** The same day of the month n months earlier (capped at that month's end), at local midnight. */
export function monthsBefore(date: Date, months: number): Date {
  const firstOfTarget = localMidnight(date.getFullYear(), date.getMonth() - months, 1);
  const year = firstOfTarget.getFullYear();
  const month = firstOfTarget.getMonth();
  const lastDay = localMidnight(year, month + 1, 0).getDate();
  return localMidnight(year, month, Math.min(date.getDate(), lastDay));
}
