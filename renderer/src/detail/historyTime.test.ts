import { describe, expect, it } from 'vitest';
import { formatUtcDateTime } from './historyTime';

// Runs in New York (UTC-5 in March) and Sydney (UTC+11 in March).
const zone = process.env.TZ ?? '';

describe('formatUtcDateTime', () => {
  it.each([
    ['2024-03-04 13:05:00', { 'America/New_York': 'Mar 4, 2024, 8:05 AM', 'Australia/Sydney': 'Mar 5, 2024, 12:05 AM' }],
    ['2024-03-04T13:05', { 'America/New_York': 'Mar 4, 2024, 8:05 AM', 'Australia/Sydney': 'Mar 5, 2024, 12:05 AM' }],
    ['2024-03-04 23:59:59.997', { 'America/New_York': 'Mar 4, 2024, 6:59 PM', 'Australia/Sydney': 'Mar 5, 2024, 10:59 AM' }],
    // A text with its own zone keeps it.
    ['2024-03-04T13:05:00+02:00', { 'America/New_York': 'Mar 4, 2024, 6:05 AM', 'Australia/Sydney': 'Mar 4, 2024, 10:05 PM' }],
    ['2024-03-04T13:05:00Z', { 'America/New_York': 'Mar 4, 2024, 8:05 AM', 'Australia/Sydney': 'Mar 5, 2024, 12:05 AM' }],
  ])('shows %j in local time', (text, expected: Record<string, string>) => {
    expect(formatUtcDateTime(text).replace(/\s/g, ' ')).toBe(expected[zone]);
  });

  it.each([
    ['', '—'],
    [null, '—'],
    ['2024-13-45 10:00', '2024-13-45 10:00'],
    ['last spring', 'last spring'],
  ])('shows %j as %j', (text, expected) => {
    expect(formatUtcDateTime(text)).toBe(expected);
  });
});
