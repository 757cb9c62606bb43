import type { CaseSummary } from '../types';

export type CaseNumberLookup = Pick<ReadonlySet<string>, 'has'>;

/**
 * Whether a case number is among `cases`. Only the notes list asks, so the set is built on the
 * first question instead of with the first rows of a load.
 */
export function caseNumberLookup(cases: readonly CaseSummary[]): CaseNumberLookup {
  let numbers: ReadonlySet<string> | null = null;
  return {
    has(caseNumber) {
      numbers ??= new Set(cases.map((item) => item.caseNumber));
      return numbers.has(caseNumber);
    },
  };
}
