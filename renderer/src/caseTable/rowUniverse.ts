/**
 * The rows the table model is built on. Typing in the search box, switching presets or the
 * Overdue filter only narrow or widen a list drawn from the same loaded cases; rebuilding and
 * re-sorting the table model for each of those costs far more than keeping the model of all
 * the cases seen and picking the current ones out of their sorted order.
 */
export interface RowUniverse<T> {
  all: readonly T[];
  members: ReadonlySet<T>;
}

/** The previous universe while it holds every item of `data`, else one made of `data`. */
export function nextUniverse<T>(previous: RowUniverse<T> | null, data: readonly T[]): RowUniverse<T> {
  if (previous && (previous.all === data || data.every((item) => previous.members.has(item)))) return previous;
  return { all: data, members: new Set(data) };
}
