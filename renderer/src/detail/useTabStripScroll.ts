import { useLayoutEffect, useState, type RefObject } from 'react';
import { scrollEdges, scrollOffsetToShow } from '../layout';

/**
 * The tab strip at `ref` scrolls sideways without a scroll bar: answers whether it has tabs out
 * of view before and after, and keeps the tab of id `activeId` in view.
 */
export function useTabStripScroll(ref: RefObject<HTMLElement | null>, activeId: string) {
  const [edges, setEdges] = useState({ before: false, after: false });

  useLayoutEffect(() => {
    const strip = ref.current;
    if (!strip) return undefined;
    const measure = () =>
      setEdges((current) => {
        const next = scrollEdges(strip.scrollLeft, strip.scrollWidth, strip.clientWidth);
        return next.before === current.before && next.after === current.after ? current : next;
      });
    measure();
    strip.addEventListener('scroll', measure, { passive: true });
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    observer?.observe(strip);
    return () => {
      strip.removeEventListener('scroll', measure);
      observer?.disconnect();
    };
  }, [ref]);

  // A tab chosen or stored at the end of a narrow strip is scrolled into view.
  useLayoutEffect(() => {
    const strip = ref.current;
    const tab = document.getElementById(activeId);
    if (!strip || !tab || !strip.contains(tab)) return;
    // The strip is the tabs' offset parent.
    const start = tab.offsetLeft;
    const target = scrollOffsetToShow(start, start + tab.offsetWidth, strip.scrollLeft, strip.clientWidth);
    if (target !== null) strip.scrollLeft = target;
  }, [ref, activeId]);

  /** Scrolls most of a view's width towards `side`. */
  const page = (side: -1 | 1) => {
    const strip = ref.current;
    if (strip) strip.scrollBy({ left: side * Math.max(40, strip.clientWidth * 0.7), behavior: 'smooth' });
  };
  return { ...edges, page };
}
