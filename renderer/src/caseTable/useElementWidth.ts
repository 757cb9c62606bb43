import { useLayoutEffect, useState, type RefObject } from 'react';
import { useWidthRule } from '../layout';

const wholeWidth = (width: number) => width;

/** The element's client width: 0 until measured, then again on every size change. */
export function useElementWidth(ref: RefObject<HTMLElement | null>): number {
  return useWidthRule(ref, wholeWidth, 0);
}

/** How wide the engine draws a vertical scroll bar, measured on a scrolling probe beside `element`. */
function engineBarWidth(element: HTMLElement): number {
  const probe = document.createElement('div');
  probe.style.cssText = 'position:absolute;top:0;left:0;width:64px;height:64px;overflow-y:scroll;visibility:hidden';
  element.appendChild(probe);
  const width = Math.max(0, probe.offsetWidth - probe.clientWidth);
  probe.remove();
  return width;
}

/**
 * Width of the element's vertical scroll bar for content `contentHeight` high. Worked out from
 * the bar's width (measured once) and the element's height (observed), not read from the
 * element after each change: reading it in the commit would lay out the whole new list there,
 * before the frame lays it out again.
 */
export function useScrollbarWidth(ref: RefObject<HTMLElement | null>, contentHeight: number): number {
  const [bar, setBar] = useState(0);
  const [clientHeight, setClientHeight] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    // A list that mounts hidden has no bar to measure yet; it is measured once it has a size.
    let width = 0;
    const measure = () => {
      const height = element.clientHeight;
      if (width === 0 && height > 0) width = engineBarWidth(element);
      setBar(width);
      setClientHeight(height);
    };
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    // A sideways bar coming or going changes the client height, and the observer sees that too.
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return contentHeight > clientHeight ? bar : 0;
}
