import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { makeCase } from '../../test/caseFixture';
import { freezeClock } from '../../test/clock';
import type { CaseSummary } from '../types';
import { DEFAULT_FILTERS } from './filters';
import { useCaseFilters, type ListTab } from './useCaseFilters';

beforeEach(() => {
  freezeClock(2025, 2, 15);
});

const loaded = [
  makeCase({ caseNumber: '1', assignee: 'Lee', status: 'Open', type: 'ADA - Events', tags: 'red', createdDate: '2024-01-01' }),
  makeCase({ caseNumber: '2', assignee: 'Kim', status: 'Closed', type: 'PMR?', tags: 'blue' }),
  makeCase({ caseNumber: '3', assignee: 'Lee', status: 'Open', type: 'ADA - Events', createdDate: '2025-03-01' }),
];

interface Props {
  cases: CaseSummary[];
  activeListTab: ListTab;
  selectedCaseNumber: string | null;
}

function renderFilters(initial: Partial<Props> = {}) {
  return renderHook((props: Props) => useCaseFilters(props), {
    initialProps: { cases: loaded, activeListTab: 'cases', selectedCaseNumber: null, ...initial },
  });
}

const numbers = (list: readonly CaseSummary[]) => list.map((item) => item.caseNumber);

describe('useCaseFilters', () => {
  it('starts with the defaults and derives lists from all cases', () => {
    const { result } = renderFilters({ selectedCaseNumber: '2' });
    expect(result.current.filters).toEqual(DEFAULT_FILTERS);
    expect(result.current.activeFilterCount).toBe(0);
    expect(result.current.hasActiveFilters).toBe(false);
    expect(result.current.filterOptions.read().assignees).toEqual(['Kim', 'Lee']);
    expect(result.current.typeGroupTabs).toEqual([
      { label: 'ADA', count: 2 },
      { label: 'Other', count: 1 },
    ]);
    expect(result.current.caseStats).toEqual({ open: 2, overdue: 1 });
    expect(result.current.isCaseListTab).toBe(true);
    expect(result.current.selectedCase?.caseNumber).toBe('2');
  });

  it('lets the table apply the column filters itself', () => {
    const { result } = renderFilters();
    act(() => result.current.updateFilters({ assignees: ['Kim'], typePreset: 'Other' }));
    expect(numbers(result.current.visibleCases)).toEqual(['2']);
    expect(numbers(result.current.tableCases)).toEqual(['2']);
    act(() => result.current.updateFilters({ typePreset: 'All', overdueOnly: true }));
    expect(numbers(result.current.visibleCases)).toEqual([]);
    expect(numbers(result.current.tableCases)).toEqual(['1']);
    expect(result.current.filters.assignees).toEqual(['Kim']);
    expect(result.current.activeFilterCount).toBe(2);
  });

  it('searches as typed and resets everything', () => {
    const { result } = renderFilters();
    act(() => result.current.setSearchQuery(' 3 '));
    expect(result.current.filters.searchQuery).toBe(' 3 ');
    expect(numbers(result.current.visibleCases)).toEqual(['3']);
    act(() => result.current.resetFilters());
    expect(result.current.filters).toEqual(DEFAULT_FILTERS);
    expect(numbers(result.current.visibleCases)).toEqual(['1', '2', '3']);
  });

  it('prunes chosen values on a reload and keeps the rest', () => {
    const { result, rerender } = renderFilters();
    act(() =>
      result.current.updateFilters({ assignees: ['Kim', 'Lee'], tags: ['blue'], typePreset: 'PMR', searchQuery: 'x' }),
    );
    rerender({ cases: [makeCase({ caseNumber: '9', assignee: 'Lee' })], activeListTab: 'notes', selectedCaseNumber: '1' });
    expect(result.current.filters).toMatchObject({ assignees: ['Lee'], tags: [], typePreset: 'PMR', searchQuery: 'x' });
    expect(result.current.isCaseListTab).toBe(false);
    expect(result.current.selectedCase).toBeNull();
  });
});
