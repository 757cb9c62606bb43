import type { CSSProperties, ChangeEvent } from 'react';
import type { CaseFilterState, FilterOptions } from '../cases';
import type { HeaderFilterId } from './columns';
import { HEADER_MENUS, toggleChoice, type FilterChange } from './headerMenus';

export interface HeaderFilterMenuProps {
  filterId: HeaderFilterId;
  filters: CaseFilterState;
  filterOptions: FilterOptions;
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
  const menu = HEADER_MENUS[filterId];
  const className = `headerFilterMenu${portal ? ' headerFilterMenu--portal' : ''}`;
  const id = `filter-panel-${filterId}`;

  if (menu.kind === 'radio') {
    const current = filters[menu.key];
    return (
      <div className={className} style={style} id={id} role="radiogroup" aria-label={menu.ariaLabel}>
        {menu.choices.map((choice) => {
          const active = choice.value === current;
          return (
            <button
              key={choice.value}
              type="button"
              role="radio"
              aria-checked={active}
              className={`headerFilterChoice${active ? ' active' : ''}`}
              onClick={() => {
                onFilterChange({ [menu.key]: choice.value } as Partial<CaseFilterState>);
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

  const { key, title } = menu.filter;
  const chosen = filters[key];
  const change = (option: string) => (event: ChangeEvent<HTMLInputElement>) => {
    onFilterChange({ [key]: toggleChoice(chosen, option, event.target.checked) });
    // Ctrl or Cmd keeps the menu open for further choices.
    const native = event.nativeEvent as MouseEvent | KeyboardEvent;
    if (!(native.ctrlKey || native.metaKey)) onClose();
  };
  return (
    <div className={className} style={style} id={id} role="group" aria-label={`${title} filter`}>
      <div className="headerFilterMenuTitle">{title}</div>
      <div className="headerFilterOptionList">
        {filterOptions[key].map((option) => (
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
            onFilterChange({ [key]: [] });
            onClose();
          }}
        >
          Clear {title.toLowerCase()}
        </button>
      )}
    </div>
  );
}
