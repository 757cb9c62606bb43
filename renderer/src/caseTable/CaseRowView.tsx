import { Fragment, memo } from 'react';
import type { CaseSummary } from '../types';
import type { CaseColumn } from './columns';

interface CaseRowViewProps {
  item: CaseSummary;
  index: number;
  /** From the row's place in the flow to its place in the list. */
  shift: number;
  selected: boolean;
  template: string;
  minWidth: number;
  /** The visible columns in order; a new list redraws the cells. */
  columns: readonly CaseColumn[];
  onSelectCase: (caseNumber: string) => void;
}

/** One case row; memoized so that scrolling, typing and sorting redraw only the rows whose case or place changed. */
export const CaseRowView = memo(function CaseRowView({
  item,
  index,
  shift,
  selected,
  template,
  minWidth,
  columns,
  onSelectCase,
}: CaseRowViewProps) {
  const caseNumber = item.caseNumber;
  return (
    <button
      type="button"
      className={`caseRow${selected ? ' selected' : ''}`}
      role="option"
      id={`case-row-${caseNumber}`}
      data-index={index}
      data-case={caseNumber}
      aria-selected={selected}
      tabIndex={selected ? 0 : -1}
      style={{ transform: `translateY(${shift}px)`, gridTemplateColumns: template, minWidth }}
      onClick={() => onSelectCase(caseNumber)}
    >
      {/* Each cell's own element is the grid item: fewer elements to lay out while scrolling. */}
      {columns.map((column) => (
        <Fragment key={column.id}>{column.cell(item)}</Fragment>
      ))}
    </button>
  );
});
