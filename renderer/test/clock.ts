import { vi } from 'vitest';

/** Freezes Date at a local moment; timers stay real unless a test fakes them too. */
export function freezeClock(year: number, monthIndex: number, day: number, hour = 10, minute = 30): Date {
  const now = new Date(year, monthIndex, day, hour, minute);
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(now);
  return now;
}

/** Local midnight of a calendar day, for expectations. */
export function day(year: number, monthIndex: number, date: number): Date {
  return new Date(year, monthIndex, date);
}
