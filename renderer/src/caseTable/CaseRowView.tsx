import { Fragment, memo, useCallback } from 'react';
import { flexRender, type Row } from '@tanstack/react-table';
import type { CaseSummary } from '../types';
import './columnMeta';

interface CaseRowViewProps {
  row: Row<CaseSummary>;
  index: number;
  start: number;
  selected: boolean;
  template: string;
  minWidth: number;
  /** Changes whenever the visible columns or their order change, so the row redraws its cells. */
  columnsKey: string;
  measureRef: (element: HTMLElement | null) => void;
  onSelectCase: (caseNumber: string) => void;
}

/** One case row; memoized so that scrolling redraws only the rows that come into view. */
export const CaseRowView = memo(function CaseRowView({
  row,
  index,
  start,
  selected,
  template,
  minWidth,
  measureRef,
  onSelectCase,
}: CaseRowViewProps) {
  const caseNumber = row.original.caseNumber;
  // A recycled element shows another index: a new callback makes the virtualizer measure it again.
  const measure = useCallback((element: HTMLElement | null) => measureRef(element), [measureRef, index]);
  return (
    <button
      type="button"
      ref={measure}
      className={`caseRow${selected ? ' selected' : ''}`}
      role="option"
      id={`case-row-${caseNumber}`}
      data-index={index}
      data-case={caseNumber}
      aria-selected={selected}
      tabIndex={selected ? 0 : -1}
      style={{ transform: `translateY(${start}px)`, gridTemplateColumns: template, minWidth }}
      onClick={() => onSelectCase(caseNumber)}
    >
      {/* Each cell's own element is the grid item: fewer elements to lay out while scrolling. */}
      {row.getVisibleCells().map((cell) => (
        <Fragment key={cell.column.id}>{flexRender(cell.column.columnDef.cell, cell.getContext())}</Fragment>
      ))}
    </button>
  );
});
