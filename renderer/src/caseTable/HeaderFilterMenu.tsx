import type { CSSProperties, ChangeEvent } from 'react';
import type { CaseFilterState } from '../cases';
import type { HeaderFilterId } from './columns';
import { HEADER_MENUS, toggleChoice, type FilterChange, type HeaderFilterOptions } from './headerMenus';

export interface HeaderFilterMenuProps {
  filterId: HeaderFilterId;
  filters: CaseFilterState;
  filterOptions: HeaderFilterOptions;
  onFilterChange: FilterChange;
  onClose: () => void;
  portal: boolean;
  style?: CSSProperties;
}

export function HeaderFilterMenu({
  filterId,
  filters,
  filterOptions,
  onFilterChange,
  onClose,
  portal,
  style,
}: HeaderFilterMenuProps) {
  const spec = HEADER_MENUS[filterId];
  const className = `headerFilterMenu${portal ? ' headerFilterMenu--portal' : ''}`;
  const id = `filter-panel-${filterId}`;

  if (spec.kind === 'radio') {
    const current = filters[spec.key];
    return (
      <div className={className} style={style} id={id} role="radiogroup" aria-label={spec.ariaLabel}>
        {spec.choices.map((choice) => {
          const active = choice.value === current;
          return (
            <button
              key={choice.value}
              type="button"
              role="radio"
              aria-checked={active}
              className={`headerFilterChoice${active ? ' active' : ''}`}
              onClick={() => {
                onFilterChange({ [spec.key]: choice.value } as Partial<CaseFilterState>);
                onClose();
              }}
            >
              {choice.label}
            </button>
          );
        })}
      </div>
    );
  }

  const chosen = filters[spec.key];
  const change = (option: string) => (event: ChangeEvent<HTMLInputElement>) => {
    onFilterChange({ [spec.key]: toggleChoice(chosen, option, event.target.checked) });
    // Ctrl or Cmd keeps the menu open for further choices.
    const native = event.nativeEvent as MouseEvent | KeyboardEvent;
    if (!(native.ctrlKey || native.metaKey)) onClose();
  };
  return (
    <div className={className} style={style} id={id} role="group" aria-label={`${spec.title} filter`}>
      <div className="headerFilterMenuTitle">{spec.title}</div>
      <div className="headerFilterOptionList">
        {filterOptions[spec.options].map((option) => (
          <label key={option} className="headerFilterOption">
            <input type="checkbox" checked={chosen.includes(option)} onChange={change(option)} />
            <span>{option === '' ? '-' : option}</span>
          </label>
        ))}
      </div>
      {chosen.length > 0 && (
        <button
          type="button"
          className="headerFilterClear"
          onClick={() => {
            onFilterChange({ [spec.key]: [] });
            onClose();
          }}
        >
          Clear {spec.title.toLowerCase()}
        </button>
      )}
    </div>
  );
}
