// Writing a text to the system clipboard from the page.

export const COPY_FAILED_TEXT = 'Unable to copy contact information.';

/** The asynchronous clipboard where the engine offers it, else the document's copy command. */
export async function copyToClipboard(text: string): Promise<void> {
  if (typeof navigator !== 'undefined' && typeof navigator.clipboard?.writeText === 'function') {
    await navigator.clipboard.writeText(text);
    return;
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.readOnly = true;
  area.style.position = 'absolute';
  area.style.left = '-9999px';
  document.body.appendChild(area);
  try {
    area.select();
    // The command answers false when nothing was copied; that must not read as "Copied".
    if (!document.execCommand('copy')) throw new Error(COPY_FAILED_TEXT);
  } finally {
    area.remove();
  }
}
