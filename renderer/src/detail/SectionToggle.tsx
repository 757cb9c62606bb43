import { ChevronDownIcon } from '../icons/Icon';

/** The collapsible header of a section of the All tab. */
export function SectionToggle({
  title,
  count,
  isCollapsed,
  onToggle,
  controlsId,
}: {
  title: string;
  count: number;
  isCollapsed: boolean;
  onToggle: () => void;
  controlsId: string;
}) {
  return (
    <button
      type="button"
      className={isCollapsed ? 'sectionToggle isCollapsed' : 'sectionToggle'}
      aria-expanded={!isCollapsed}
      aria-controls={controlsId}
      onClick={onToggle}
    >
      <span className="sectionToggleTitle">{title}</span>
      {count > 0 && <span className="countPill">{count}</span>}
      <span className="sectionToggleChevron">
        <ChevronDownIcon size={12} />
      </span>
    </button>
  );
}
