/** A cell's text: trimmed, or "-" when nothing is left. */
export function cellTextOrDash(value: string | null | undefined): string {
  const text = (value ?? '').trim();
  return text === '' ? '-' : text;
}
