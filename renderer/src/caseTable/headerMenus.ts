// What each header filter menu offers and which key of the filter state it edits.
import {
  CREATED_FILTER_CHOICES,
  DEADLINE_FILTER_CHOICES,
  LIST_FILTERS,
  type CaseFilterState,
  type FilterChoice,
  type ListFilter,
} from '../cases';
import type { HeaderFilterId } from './columns';

export type HeaderMenu =
  | { kind: 'radio'; ariaLabel: string; key: 'deadline' | 'createdAge'; choices: readonly FilterChoice[] }
  | { kind: 'checkbox'; filter: ListFilter };

const checkboxMenus = Object.fromEntries(
  LIST_FILTERS.map((filter): [ListFilter['headerId'], HeaderMenu] => [filter.headerId, { kind: 'checkbox', filter }]),
) as Record<ListFilter['headerId'], HeaderMenu>;

export const HEADER_MENUS: Readonly<Record<HeaderFilterId, HeaderMenu>> = {
  deadline: { kind: 'radio', ariaLabel: 'Deadline filter', key: 'deadline', choices: DEADLINE_FILTER_CHOICES },
  created: { kind: 'radio', ariaLabel: 'Created date filter', key: 'createdAge', choices: CREATED_FILTER_CHOICES },
  ...checkboxMenus,
};

export type FilterChange = (partial: Partial<CaseFilterState>) => void;

/** The chosen list after ticking or unticking one option; a new choice goes to the end. */
export function toggleChoice(chosen: readonly string[], option: string, checked: boolean): string[] {
  const without = chosen.filter((value) => value !== option);
  return checked ? [...without, option] : without;
}
