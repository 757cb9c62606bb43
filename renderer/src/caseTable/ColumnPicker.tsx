import { useState, type DragEvent } from 'react';
import type { Table } from '@tanstack/react-table';
import { ColumnsIcon, GripIcon } from '../icons/Icon';
import type { CaseSummary } from '../types';
import './columnMeta';
import { orderPickerColumns } from './pickerColumns';

export interface ColumnPickerProps {
  table: Table<CaseSummary>;
  open: boolean;
  onToggle: () => void;
  onReset: () => void;
  columnOrder: readonly string[];
  onReorderColumn: (dragged: string, target: string) => void;
}

const DIALOG_ID = 'column-picker-dialog';

export function ColumnPicker({ table, open, onToggle, onReset, columnOrder, onReorderColumn }: ColumnPickerProps) {
  const [dropTarget, setDropTarget] = useState<string | null>(null);
  const columns = table.getAllLeafColumns();
  const shownCount = columns.filter((column) => column.getCanHide() && column.getIsVisible()).length;

  const startDrag = (id: string) => (event: DragEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    event.dataTransfer.setData('text/plain', id);
    event.dataTransfer.effectAllowed = 'move';
    // The drag may end anywhere, even outside the picker.
    document.addEventListener('dragend', () => setDropTarget(null), { once: true });
  };

  const dragOver = (id: string) => (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
    setDropTarget(id);
  };

  const dragLeave = (id: string) => (event: DragEvent<HTMLDivElement>) => {
    const next = event.relatedTarget;
    if (next instanceof Node && event.currentTarget.contains(next)) return;
    setDropTarget((marked) => (marked === id ? null : marked));
  };

  const drop = (id: string) => (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    const dragged = event.dataTransfer.getData('text/plain').trim();
    setDropTarget(null);
    if (dragged !== '') onReorderColumn(dragged, id);
  };

  return (
    <div className="columnPicker">
      <button
        type="button"
        className="columnPickerButton"
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? DIALOG_ID : undefined}
        onClick={onToggle}
      >
        <ColumnsIcon />
        <span>Columns</span>
        <span className="columnPickerCount">{shownCount}</span>
      </button>
      {open && (
        <div className="columnPickerMenu" role="dialog" id={DIALOG_ID} aria-label="Table columns">
          <div className="columnPickerTitle">Columns</div>
          <p className="columnPickerReorderHint">Drag a handle to reorder; list order matches the table left to right.</p>
          <div className="columnPickerOptions">
            {orderPickerColumns(columns, columnOrder).map((column) => {
              const label = column.columnDef.meta?.label ?? column.id;
              const locked = !column.getCanHide();
              const rowClass = [
                'columnPickerOptionRow',
                locked && 'columnPickerOptionRow--locked',
                dropTarget === column.id && 'columnPickerOptionRow--dropTarget',
              ]
                .filter(Boolean)
                .join(' ');
              return (
                <div
                  key={column.id}
                  className={rowClass}
                  data-column={column.id}
                  onDragOver={dragOver(column.id)}
                  onDragLeave={dragLeave(column.id)}
                  onDrop={drop(column.id)}
                >
                  <div className="columnPickerOptionRowMain">
                    {locked ? (
                      <span className="columnPickerDragSpacer" aria-hidden="true" />
                    ) : (
                      <button
                        type="button"
                        className="columnPickerDragHandle"
                        draggable
                        aria-label={`Reorder ${label} column`}
                        title="Drag to reorder column"
                        onDragStart={startDrag(column.id)}
                      >
                        <GripIcon />
                      </button>
                    )}
                    <label className={`columnPickerOption${locked ? ' columnPickerOption--lockedLabel' : ''}`}>
                      <input
                        type="checkbox"
                        checked={column.getIsVisible()}
                        disabled={locked}
                        onChange={column.getToggleVisibilityHandler()}
                      />
                      <span>{label}</span>
                    </label>
                  </div>
                </div>
              );
            })}
          </div>
          <button type="button" className="columnPickerReset" onClick={onReset}>
            Reset columns
          </button>
        </div>
      )}
    </div>
  );
}
