import { describe, expect, it } from 'vitest';
import { formatMilestoneTime, parseMilestones, tagChips } from './milestones';

const entry = (raw: string, title: string, date = '', time = '', dateTime = '') => ({ raw, title, date, time, dateTime });

describe('parseMilestones', () => {
  it.each([
    ['Hearing -- 2025-03-04 13:05', entry('Hearing -- 2025-03-04 13:05', 'Hearing', '2025-03-04', '1:05 PM', '2025-03-04T13:05')],
    ['Hearing -- 2025-03-04', entry('Hearing -- 2025-03-04', 'Hearing', '2025-03-04', '', '2025-03-04')],
    ['Hearing -- next week', entry('Hearing -- next week', 'Hearing')],
    ['-- 2025-03-04', entry('-- 2025-03-04', '-- 2025-03-04')],
    ['Hearing--2025-03-04', entry('Hearing--2025-03-04', 'Hearing--2025-03-04')],
    ['Intake -- 2025-01-02 0:30', entry('Intake -- 2025-01-02 0:30', 'Intake', '2025-01-02', '12:30 AM', '2025-01-02T0:30')],
    ['Noon -- 2025-01-02 12:00:00', entry('Noon -- 2025-01-02 12:00:00', 'Noon', '2025-01-02', '12:00 PM', '2025-01-02T12:00:00')],
    ['Late -- 2025-01-02 25:00', entry('Late -- 2025-01-02 25:00', 'Late', '2025-01-02', '1:00 PM', '2025-01-02T25:00')],
    // Later separators belong to the rest, which then is no date.
    ['A -- B -- 2025-01-02', entry('A -- B -- 2025-01-02', 'A')],
    ['Review -- 2025-01-02 9:15 extra', entry('Review -- 2025-01-02 9:15 extra', 'Review')],
  ])('reads %j', (line, expected) => {
    expect(parseMilestones(line)).toEqual([expected]);
  });

  it('takes one entry per non-blank line, CRLF breaks and padding removed', () => {
    const entries = parseMilestones('  Intake -- 2025-01-02\r\n\r\n   \nHearing\t--\t2025-02-03 8:00  \n');
    expect(entries.map((e) => [e.raw, e.title, e.date, e.time])).toEqual([
      ['Intake -- 2025-01-02', 'Intake', '2025-01-02', ''],
      ['Hearing\t--\t2025-02-03 8:00', 'Hearing', '2025-02-03', '8:00 AM'],
    ]);
  });

  it.each([[''], [null], ['\n \r\n']])('gives nothing for %j', (text) => {
    expect(parseMilestones(text)).toEqual([]);
  });
});

describe('formatMilestoneTime', () => {
  it.each([
    ['', ''],
    ['0:30', '12:30 AM'],
    ['11:59', '11:59 AM'],
    ['12:00:00', '12:00 PM'],
    ['23:05', '11:05 PM'],
    ['25:00', '1:00 PM'],
  ])('%j is %j', (time, expected) => {
    expect(formatMilestoneTime(time)).toBe(expected);
  });
});

describe('tagChips', () => {
  it.each([
    ['a, b,,c', ['a', 'b', 'c']],
    ['x ,y', ['x ', 'y']],
    ['dup, dup', ['dup', 'dup']],
    ['', []],
    [', ,', []],
  ])('%j gives %j', (tags, expected) => {
    expect(tagChips(tags)).toEqual(expected);
  });
});
