import { describe, expect, it } from 'vitest';
import { buildVendorCaseUrl, VENDOR_ORIGIN } from './vendorUrl';

describe('buildVendorCaseUrl', () => {
  it.each([
    ['F01', 'TASKS', 'https://vendor.example/v2/UpdateExistingCase.php?file_id=F01#TASKS'],
    ['F 01', 'NOTES', 'https://vendor.example/v2/UpdateExistingCase.php?file_id=F+01#NOTES'],
    ['a&b=c#d?e/f+g%', 'EFC', 'https://vendor.example/v2/UpdateExistingCase.php?file_id=a%26b%3Dc%23d%3Fe%2Ff%2Bg%25#EFC'],
    ['é', 'TASKS', 'https://vendor.example/v2/UpdateExistingCase.php?file_id=%C3%A9#TASKS'],
  ] as const)('file id %j, section %s', (fileId, section, expected) => {
    expect(buildVendorCaseUrl(fileId, section, 'https://vendor.example')).toBe(expected);
  });

  it('uses the deployment origin by default', () => {
    expect(VENDOR_ORIGIN).toMatch(/^https:\/\/[^/]+$/);
    expect(buildVendorCaseUrl('F01', 'TASKS')).toBe(`${VENDOR_ORIGIN}/v2/UpdateExistingCase.php?file_id=F01#TASKS`);
  });
});
