// Which columns are shown, as stored between runs.
import { writeStored } from '../storage/safeStorage';
import { CASE_COLUMNS, LOCKED_COLUMN, isColumnId, type ColumnId } from './columns';
import { parseStoredJson } from './storedJson';

export const COLUMN_VISIBILITY_KEY = 'maxient.caseTable.columnVisibility.v1';

export type ColumnVisibility = Record<ColumnId, boolean>;

export function defaultColumnVisibility(): ColumnVisibility {
  const visibility = Object.fromEntries(CASE_COLUMNS.map((entry) => [entry.id, entry.defaultVisible])) as ColumnVisibility;
  visibility[LOCKED_COLUMN] = true;
  return visibility;
}

/** The defaults, overridden by each boolean entry of a known column; the case number always shown. */
export function sanitizeColumnVisibility(value: unknown): ColumnVisibility {
  const visibility = defaultColumnVisibility();
  if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
    for (const [id, shown] of Object.entries(value)) {
      if (isColumnId(id) && typeof shown === 'boolean') visibility[id] = shown;
    }
  }
  visibility[LOCKED_COLUMN] = true;
  return visibility;
}

export function loadColumnVisibility(): ColumnVisibility {
  return sanitizeColumnVisibility(parseStoredJson(COLUMN_VISIBILITY_KEY));
}

/** Stores the sanitized visibility and answers it; a refused write leaves it in effect all the same. */
export function saveColumnVisibility(visibility: Record<string, boolean>): ColumnVisibility {
  const sanitized = sanitizeColumnVisibility(visibility);
  writeStored(COLUMN_VISIBILITY_KEY, JSON.stringify(sanitized));
  return sanitized;
}
