import { describe, expect, it, vi } from 'vitest';
import { readStored, writeStored } from './safeStorage';

describe('safeStorage', () => {
  it('reads and writes through local storage', () => {
    expect(readStored('maxient.test')).toBeNull();
    expect(writeStored('maxient.test', '1.10')).toBe(true);
    expect(readStored('maxient.test')).toBe('1.10');
  });

  it('turns failing reads and a full storage into plain results', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(readStored('maxient.test')).toBeNull();
    expect(writeStored('maxient.test', 'x')).toBe(false);
  });

  it('copes with a window whose storage cannot be reached', () => {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readStored('maxient.test')).toBeNull();
    expect(writeStored('maxient.test', 'x')).toBe(false);
  });
});
