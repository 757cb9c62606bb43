// Reading the milestones text of a case and its tags text for display.

export interface MilestoneEntry {
  raw: string;
  title: string;
  /** YYYY-MM-DD as written, or empty. */
  date: string;
  /** 12-hour clock text, or empty. */
  time: string;
  /** The date, then "T" and the time as written when there is one; empty without a date. */
  dateTime: string;
}

const SEPARATOR = /(?<=\s)--(?=\s)/;
const DATE_AND_TIME = /^(\d{4}-\d{2}-\d{2})(?:\s+(\d{1,2}:\d{2}(?::\d{2})?))?$/;

/** "13:05" as "1:05 PM"; seconds are ignored and the hours are not range-checked. */
export function formatMilestoneTime(time: string): string {
  if (time === '') return '';
  const [hoursText = '', minutesText = ''] = time.split(':');
  const hours = Number(hoursText);
  const shown = hours % 12 === 0 ? 12 : hours % 12;
  return `${shown}:${minutesText.padStart(2, '0')} ${hours >= 12 ? 'PM' : 'AM'}`;
}

function parseLine(raw: string): MilestoneEntry {
  // A separator needs white space on both sides: "Hearing--2025-03-04" is a title only.
  const pieces = raw.split(SEPARATOR);
  const title = (pieces[0] ?? '').trim();
  const rest = pieces.slice(1).join(' -- ').trim();
  const recognised = DATE_AND_TIME.exec(rest);
  if (!recognised) return { raw, title, date: '', time: '', dateTime: '' };
  const date = recognised[1] ?? '';
  const time = recognised[2] ?? '';
  return { raw, title, date, time: formatMilestoneTime(time), dateTime: time ? `${date}T${time}` : date };
}

/** One entry per non-blank line of the text, in text order. */
export function parseMilestones(text: string | null | undefined): MilestoneEntry[] {
  return (text ?? '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .map(parseLine);
}

/** The chips of a tags text: cut at each comma with the white space after it; empty parts dropped. */
export function tagChips(tags: string | null | undefined): string[] {
  return (tags ?? '').split(/,\s*/).filter((part) => part !== '');
}
