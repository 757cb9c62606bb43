/** At most this wide, the filter rows wrap and multi-select triggers keep to 80-160 px. */
export const LIST_PANE_NARROW_MAX_WIDTH = 620;
/** At most this wide, the rows and the table get compact and the search takes its own line. */
export const LIST_PANE_COMPACT_MAX_WIDTH = 520;

export const LIST_PANE_NARROW_CLASS = 'listPane--narrow';
export const LIST_PANE_COMPACT_CLASS = 'listPane--compact';

/**
 * The size classes of a list pane of this width (CSS px); the compact pane is narrow too.
 * A width of 0 is a pane not laid out yet, which gets none.
 */
export function listPaneSizeClasses(width: number): string {
  if (!(width > 0) || width > LIST_PANE_NARROW_MAX_WIDTH) return '';
  if (width > LIST_PANE_COMPACT_MAX_WIDTH) return LIST_PANE_NARROW_CLASS;
  return `${LIST_PANE_NARROW_CLASS} ${LIST_PANE_COMPACT_CLASS}`;
}
