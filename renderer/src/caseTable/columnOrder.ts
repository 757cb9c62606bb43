// Which order the columns stand in, as stored between runs.
import { writeStored } from '../storage/safeStorage';
import { CASE_COLUMNS, LOCKED_COLUMN, isColumnId, type ColumnId } from './columns';
import { parseStoredJson } from './storedJson';

export const COLUMN_ORDER_KEY = 'maxient.caseTable.columnOrder.v1';

export function defaultColumnOrder(): ColumnId[] {
  return CASE_COLUMNS.map((entry) => entry.id);
}

/** Known ids once each, the missing ones appended in default order, the case number first. */
export function sanitizeColumnOrder(value: unknown): ColumnId[] {
  if (!Array.isArray(value)) return defaultColumnOrder();
  const kept: ColumnId[] = [];
  for (const entry of value) {
    if (isColumnId(entry) && !kept.includes(entry)) kept.push(entry);
  }
  for (const id of defaultColumnOrder()) {
    if (!kept.includes(id)) kept.push(id);
  }
  return [LOCKED_COLUMN, ...kept.filter((id) => id !== LOCKED_COLUMN)];
}

export function loadColumnOrder(): ColumnId[] {
  return sanitizeColumnOrder(parseStoredJson(COLUMN_ORDER_KEY));
}

/** Stores the sanitized order and answers it; a refused write leaves it in effect all the same. */
export function saveColumnOrder(order: readonly string[]): ColumnId[] {
  const sanitized = sanitizeColumnOrder(order);
  writeStored(COLUMN_ORDER_KEY, JSON.stringify(sanitized));
  return sanitized;
}

/** Puts the dragged column just before the target, or second when the target is the case number. */
export function moveColumn(order: readonly string[], dragged: string, target: string): string[] {
  const unchanged = [...order];
  if (dragged === LOCKED_COLUMN || dragged === target || !order.includes(dragged)) return unchanged;
  const rest = order.filter((id) => id !== dragged);
  if (target === LOCKED_COLUMN) {
    const lockedAt = rest.indexOf(LOCKED_COLUMN);
    if (lockedAt < 0) return unchanged;
    rest.splice(lockedAt + 1, 0, dragged);
    return rest;
  }
  const targetAt = rest.indexOf(target);
  if (targetAt < 0) return unchanged;
  rest.splice(targetAt, 0, dragged);
  return rest;
}
