import type { CreatedAgeChoice, DeadlineChoice } from '../cases';

export const SHEET_CREATED_CHOICES: ReadonlyArray<{ value: CreatedAgeChoice; label: string }> = [
  { value: 'all', label: 'All created dates' },
  { value: 'six-months', label: '6+ months' },
  { value: 'twelve-months', label: '12+ months' },
];

export const SHEET_DEADLINE_CHOICES: ReadonlyArray<{ value: DeadlineChoice; label: string }> = [
  { value: 'all', label: 'All deadlines' },
  { value: 'upcoming', label: 'Due soon (14d)' },
  { value: 'past-due', label: 'Past due' },
  { value: 'no-deadline', label: 'No deadline' },
];

/** Options labelled with their value; `dashForEmpty` shows the empty text as "-". */
export function valueOptions(values: readonly string[], dashForEmpty: boolean) {
  return values.map((value) => ({ value, label: dashForEmpty && value === '' ? '-' : value }));
}
