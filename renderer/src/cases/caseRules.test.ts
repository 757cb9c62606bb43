import { beforeEach, describe, expect, it } from 'vitest';
import { makeCase } from '../../test/caseFixture';
import { day, freezeClock } from '../../test/clock';
import {
  createdAgeLevel,
  daysOpen,
  daysUntilDeadline,
  deadlineBadge,
  deadlineFromMilestones,
  effectiveDeadline,
  formatDeadline,
  isDueSoon,
  isOpenCase,
  isOverdueCase,
  isPastDue,
  matchesCreatedAgeFilter,
  matchesDeadlineFilter,
  milestoneDates,
} from './caseRules';

// Every test here runs on Saturday 15 March 2025, 10:30 local time.
let now: Date;
beforeEach(() => {
  now = freezeClock(2025, 2, 15, 10, 30);
});

const times = (dates: Date[]) => dates.map((date) => date.getTime());

describe('isOpenCase', () => {
  it.each([
    ['Open', true],
    ['Reopened', true],
    ['open - pending', true],
    ['  OPEN  ', true],
    ['Closed', false],
    ['', false],
    ['   ', false],
  ])('status %j open: %s', (status, expected) => {
    expect(isOpenCase(makeCase({ status }))).toBe(expected);
  });
});

describe('createdAgeLevel', () => {
  it.each([
    ['2024-09-15', 'Open', 'warn'],
    ['2024-09-16', 'Open', null],
    ['2024-09-15T00:00:01', 'Open', null],
    ['2024-09-14T23:59:59', 'Open', 'warn'],
    ['2024-03-15', 'Open', 'danger'],
    ['2024-03-16', 'Open', 'warn'],
    ['2020-01-01', 'Closed', null],
    ['', 'Open', null],
    ['unknown', 'Open', null],
  ])('created %j with status %j gives %j', (createdDate, status, expected) => {
    const item = makeCase({ createdDate, status });
    expect(createdAgeLevel(item)).toBe(expected);
    expect(isOverdueCase(item)).toBe(expected !== null);
  });

  it('measures from the reference moment it is given', () => {
    const item = makeCase({ createdDate: '2025-01-31' });
    expect(createdAgeLevel(item, new Date(2025, 6, 30))).toBeNull();
    expect(createdAgeLevel(item, new Date(2025, 6, 31))).toBe('warn');
    expect(createdAgeLevel(item, new Date(2026, 0, 31))).toBe('danger');
  });

  it('takes the month end when six months back has fewer days', () => {
    const item = makeCase({ createdDate: '2025-02-28' });
    expect(createdAgeLevel(item, new Date(2025, 7, 31, 9))).toBe('warn');
    expect(createdAgeLevel(item, new Date(2025, 7, 27, 9))).toBeNull();
  });
});

describe('milestoneDates', () => {
  it.each([
    ['', []],
    // Year-month-day dates come first: they are collected in the first pass.
    ['Intake 3/4/25; Hearing 2025-06-30', [day(2025, 5, 30), day(2025, 2, 4)]],
    ['1.2.2026', [day(2026, 0, 2)]],
    ['13/1/2026', [day(2027, 0, 1)]],
    ['3-5-99', [day(2099, 2, 5)]],
    ['3/5.2025', [day(2025, 2, 5)]],
    ['x1/2/20251', [day(2025, 0, 2)]],
    ['due:2025-03-20;ok', [day(2025, 2, 20)]],
    ['2025-02-30', [day(2025, 2, 2)]],
    ['2025-04-01 and 2025-04-01', [day(2025, 3, 1), day(2025, 3, 1)]],
    ['4/1/2025 and 2025-04-01', [day(2025, 3, 1)]],
    ['4/1/2025, 04/01/2025', [day(2025, 3, 1)]],
    ['no dates 12/2025 here', []],
  ])('collects from %j', (text, expected) => {
    expect(times(milestoneDates(text))).toEqual(times(expected));
  });
});

describe('deadlineFromMilestones', () => {
  it.each([
    ['', null],
    ['Hearing 2025-06-30', day(2025, 5, 30)],
    // The tail 24-06-30 must not count as a (future) month/day/year date.
    ['Intake 3/4/25; Hearing 2024-06-30', day(2025, 2, 4)],
    ['2025-01-10; 2025-02-01; 2024-12-24', day(2025, 1, 1)],
    ['2025-03-01; 2025-04-01; 2025-03-20; 2025-05-01', day(2025, 2, 20)],
    // Today's midnight is before now, so it already counts as past.
    ['2025-03-15; 2025-03-01', day(2025, 2, 15)],
    ['2025-03-15; 2025-03-16', day(2025, 2, 16)],
  ])('chooses from %j', (text, expected) => {
    expect(deadlineFromMilestones(text)?.getTime() ?? null).toBe(expected?.getTime() ?? null);
  });

  it('chooses against the reference moment it is given', () => {
    expect(deadlineFromMilestones('2025-03-15; 2025-03-01', day(2025, 2, 15))?.getTime()).toBe(
      day(2025, 2, 15).getTime(),
    );
  });
});

describe('effectiveDeadline', () => {
  it.each([
    ['2025-04-01', '2025-03-20; 3/25/2025', day(2025, 3, 1)],
    ['', 'Intake 3/4/25; Hearing 2025-06-30', day(2025, 5, 30)],
    ['  ', '2025-03-20', day(2025, 2, 20)],
    ['TBD', '2025-03-20', day(2025, 2, 20)],
    ['', '', null],
  ])('deadline %j with milestones %j', (deadline, milestones, expected) => {
    expect(effectiveDeadline(makeCase({ deadline, milestones }))?.getTime() ?? null).toBe(expected?.getTime() ?? null);
  });

  it('formats the deadline in the short form', () => {
    expect(formatDeadline(makeCase({ deadline: '2025-04-01' }))).toBe('Apr 1, 2025');
    expect(formatDeadline(makeCase())).toBe('');
  });
});

describe('daysUntilDeadline', () => {
  it.each([
    ['2025-03-14', -1],
    ['2025-03-15', 0],
    ['2025-03-22', 7],
    // Across the New York spring change and the Sydney autumn change.
    ['2025-03-08', -7],
    ['2025-04-10', 26],
    ['2025-03-16T12:00:00', 2],
    ['2025-03-14T12:00:00', 0],
    ['2025-03-13T12:00:00', -1],
  ])('deadline %j is %i days away', (deadline, expected) => {
    expect(daysUntilDeadline(makeCase({ deadline }))).toBe(expected);
  });

  it('gives none without a deadline', () => {
    expect(daysUntilDeadline(makeCase())).toBeNull();
  });
});

describe('daysOpen', () => {
  it.each([
    ['2025-03-01', 14],
    ['2025-03-15', 0],
    ['2025-03-20', 0],
    ['2025-03-14T23:59:00', 1],
    ['2024-10-01', 165],
    ['garbage', null],
    ['', null],
  ])('created %j has been open %j days', (created, expected) => {
    expect(daysOpen(created)).toBe(expected);
  });
});

describe('deadlineBadge', () => {
  it.each([
    ['Open', '2025-03-14', '1d overdue', 'danger'],
    ['Open', '2025-03-05', '10d overdue', 'danger'],
    ['Open', '2025-03-15', 'Due today', 'danger'],
    ['Open', '2025-03-16', '1d left', 'warn'],
    ['Open', '2025-03-22', '7d left', 'warn'],
    ['Open', '2025-03-23', '8d left', 'ok'],
    ['Open', '2025-03-29', '14d left', 'ok'],
    ['Open', '2025-03-30', '15d left', 'muted'],
    ['Reopened', '2025-03-16', '1d left', 'warn'],
    ['', '2025-03-16', '1d left', 'warn'],
    ['   ', '2025-03-16', '', 'muted'],
    ['Closed', '2025-03-14', '', 'muted'],
    ['Open', '', '', 'muted'],
  ])('status %j, deadline %j: %j (%s)', (status, deadline, text, tone) => {
    expect(deadlineBadge(makeCase({ status, deadline }))).toEqual({ text, tone });
  });
});

describe('isPastDue and isDueSoon', () => {
  it.each([
    ['Open', '2025-03-14', true, false],
    ['Open', '2025-03-15', false, true],
    ['Open', '2025-03-29', false, true],
    ['Open', '2025-03-30', false, false],
    ['Closed', '2025-03-14', false, false],
    ['Closed', '2025-03-16', false, false],
    ['Open', '', false, false],
  ])('status %j, deadline %j: past due %s, due soon %s', (status, deadline, pastDue, dueSoon) => {
    const item = makeCase({ status, deadline });
    expect(isPastDue(item)).toBe(pastDue);
    expect(isDueSoon(item)).toBe(dueSoon);
  });

  it('takes the window and the reference moment given', () => {
    const item = makeCase({ deadline: '2025-03-18' });
    expect(isDueSoon(item, 3)).toBe(true);
    expect(isDueSoon(item, 2)).toBe(false);
    expect(isPastDue(item, new Date(2025, 2, 19))).toBe(true);
    expect(isPastDue(item, new Date(2025, 2, 18, 23, 59))).toBe(false);
    expect(now.getDate()).toBe(15);
  });
});

describe('filter choices', () => {
  const cases = {
    dueSoon: makeCase({ deadline: '2025-03-20' }),
    pastDue: makeCase({ deadline: '2025-03-01' }),
    later: makeCase({ deadline: '2025-06-01' }),
    openNone: makeCase(),
    closedNone: makeCase({ status: 'Closed' }),
    closedPast: makeCase({ status: 'Closed', deadline: '2025-03-01' }),
  };
  type Name = keyof typeof cases;
  const pass = (choice: string): Name[] =>
    (Object.keys(cases) as Name[]).filter((name) => matchesDeadlineFilter(cases[name], choice));

  it.each([
    ['upcoming', ['dueSoon']],
    ['past-due', ['pastDue']],
    ['no-deadline', ['openNone', 'closedNone']],
    ['all', Object.keys(cases)],
    ['anything else', Object.keys(cases)],
  ])('deadline choice %j passes %j', (choice, expected) => {
    expect(pass(choice)).toEqual(expected);
  });

  const aged = {
    fresh: makeCase({ createdDate: '2025-01-01' }),
    warn: makeCase({ createdDate: '2024-08-01' }),
    danger: makeCase({ createdDate: '2023-08-01' }),
    closedOld: makeCase({ createdDate: '2023-08-01', status: 'Closed' }),
  };
  type AgedName = keyof typeof aged;
  it.each([
    ['six-months', ['warn', 'danger']],
    ['twelve-months', ['danger']],
    ['all', Object.keys(aged)],
  ])('created-age choice %j passes %j', (choice, expected) => {
    const names = (Object.keys(aged) as AgedName[]).filter((name) => matchesCreatedAgeFilter(aged[name], choice));
    expect(names).toEqual(expected);
  });
});
