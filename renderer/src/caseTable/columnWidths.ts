// Column widths: each column's preferred width from its texts, then fitted into the room there is.
import type { CaseSummary } from '../types';
import { caseColumn, type ColumnId } from './columns';

/** Rows looked at for a preferred width; the rest of a long list does not change the layout. */
export const WIDTH_SAMPLE_ROWS = 200;
export const COLUMN_GAP = 10;
/** Left and right padding of a row, 16 px each. */
export const ROW_PADDING = 32;
const CHAR_WIDTH = 7;
const CELL_PADDING = 28;

export function preferredColumnWidth(id: ColumnId, rows: readonly CaseSummary[]): number {
  const definition = caseColumn(id);
  if (!definition) return 0;
  const { widthText, maxWidth } = definition;
  let chars = definition.label.length;
  const sample = Math.min(rows.length, WIDTH_SAMPLE_ROWS);
  for (let index = 0; index < sample; index += 1) {
    chars = Math.max(chars, widthText(rows[index] as CaseSummary).length);
  }
  const width = CHAR_WIDTH * chars + CELL_PADDING;
  return Math.min(maxWidth, Math.max(definition.minWidth, width));
}

const minWidthOf = (id: ColumnId) => caseColumn(id)?.minWidth ?? 0;
const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);

/** The widths, in the order of `ids`, that fit a container `width` pixels wide. */
export function fitColumnWidths(
  preferred: Readonly<Partial<Record<ColumnId, number>>>,
  ids: readonly ColumnId[],
  width: number,
): number[] {
  const wanted = ids.map((id) => preferred[id] ?? minWidthOf(id));
  if (width === 0 || ids.length === 0) return wanted;
  const room = width - ((ids.length - 1) * COLUMN_GAP + ROW_PADDING);
  if (room <= 0) return wanted;
  const wantedSum = sum(wanted);
  if (wantedSum <= room) return wanted;
  const minimums = ids.map(minWidthOf);
  const minSum = sum(minimums);
  if (room <= minSum) return minimums;
  const share = (room - minSum) / (wantedSum - minSum);
  return ids.map((_, index) => {
    const min = minimums[index] as number;
    return Math.floor(min + ((wanted[index] as number) - min) * share);
  });
}

export function gridTemplate(widths: readonly number[]): string {
  return widths.map((width) => `${width}px`).join(' ');
}

export function totalRowWidth(widths: readonly number[]): number {
  return sum(widths) + Math.max(0, widths.length - 1) * COLUMN_GAP + ROW_PADDING;
}
