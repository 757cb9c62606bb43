import { useEffect, useState } from 'react';

/**
 * `value`, handed on in the first idle time after it changed: work that only menus read waits
 * until the frame with the new rows has painted instead of holding that frame up.
 */
export function useAfterPaint<T>(value: T): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    if (Object.is(settled, value)) return undefined;
    if (typeof requestIdleCallback !== 'function') {
      setSettled(() => value);
      return undefined;
    }
    const handle = requestIdleCallback(() => setSettled(() => value), { timeout: 500 });
    return () => cancelIdleCallback(handle);
  }, [value, settled]);
  return settled;
}
