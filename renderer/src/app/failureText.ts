/** A fault inside the page shows its own message; a command's rejection (a plain text) shows ours. */
export function failureText(reason: unknown, fixedText: string): string {
  return reason instanceof Error ? reason.message : fixedText;
}

/** The last segment of a path or label, cut at the last "/" and then at the last "\". */
export function lastPathSegment(text: string): string {
  const afterSlash = text.slice(text.lastIndexOf('/') + 1);
  return afterSlash.slice(afterSlash.lastIndexOf('\\') + 1);
}
