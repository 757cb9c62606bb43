// What each header filter menu offers and which key of the filter state it edits.
import type { CaseFilterState } from '../cases';
import type { HeaderFilterId } from './columns';

export interface FilterChoice {
  value: string;
  label: string;
}

export const DEADLINE_FILTER_CHOICES: readonly FilterChoice[] = [
  { value: 'all', label: 'All deadlines' },
  { value: 'upcoming', label: 'Due soon' },
  { value: 'past-due', label: 'Past due' },
  { value: 'no-deadline', label: 'No deadline' },
];

export const CREATED_FILTER_CHOICES: readonly FilterChoice[] = [
  { value: 'all', label: 'All created dates' },
  { value: 'six-months', label: '6+ months' },
  { value: 'twelve-months', label: '12+ months' },
];

export interface HeaderFilterOptions {
  assignees: string[];
  statuses: string[];
  types: string[];
  tags: string[];
}

export type ListFilterKey = 'assignees' | 'statuses' | 'types' | 'tags';

export type HeaderMenuSpec =
  | { kind: 'radio'; ariaLabel: string; key: 'deadline' | 'createdAge'; choices: readonly FilterChoice[] }
  | { kind: 'checkbox'; title: string; key: ListFilterKey; options: keyof HeaderFilterOptions };

export const HEADER_MENUS: Readonly<Record<HeaderFilterId, HeaderMenuSpec>> = {
  deadline: { kind: 'radio', ariaLabel: 'Deadline filter', key: 'deadline', choices: DEADLINE_FILTER_CHOICES },
  created: { kind: 'radio', ariaLabel: 'Created date filter', key: 'createdAge', choices: CREATED_FILTER_CHOICES },
  assignee: { kind: 'checkbox', title: 'Assignee', key: 'assignees', options: 'assignees' },
  status: { kind: 'checkbox', title: 'Status', key: 'statuses', options: 'statuses' },
  type: { kind: 'checkbox', title: 'Type', key: 'types', options: 'types' },
  tags: { kind: 'checkbox', title: 'Tags', key: 'tags', options: 'tags' },
};

export type FilterChange = (partial: Partial<CaseFilterState>) => void;

/** The chosen list after ticking or unticking one option; a new choice goes to the end. */
export function toggleChoice(chosen: readonly string[], option: string, checked: boolean): string[] {
  const without = chosen.filter((value) => value !== option);
  return checked ? [...without, option] : without;
}
