// Which columns show and in which order; read from storage once per mount, stored after every change.
import { useCallback, useState } from 'react';
import type { OnChangeFn, ColumnOrderState, VisibilityState } from '@tanstack/react-table';
import { defaultColumnOrder, loadColumnOrder, moveColumn, saveColumnOrder } from './columnOrder';
import { defaultColumnVisibility, loadColumnVisibility, saveColumnVisibility } from './columnVisibility';

export function useColumnArrangement() {
  const [columnVisibility, setColumnVisibility] = useState<VisibilityState>(loadColumnVisibility);
  const [columnOrder, setColumnOrder] = useState<ColumnOrderState>(loadColumnOrder);

  const onColumnVisibilityChange: OnChangeFn<VisibilityState> = useCallback((updater) => {
    setColumnVisibility((previous) =>
      saveColumnVisibility(typeof updater === 'function' ? updater(previous) : updater),
    );
  }, []);

  const onColumnOrderChange: OnChangeFn<ColumnOrderState> = useCallback((updater) => {
    setColumnOrder((previous) => saveColumnOrder(typeof updater === 'function' ? updater(previous) : updater));
  }, []);

  const reorderColumn = useCallback(
    (dragged: string, target: string) => onColumnOrderChange((order) => moveColumn(order, dragged, target)),
    [onColumnOrderChange],
  );

  const resetColumns = useCallback(() => {
    onColumnVisibilityChange(defaultColumnVisibility());
    onColumnOrderChange(defaultColumnOrder());
  }, [onColumnVisibilityChange, onColumnOrderChange]);

  return { columnVisibility, onColumnVisibilityChange, columnOrder, onColumnOrderChange, reorderColumn, resetColumns };
}
