import { useCallback, useEffect, useState } from 'react';
import { failureText } from '../app/failureText';
import { useToast } from '../toast';
import { COPY_FAILED_TEXT, copyToClipboard } from './clipboard';

export const COPIED_MARK_MS = 1600;

export type CopyContact = (text: string, token: string) => Promise<void>;

/** The pane's copy action and the token of the item copied last, which clears itself. */
export function useCopiedMark(): { copiedToken: string | null; onCopyContact: CopyContact } {
  const { toast } = useToast();
  const [copiedToken, setCopiedToken] = useState<string | null>(null);

  useEffect(() => {
    if (copiedToken === null) return undefined;
    const timer = setTimeout(() => setCopiedToken(null), COPIED_MARK_MS);
    return () => clearTimeout(timer);
  }, [copiedToken]);

  const onCopyContact = useCallback<CopyContact>(
    async (text, token) => {
      try {
        await copyToClipboard(text);
        setCopiedToken(token);
      } catch (failure) {
        console.error('Copying to the clipboard failed:', failure);
        toast(failureText(failure, COPY_FAILED_TEXT), 'error');
      }
    },
    [toast],
  );

  return { copiedToken, onCopyContact };
}
