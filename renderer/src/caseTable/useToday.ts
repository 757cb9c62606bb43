import { useEffect, useState } from 'react';
import { localMidnight, startOfDay } from '../cases';

// A timer's wait may leave out the time the computer slept, so the day is looked at once a
// minute as well as at midnight.
const LONGEST_WAIT_MS = 60_000;

/** Local midnight of the current day, as a time; a new value when the day changes. */
export function useToday(): number {
  const [today, setToday] = useState(() => startOfDay(new Date()).getTime());
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      const now = new Date();
      const start = startOfDay(now);
      setToday(start.getTime());
      const untilMidnight = localMidnight(start.getFullYear(), start.getMonth(), start.getDate() + 1).getTime() - now.getTime();
      timer = setTimeout(check, Math.max(1, Math.min(LONGEST_WAIT_MS, untilMidnight)));
    };
    check();
    return () => clearTimeout(timer);
  }, []);
  return today;
}
