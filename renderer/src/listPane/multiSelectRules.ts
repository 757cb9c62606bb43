export interface MultiSelectOption {
  value: string;
  label: string;
}

/** With this many options or more, the panel offers a search box. */
export const MULTISELECT_SEARCH_THRESHOLD = 6;

export function optionLabel(value: string, options: readonly MultiSelectOption[]): string {
  const option = options.find((candidate) => candidate.value === value);
  if (option) return option.label;
  return value === '' ? '—' : value;
}

/** Nothing, one label, two labels in the order of choice, or a count. */
export function multiSelectSummary(
  selected: readonly string[],
  options: readonly MultiSelectOption[],
  summaryEmpty: string,
  pluralNoun: string,
): string {
  if (selected.length === 0) return summaryEmpty;
  if (selected.length <= 2) return selected.map((value) => optionLabel(value, options)).join(', ');
  return `${selected.length} ${pluralNoun}`;
}

export function matchingOptions(options: readonly MultiSelectOption[], search: string): MultiSelectOption[] {
  const wanted = search.trim().toLowerCase();
  if (wanted === '') return [...options];
  return options.filter((option) => option.label.toLowerCase().includes(wanted));
}

export function allChosen(selected: readonly string[], options: readonly MultiSelectOption[]): boolean {
  return options.length > 0 && selected.length === options.length;
}

/** Appends the value to the choice, or takes it out when it is there. */
export function toggledChoice(selected: readonly string[], value: string): string[] {
  return selected.includes(value) ? selected.filter((entry) => entry !== value) : [...selected, value];
}
