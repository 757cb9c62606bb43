// Times of imported history notes: the export writes them in UTC.
import { formatDateTime } from '../cases';

// A date with a time of day, without "Z" or a numeric offset after it.
const ZONELESS_DATE_TIME = /^\d{4}-\d{2}-\d{2}[T ]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?$/;

/** A UTC time text shown in local time; a text that names its own zone keeps it. */
export function formatUtcDateTime(text: string | null | undefined): string {
  const trimmed = (text ?? '').trim();
  if (!ZONELESS_DATE_TIME.test(trimmed)) return formatDateTime(text);
  const utc = `${trimmed.replace(' ', 'T')}Z`;
  const shown = formatDateTime(utc);
  // An impossible date stays as the export wrote it.
  return shown === utc ? formatDateTime(text) : shown;
}
