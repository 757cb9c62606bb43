import { useLayoutEffect, useState, type RefObject } from 'react';

/** The element's client width: 0 until measured, then again on every size change. */
export function useElementWidth(ref: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    setWidth(element.clientWidth);
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return width;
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
