import { useLayoutEffect, useState, type RefObject } from 'react';
import { useWidthRule } from '../layout';

const wholeWidth = (width: number) => width;

/** The element's client width: 0 until measured, then again on every size change. */
export function useElementWidth(ref: RefObject<HTMLElement | null>): number {
  return useWidthRule(ref, wholeWidth, 0);
}

/** Width of the element's vertical scroll bar, measured again whenever the row count changes. */
export function useScrollbarWidth(ref: RefObject<HTMLElement | null>, rowCount: number): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element) setWidth(Math.max(0, element.offsetWidth - element.clientWidth));
  }, [ref, rowCount]);
  return width;
}
