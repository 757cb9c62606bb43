import { useEffect, useRef, type RefObject } from 'react';
import { decideDocumentKey, type DocumentKeyAction } from './documentKeys';

/** One key handler on the whole document for the page's life; `act` is always the latest. */
export function useDocumentKeys(searchInputRef: RefObject<HTMLInputElement | null>, act: (action: DocumentKeyAction) => void) {
  const latestAct = useRef(act);
  latestAct.current = act;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const search = searchInputRef.current;
      const decision = decideDocumentKey(event, search !== null && document.activeElement === search);
      if (!decision) return;
      if (decision.preventDefault) event.preventDefault();
      latestAct.current(decision.action);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [searchInputRef]);
}
