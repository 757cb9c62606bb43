import { useCallback, useEffect, useRef, useState } from 'react';
import { useToast } from '../toast';
import type { CaseSummary } from '../types';
import { failureText } from './failureText';

export const CASE_SOURCE_LABEL = 'SQL Server';
export const CASES_LOAD_FAILED = 'Unable to load cases from SQL Server.';

/**
 * The loaded cases and the selection. Loads may overlap (the button is never disabled):
 * only the most recent one's answer counts, and the loading mark stays until it ends,
 * so an older load that fails late cannot empty a good list.
 */
export function useCaseLoad() {
  const { toast } = useToast();
  const [sourceLabel, setSourceLabel] = useState('');
  const [cases, setCases] = useState<CaseSummary[]>([]);
  const [selectedCaseNumber, setSelectedCaseNumber] = useState<string | null>(null);
  const [isLoadingCases, setIsLoadingCases] = useState(false);
  const latestLoad = useRef(0);

  const onLoadCases = useCallback(() => {
    const load = ++latestLoad.current;
    setIsLoadingCases(true);
    window.quillmere.loadCases().then(
      (answer) => {
        if (load !== latestLoad.current) return;
        setSourceLabel(CASE_SOURCE_LABEL);
        setCases(answer);
        setSelectedCaseNumber(answer[0]?.caseNumber ?? null);
        setIsLoadingCases(false);
      },
      (reason: unknown) => {
        if (load !== latestLoad.current) return;
        setSourceLabel('');
        setCases([]);
        setSelectedCaseNumber(null);
        toast(failureText(reason, CASES_LOAD_FAILED), 'error');
        setIsLoadingCases(false);
      },
    );
  }, [toast]);

  return { sourceLabel, cases, selectedCaseNumber, setSelectedCaseNumber, isLoadingCases, onLoadCases };
}

/** Starts the first load once for the life of the page, even when the start runs twice. */
export function useFirstCaseLoad(onLoadCases: () => void) {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    onLoadCases();
  }, [onLoadCases]);
}
