export type StatusKind = 'open' | 'closed' | 'pending' | 'neutral';

const KIND_MARKERS: ReadonlyArray<[StatusKind, readonly string[]]> = [
  ['open', ['open', 'active', 'new']],
  ['closed', ['closed', 'resolved', 'complete']],
  ['pending', ['pending', 'hold', 'review']],
];

/** The look of a status badge; the first matching group wins. */
export function statusKind(status: string | null | undefined): StatusKind {
  const lower = (status ?? '').toLowerCase();
  for (const [kind, markers] of KIND_MARKERS) {
    if (markers.some((marker) => lower.includes(marker))) return kind;
  }
  return 'neutral';
}
