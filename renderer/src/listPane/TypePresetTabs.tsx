import { ALL_PRESET, type TypePresetTab } from '../cases';

interface TypePresetTabsProps {
  typeGroupTabs: TypePresetTab[];
  typePreset: string;
  onChoose: (label: string) => void;
}

export function TypePresetTabs({ typeGroupTabs, typePreset, onChoose }: TypePresetTabsProps) {
  const tab = (label: string, count: number | null) => (
    <button
      key={label}
      type="button"
      role="tab"
      className={typePreset === label ? 'typeTab active' : 'typeTab'}
      aria-selected={typePreset === label}
      onClick={() => onChoose(label)}
    >
      {label}
      {count !== null && <span className="typeTabCount">{count}</span>}
    </button>
  );
  return (
    <div className="filtersRowSecondary">
      <div className="typeTabs" role="tablist" aria-label="Case type presets">
        {tab(ALL_PRESET, null)}
        {typeGroupTabs.map((group) => tab(group.label, group.count))}
      </div>
    </div>
  );
}
