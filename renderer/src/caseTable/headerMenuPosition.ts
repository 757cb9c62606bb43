/** Fixed position of a header filter menu below its button. */
export interface MenuPosition {
  top: number;
  left: number;
  width: number;
}

const MENU_MAX_WIDTH = 240;
const MENU_WINDOW_SHARE = 0.7;
const EDGE_MARGIN = 8;
const BUTTON_GAP = 6;

/** End-aligned columns open the menu leftwards from the button's right edge. */
export function headerMenuPosition(
  button: Pick<DOMRect, 'left' | 'right' | 'bottom'>,
  endAligned: boolean,
  windowWidth: number,
): MenuPosition {
  const width = Math.min(MENU_MAX_WIDTH, windowWidth * MENU_WINDOW_SHARE);
  const wanted = endAligned ? button.right - width : button.left;
  const left = Math.max(EDGE_MARGIN, Math.min(wanted, windowWidth - width - EDGE_MARGIN));
  return { top: button.bottom + BUTTON_GAP, left, width };
}
