import { describe, expect, it } from 'vitest';
import { makeCase } from '../../test/caseFixture';
import { freezeClock } from '../../test/clock';
import { compareCreated, compareDeadline } from './sorting';

const numbers = (list: ReturnType<typeof makeCase>[]) => list.map((item) => item.caseNumber);

describe('sort functions', () => {
  it('sorts unreadable created dates as the oldest', () => {
    const cases = [
      makeCase({ caseNumber: 'mid', createdDate: '2024-06-01' }),
      makeCase({ caseNumber: 'bad', createdDate: 'someday' }),
      makeCase({ caseNumber: 'new', createdDate: '2025-01-02' }),
      makeCase({ caseNumber: 'empty', createdDate: '' }),
      makeCase({ caseNumber: 'epoch+', createdDate: '1971-01-01' }),
    ];
    const descending = [...cases].sort((a, b) => compareCreated(b, a));
    expect(numbers(descending).slice(0, 3)).toEqual(['new', 'mid', 'epoch+']);
    expect(numbers(descending).slice(3).sort()).toEqual(['bad', 'empty']);
  });

  it('puts cases without an effective deadline first when ascending', () => {
    freezeClock(2025, 2, 15);
    const cases = [
      makeCase({ caseNumber: 'late', deadline: '2025-09-01' }),
      makeCase({ caseNumber: 'none', deadline: '', milestones: 'Intake done' }),
      makeCase({ caseNumber: 'milestone', milestones: 'Hearing 2025-04-01' }),
      makeCase({ caseNumber: 'early', deadline: '2025-03-20' }),
      makeCase({ caseNumber: 'blank', deadline: 'soon' }),
    ];
    const ascending = [...cases].sort((a, b) => compareDeadline(a, b));
    expect(numbers(ascending)).toEqual(['none', 'blank', 'early', 'milestone', 'late']);
    expect(compareDeadline(cases[1]!, cases[4]!)).toBe(0);
  });

  it('follows the moment when milestones hold several dates', () => {
    const item = makeCase({ caseNumber: 'two', milestones: 'Notice 2025-03-10; Hearing 2025-05-01' });
    const fixed = makeCase({ caseNumber: 'fixed', deadline: '2025-04-01' });
    const before = new Date(2025, 2, 1).getTime();
    const after = before + 30 * 86_400_000;
    // Before 10 March the notice date is the deadline; a month later the hearing is.
    expect(compareDeadline(item, fixed, before)).toBe(-1);
    expect(compareDeadline(item, fixed, after)).toBe(1);
  });
});
