/**
 * The parts of a list text as the table shows them: the export writes line breaks both as real
 * ones and as literal "\r\n" or "\n" sequences, and separates with ";", "," and " | " as well.
 */
export function splitCellList(text: string | null | undefined): string[] {
  return (text ?? '')
    .replaceAll('\\r\\n', '\n')
    .replaceAll('\\n', '\n')
    .replaceAll('\r', '\n')
    .split(/\n|;|,| \| /)
    .map((part) => part.trim())
    .filter((part) => part !== '');
}
