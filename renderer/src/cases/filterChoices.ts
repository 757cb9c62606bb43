// The choices of the two single-choice filters, as the header menus and the filter sheet list them.
import type { CreatedAgeChoice, DeadlineChoice } from './caseRules';

export interface FilterChoice<Value extends string = string> {
  value: Value;
  label: string;
}

export const CREATED_FILTER_CHOICES: readonly FilterChoice<CreatedAgeChoice>[] = [
  { value: 'all', label: 'All created dates' },
  { value: 'six-months', label: '6+ months' },
  { value: 'twelve-months', label: '12+ months' },
];

export const DEADLINE_FILTER_CHOICES: readonly FilterChoice<DeadlineChoice>[] = [
  { value: 'all', label: 'All deadlines' },
  { value: 'upcoming', label: 'Due soon' },
  { value: 'past-due', label: 'Past due' },
  { value: 'no-deadline', label: 'No deadline' },
];
