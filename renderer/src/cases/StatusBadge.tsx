import { statusKind } from './statusKind';

export function StatusBadge({ status }: { status: string | null | undefined }) {
  return (
    <span className={`badge badge-${statusKind(status)}`}>
      <span className="badgeDot" aria-hidden="true" />
      {status ? status : '—'}
    </span>
  );
}
