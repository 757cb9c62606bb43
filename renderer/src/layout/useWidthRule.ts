import { useLayoutEffect, useState, type RefObject } from 'react';

/**
 * What a rule makes of the element's client width, worked out again on every size change.
 * Only the rule's answer is state, so a resize re-renders just when the answer changes.
 * The rule must keep its identity between renders (a module-level function).
 */
export function useWidthRule<T>(ref: RefObject<HTMLElement | null>, rule: (width: number) => T, initial: T): T {
  const [answer, setAnswer] = useState<T>(initial);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    const measure = () => setAnswer(() => rule(element.clientWidth));
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref, rule]);
  return answer;
}
