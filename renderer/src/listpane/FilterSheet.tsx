import { useMemo } from 'react';
import type { CaseFilterState, CreatedAgeChoice, DeadlineChoice } from '../cases';
import { MultiSelect } from './MultiSelect';
import { SHEET_CREATED_CHOICES, SHEET_DEADLINE_CHOICES, valueOptions } from './sheetChoices';

interface FilterSheetProps {
  filters: CaseFilterState;
  updateFilters: (partial: Partial<CaseFilterState>) => void;
  assigneeOptions: string[];
  statusOptions: string[];
  typeOptions: string[];
  tagOptions: string[];
}

/** Every filter of the table's header menus, for the narrow layout where those are cramped. */
export function FilterSheet({ filters, updateFilters, assigneeOptions, statusOptions, typeOptions, tagOptions }: FilterSheetProps) {
  const assignees = useMemo(() => valueOptions(assigneeOptions, false), [assigneeOptions]);
  const statuses = useMemo(() => valueOptions(statusOptions, true), [statusOptions]);
  const types = useMemo(() => valueOptions(typeOptions, true), [typeOptions]);
  const tags = useMemo(() => valueOptions(tagOptions, false), [tagOptions]);
  return (
    <div className="mobileFilterSheet">
      {([
        ['assignees', 'Filter by assignee', 'Assignee', 'assignees', assignees],
        ['statuses', 'Filter by case status', 'Status', 'statuses', statuses],
        ['types', 'Filter by case type', 'Type', 'types', types],
        ['tags', 'Filter by tag', 'Tags', 'tags', tags],
      ] as const).map(([key, ariaLabel, summaryEmpty, pluralNoun, options]) => (
        <MultiSelect
          key={key}
          ariaLabel={ariaLabel}
          summaryEmpty={summaryEmpty}
          pluralNoun={pluralNoun}
          options={options}
          selected={filters[key]}
          onChange={(values) => updateFilters({ [key]: values })}
        />
      ))}
      <div className="filterField">
        <label htmlFor="mobileCreatedFilter">Created</label>
        <select
          id="mobileCreatedFilter"
          value={filters.createdAge}
          onChange={(event) => updateFilters({ createdAge: event.target.value as CreatedAgeChoice })}
        >
          {SHEET_CREATED_CHOICES.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      </div>
      <div className="filterField">
        <label htmlFor="mobileDeadlineFilter">Deadline</label>
        <select
          id="mobileDeadlineFilter"
          value={filters.deadline}
          onChange={(event) => updateFilters({ deadline: event.target.value as DeadlineChoice })}
        >
          {SHEET_DEADLINE_CHOICES.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      </div>
    </div>
  );
}
