import { useEffect, useRef, useState } from 'react';
import { CheckIcon, ChevronDownIcon } from '../icons/Icon';
import {
  MULTISELECT_SEARCH_THRESHOLD,
  allChosen,
  matchingOptions,
  multiSelectSummary,
  toggledChoice,
  type MultiSelectOption,
} from './multiSelectRules';

export interface MultiSelectProps {
  ariaLabel: string;
  summaryEmpty: string;
  pluralNoun: string;
  options: MultiSelectOption[];
  selected: string[];
  onChange: (values: string[]) => void;
}

export function MultiSelect({ ariaLabel, summaryEmpty, pluralNoun, options, selected, onChange }: MultiSelectProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const rootRef = useRef<HTMLDivElement | null>(null);
  const searchRef = useRef<HTMLInputElement | null>(null);
  const panelId = `fms-panel-${pluralNoun}`;
  const searchable = options.length >= MULTISELECT_SEARCH_THRESHOLD;

  useEffect(() => {
    if (!open) return undefined;
    const frame = requestAnimationFrame(() => searchRef.current?.focus());
    const onPointerDown = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node | null)) setOpen(false);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('pointerdown', onPointerDown);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('pointerdown', onPointerDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [open]);

  const toggleOpen = () => {
    if (!open) setSearch('');
    setOpen(!open);
  };

  const everything = allChosen(selected, options);
  const shown = matchingOptions(options, search);
  const triggerClass = ['fms-trigger', selected.length > 0 && 'fms-trigger--active', open && 'fms-trigger--open']
    .filter(Boolean)
    .join(' ');

  return (
    <div className="fms" ref={rootRef}>
      <button
        type="button"
        className={triggerClass}
        aria-label={ariaLabel}
        aria-expanded={open}
        aria-haspopup="listbox"
        aria-controls={open ? panelId : undefined}
        onClick={toggleOpen}
      >
        <span className="fms-summary">{multiSelectSummary(selected, options, summaryEmpty, pluralNoun)}</span>
        {selected.length > 0 && <span className="fms-badge">{selected.length}</span>}
        <ChevronDownIcon className="fms-chevron" size={14} />
      </button>
      {open && (
        <div className="fms-panel" role="listbox" id={panelId} aria-label={ariaLabel} aria-multiselectable="true">
          {searchable && (
            <div className="fms-panel-search">
              <input
                ref={searchRef}
                className="fms-panel-searchInput"
                type="text"
                aria-label={`Search ${pluralNoun}`}
                placeholder={`Search ${pluralNoun}…`}
                value={search}
                onChange={(event) => setSearch(event.target.value)}
              />
            </div>
          )}
          <div className="fms-actions">
            {everything ? (
              <button type="button" className="fms-action" onClick={() => onChange([])}>
                Clear all
              </button>
            ) : (
              <button type="button" className="fms-action" onClick={() => onChange(options.map((option) => option.value))}>
                Select all
              </button>
            )}
            {selected.length > 0 && !everything && (
              <button type="button" className="fms-action fms-action--clear" onClick={() => onChange([])}>
                Clear
              </button>
            )}
          </div>
          <div className="fms-options">
            {shown.map((option) => {
              const checked = selected.includes(option.value);
              return (
                <label key={option.value} className={checked ? 'fms-option fms-option--checked' : 'fms-option'}>
                  <span className={checked ? 'fms-check fms-check--on' : 'fms-check'} aria-hidden="true">
                    {checked && <CheckIcon size={12} />}
                  </span>
                  <input
                    className="fms-hidden-input"
                    type="checkbox"
                    checked={checked}
                    onChange={() => onChange(toggledChoice(selected, option.value))}
                  />
                  <span className="fms-label">{option.label}</span>
                </label>
              );
            })}
            {shown.length === 0 && <div className="fms-no-results">No matches</div>}
          </div>
        </div>
      )}
    </div>
  );
}
