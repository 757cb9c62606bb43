import { describe, expect, it } from 'vitest';
import { makeCase, makeRow } from '../../test/caseFixture';
import type { ColumnId } from './columns';
import { fitColumnWidths, gridTemplate, preferredColumnWidth, totalRowWidth } from './columnWidths';

const SEVEN: ColumnId[] = ['caseNumber', 'person', 'assignee', 'type', 'status', 'created', 'deadline'];
const preferredOf = (rows = [] as ReturnType<typeof makeCase>[]) =>
  Object.fromEntries(SEVEN.map((id) => [id, preferredColumnWidth(id, rows)])) as Record<ColumnId, number>;

describe('column widths', () => {
  it('prefers the header widths with no rows', () => {
    expect(SEVEN.map((id) => preferredOf()[id])).toEqual([70, 110, 90, 90, 70, 77, 84]);
  });

  it.each([
    [700, [70, 110, 90, 90, 70, 77, 84]],
    [600, [68, 110, 90, 90, 64, 76, 76]],
    [675, [69, 110, 90, 90, 67, 76, 80]],
    [0, [70, 110, 90, 90, 70, 77, 84]],
    [50, [70, 110, 90, 90, 70, 77, 84]],
  ])('fits the seven default columns into %i px', (width, expected) => {
    expect(fitColumnWidths(preferredOf(), SEVEN, width)).toEqual(expected);
  });

  it('measures the width text of rows, within the column bounds', () => {
    const person = makeRow({ fullName: 'Rosalind Thistlewood' });
    const rows = [makeCase({ mainPerson: person, attachedPeopleCount: 2, assignee: 'A'.repeat(60) })];
    // "Rosalind Thistlewood +2" is 23 characters.
    expect(preferredColumnWidth('person', rows)).toBe(7 * 23 + 28);
    expect(preferredColumnWidth('assignee', rows)).toBe(180);
  });

  it('looks at the first 200 rows only', () => {
    const rows = Array.from({ length: 201 }, (_, index) => makeCase({ assignee: index === 200 ? 'A'.repeat(20) : 'B' }));
    expect(preferredColumnWidth('assignee', rows)).toBe(90);
    expect(preferredColumnWidth('assignee', rows.slice(1))).toBe(7 * 20 + 28);
  });

  it('lays the widths out as a grid template with gaps and padding', () => {
    expect(gridTemplate([70, 110])).toBe('70px 110px');
    expect(totalRowWidth([70, 110])).toBe(70 + 110 + 10 + 32);
  });
});
