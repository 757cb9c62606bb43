import { describe, expect, it } from 'vitest';
import { makeCase } from '../../test/caseFixture';
import { caseNumberLookup } from './caseNumberLookup';

describe('caseNumberLookup', () => {
  it.each([
    ['a loaded case', 'C2', true],
    ['a case not loaded', 'C9', false],
    ['the empty number', '', false],
  ])('answers %s', (_, caseNumber, expected) => {
    const lookup = caseNumberLookup([makeCase({ caseNumber: 'C1' }), makeCase({ caseNumber: 'C2' })]);
    expect(lookup.has(caseNumber)).toBe(expected);
  });
});
