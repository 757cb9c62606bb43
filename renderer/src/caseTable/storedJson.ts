import { readStored } from '../storage/safeStorage';

/** The stored entry parsed as JSON: null when missing, undefined when it is not JSON. */
export function parseStoredJson(key: string): unknown {
  const text = readStored(key);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
