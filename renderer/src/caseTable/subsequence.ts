/**
 * Where each item of `part` stands in `all`, when `part` keeps the order of `all` (every filter
 * of the list does), found by walking both once; null when it does not. Cheaper than looking
 * each item up in a map of the whole list.
 */
export function subsequencePositions<T>(all: readonly T[], part: readonly T[]): Int32Array | null {
  // The table asks twice for each new list (whether it is a known one, and where its rows stand).
  const known = lastAnswers.get(part);
  if (known && known.all === all) return known.positions;
  const positions = walk(all, part);
  lastAnswers.set(part, { all, positions });
  return positions;
}

const lastAnswers = new WeakMap<readonly unknown[], { all: readonly unknown[]; positions: Int32Array | null }>();

function walk<T>(all: readonly T[], part: readonly T[]): Int32Array | null {
  const positions = new Int32Array(part.length);
  let at = 0;
  for (let index = 0; index < part.length; index += 1) {
    const item = part[index];
    while (at < all.length && all[at] !== item) at += 1;
    if (at === all.length) return null;
    positions[index] = at;
    at += 1;
  }
  return positions;
}
