import { beforeEach, describe, expect, it } from 'vitest';
import { day, freezeClock } from '../../test/clock';
import { formatDate, formatDateTime, isValidDate, monthsBefore, parseDateLoose, parseDateStrict } from './dates';

describe('test zone', () => {
  it('runs in the configured zone, which is not UTC', () => {
    expect(Intl.DateTimeFormat().resolvedOptions().timeZone).toBe(process.env.TZ);
    expect(new Date(2025, 0, 15).getTimezoneOffset()).not.toBe(0);
  });
});

describe('parseDateStrict', () => {
  it.each([
    ['2025-03-15', day(2025, 2, 15)],
    ['  2025-03-15\t', day(2025, 2, 15)],
    ['2025-02-30', day(2025, 2, 2)],
    ['2024-02-30', day(2024, 2, 1)],
    ['2025-13-01', day(2026, 0, 1)],
    ['2025-00-10', day(2024, 11, 10)],
    // Chosen on the days either zone changes its clocks.
    ['2025-03-09', day(2025, 2, 9)],
    ['2025-04-06', day(2025, 3, 6)],
    ['2025-10-05', day(2025, 9, 5)],
  ])('reads %j as local midnight of its calendar day', (text, expected) => {
    const parsed = parseDateStrict(text);
    expect(parsed?.getTime()).toBe(expected.getTime());
    expect(parsed?.getHours()).toBe(0);
  });

  it('keeps four-digit years below 100 as written', () => {
    expect(parseDateStrict('0099-01-02')?.getFullYear()).toBe(99);
  });

  it('leaves other forms to the engine (date-time without offset is local)', () => {
    expect(parseDateStrict('2025-03-15T08:30:00')?.getTime()).toBe(new Date(2025, 2, 15, 8, 30).getTime());
    expect(parseDateStrict('2025-03-15T08:30:00Z')?.getTime()).toBe(Date.UTC(2025, 2, 15, 8, 30));
  });

  it.each(['', '   ', 'not a date', '2025-03-xx'])('gives none for %j', (text) => {
    expect(parseDateStrict(text)).toBeNull();
  });

  it('gives none for null', () => {
    expect(parseDateStrict(null)).toBeNull();
  });
});

describe('parseDateLoose', () => {
  it.each(['', '  ', 'garbage'])('keeps an invalid date for %j', (text) => {
    const parsed = parseDateLoose(text);
    expect(parsed).toBeInstanceOf(Date);
    expect(isValidDate(parsed)).toBe(false);
  });

  it('reads the year-month-day form like the strict parse', () => {
    expect(parseDateLoose('2025-02-30').getTime()).toBe(day(2025, 2, 2).getTime());
  });
});

describe('formatDate', () => {
  it.each([
    ['', '—'],
    [null, '—'],
    ['2025-03-05', 'Mar 5, 2025'],
    ['2025-12-31', 'Dec 31, 2025'],
    ['2025-03-05T23:30:00', 'Mar 5, 2025'],
    ['garbage', 'garbage'],
  ])('shows %j as %j', (text, expected) => {
    expect(formatDate(text)).toBe(expected);
  });
});

describe('formatDateTime', () => {
  it.each([
    ['2025-03-05 16:07:00', /^Mar 5, 2025, 4:07\sPM$/],
    ['2025-03-05T09:05', /^Mar 5, 2025, 9:05\sAM$/],
    ['2025-03-05 00:00:00.000', /^Mar 5, 2025, 12:00\sAM$/],
  ])('shows the local time of %j', (text, expected) => {
    expect(formatDateTime(text)).toMatch(expected);
  });

  it('shows an RFC 3339 UTC time in the local zone', () => {
    const expected: Record<string, RegExp> = {
      'America/New_York': /^Mar 5, 2025, 11:07\sAM$/,
      'Australia/Sydney': /^Mar 6, 2025, 3:07\sAM$/,
    };
    expect(formatDateTime('2025-03-05T16:07:00+00:00')).toMatch(expected[process.env.TZ ?? '']!);
  });

  it.each([
    ['', '—'],
    [null, '—'],
    ['yesterday at noon', 'yesterday at noon'],
  ])('shows %j as %j', (text, expected) => {
    expect(formatDateTime(text)).toBe(expected);
  });
});

describe('monthsBefore', () => {
  beforeEach(() => {
    freezeClock(2025, 2, 15);
  });

  it.each([
    [new Date(2025, 7, 31), 6, day(2025, 1, 28)],
    [new Date(2024, 7, 31), 6, day(2024, 1, 29)],
    [new Date(2024, 1, 29), 12, day(2023, 1, 28)],
    [new Date(2025, 0, 31), 1, day(2024, 11, 31)],
    [new Date(2025, 4, 31), 1, day(2025, 3, 30)],
    [new Date(2025, 2, 15, 10, 30), 6, day(2024, 8, 15)],
    [new Date(2025, 2, 15, 10, 30), 0, day(2025, 2, 15)],
    [new Date(2025, 9, 5, 12), 6, day(2025, 3, 5)],
  ])('from %s back %i months is %s', (from, months, expected) => {
    expect(monthsBefore(from, months).getTime()).toBe(expected.getTime());
  });
});
