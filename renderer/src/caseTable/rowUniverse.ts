import { subsequencePositions } from './subsequence';

/**
 * The cases the sort keys and the sorted order are worked out for. Typing in the search box,
 * switching presets or the Overdue filter only narrow or widen a list drawn from the same
 * loaded cases; working out keys and order again for each of those costs far more than keeping
 * them for all the cases seen and picking the current ones out of their sorted order.
 */
export interface RowUniverse<T> {
  all: readonly T[];
  members: ReadonlySet<T>;
}

/** A universe of `data`; its member set is built when first asked for, not with the first rows. */
function universeOf<T>(data: readonly T[]): RowUniverse<T> {
  let members: ReadonlySet<T> | null = null;
  return {
    all: data,
    get members() {
      members ??= new Set(data);
      return members;
    },
  };
}

/** The previous universe while it holds every item of `data`, else one made of `data`. */
export function nextUniverse<T>(previous: RowUniverse<T> | null, data: readonly T[]): RowUniverse<T> {
  if (!previous) return universeOf(data);
  if (previous.all === data || subsequencePositions(previous.all, data) !== null) return previous;
  // After a reload the first item already tells, without building the old list's member set.
  if (!previous.all.includes(data[0] as T)) return universeOf(data);
  if (data.every((item) => previous.members.has(item))) return previous;
  return universeOf(data);
}
