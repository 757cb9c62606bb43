import { useMemo } from 'react';
import { LIST_FILTERS, type CaseFilterState, type FilterOptionLists } from '../cases';
import { MultiSelect } from './MultiSelect';
import { SHEET_SELECTS, valueOptions } from './sheetChoices';

interface FilterSheetProps {
  filters: CaseFilterState;
  updateFilters: (partial: Partial<CaseFilterState>) => void;
  filterOptions: FilterOptionLists;
}

/**
 * Every filter of the table's header menus, for the narrow layout where those are cramped.
 * Drawn only while it is shown, so its option lists are those of the current load.
 */
export function FilterSheet({ filters, updateFilters, filterOptions }: FilterSheetProps) {
  const labelled = useMemo(() => {
    const options = filterOptions.read();
    return LIST_FILTERS.map((filter) => valueOptions(options[filter.key], filter.sheet.dashForEmpty));
  }, [filterOptions]);
  return (
    <div className="mobileFilterSheet">
      {LIST_FILTERS.map((filter, index) => (
        <MultiSelect
          key={filter.key}
          ariaLabel={filter.sheet.ariaLabel}
          summaryEmpty={filter.title}
          pluralNoun={filter.sheet.pluralNoun}
          options={labelled[index] ?? []}
          selected={filters[filter.key]}
          onChange={(values) => updateFilters({ [filter.key]: values })}
        />
      ))}
      {SHEET_SELECTS.map((select) => (
        <div key={select.id} className="filterField">
          <label htmlFor={select.id}>{select.label}</label>
          <select
            id={select.id}
            value={filters[select.key]}
            // The options are the key's choices, so the value is one of them.
            onChange={(event) => updateFilters({ [select.key]: event.target.value } as Partial<CaseFilterState>)}
          >
            {select.choices.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        </div>
      ))}
    </div>
  );
}
