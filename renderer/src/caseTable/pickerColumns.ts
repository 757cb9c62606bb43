/** The picker's rows: the columns in the given order, then any the order lacks, in table order. */
export function orderPickerColumns<T extends { id: string }>(columns: readonly T[], order: readonly string[]): T[] {
  const byId = new Map(columns.map((entry) => [entry.id, entry]));
  const ordered: T[] = [];
  const seen = new Set<string>();
  for (const id of order) {
    const entry = byId.get(id);
    if (entry && !seen.has(id)) {
      ordered.push(entry);
      seen.add(id);
    }
  }
  for (const entry of columns) {
    if (!seen.has(entry.id)) ordered.push(entry);
  }
  return ordered;
}
