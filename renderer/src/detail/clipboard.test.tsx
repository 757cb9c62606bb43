import { afterEach, describe, expect, it, vi } from 'vitest';
import { COPY_FAILED_TEXT, copyToClipboard } from './clipboard';

afterEach(() => {
  Reflect.deleteProperty(navigator, 'clipboard');
  Reflect.deleteProperty(document, 'execCommand');
});

/** The document's copy command, answering `result`; records what was selected. */
function stubCopyCommand(result: boolean) {
  const seen: Array<{ command: string; selected: string; left: string; readOnly: boolean }> = [];
  Object.defineProperty(document, 'execCommand', {
    configurable: true,
    value: vi.fn((command: string) => {
      const area = document.activeElement instanceof HTMLTextAreaElement ? document.activeElement : document.querySelector('textarea');
      seen.push({
        command,
        selected: area ? area.value.slice(area.selectionStart, area.selectionEnd) : '',
        left: area?.style.left ?? '',
        readOnly: area?.readOnly ?? false,
      });
      return result;
    }),
  });
  return seen;
}

describe('copyToClipboard', () => {
  it('writes through the asynchronous clipboard and fails when that write fails', async () => {
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
    await copyToClipboard('pat@x.example');
    expect(writeText).toHaveBeenCalledWith('pat@x.example');
    writeText.mockRejectedValueOnce(new Error('denied'));
    await expect(copyToClipboard('x')).rejects.toThrow('denied');
  });

  it('falls back to a selected, read-only text area off screen and removes it', async () => {
    const seen = stubCopyCommand(true);
    await copyToClipboard('line one\nline two');
    expect(seen).toEqual([{ command: 'copy', selected: 'line one\nline two', left: '-9999px', readOnly: true }]);
    expect(document.querySelector('textarea')).toBeNull();
  });

  it('fails when the copy command reports that nothing was copied', async () => {
    stubCopyCommand(false);
    await expect(copyToClipboard('x')).rejects.toThrow(COPY_FAILED_TEXT);
    expect(document.querySelector('textarea')).toBeNull();
  });
});
