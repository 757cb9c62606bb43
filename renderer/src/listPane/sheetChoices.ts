import {
  CREATED_FILTER_CHOICES,
  DEADLINE_FILTER_CHOICES,
  type DeadlineChoice,
  type FilterChoice,
} from '../cases';

/** The header menus' deadline choices; the sheet has room to say how soon "soon" is. */
export const SHEET_DEADLINE_CHOICES: readonly FilterChoice<DeadlineChoice>[] = DEADLINE_FILTER_CHOICES.map((choice) =>
  choice.value === 'upcoming' ? { ...choice, label: 'Due soon (14d)' } : choice,
);

/** The sheet's two selects, in their order. */
export const SHEET_SELECTS: ReadonlyArray<{
  id: string;
  label: string;
  key: 'createdAge' | 'deadline';
  choices: readonly FilterChoice[];
}> = [
  { id: 'mobileCreatedFilter', label: 'Created', key: 'createdAge', choices: CREATED_FILTER_CHOICES },
  { id: 'mobileDeadlineFilter', label: 'Deadline', key: 'deadline', choices: SHEET_DEADLINE_CHOICES },
];

/** Options labelled with their value; `dashForEmpty` shows the empty text as "-". */
export function valueOptions(values: readonly string[], dashForEmpty: boolean) {
  return values.map((value) => ({ value, label: dashForEmpty && value === '' ? '-' : value }));
}
