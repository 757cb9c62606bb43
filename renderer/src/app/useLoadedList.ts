import { useEffect, useState } from 'react';
import { useToast } from '../toast';
import { failureText } from './failureText';

/**
 * A list that one back-end call loads, again whenever `load` changes; without a `load` the list
 * is empty. An answer for an earlier `load` is dropped whole; a failure empties the list and says so.
 */
export function useLoadedList<Item>(load: (() => Promise<Item[]>) | null, failedText: string) {
  const { toast } = useToast();
  const [list, setList] = useState<Item[]>([]);
  const [loading, setLoading] = useState(false);

  useEffect(() => {
    if (load === null) {
      setList([]);
      setLoading(false);
      return undefined;
    }
    let current = true;
    setLoading(true);
    load().then(
      (answer) => {
        if (!current) return;
        setList(answer);
        setLoading(false);
      },
      (reason: unknown) => {
        if (!current) return;
        setList([]);
        toast(failureText(reason, failedText), 'error');
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [load, failedText, toast]);

  return { list, setList, loading };
}
