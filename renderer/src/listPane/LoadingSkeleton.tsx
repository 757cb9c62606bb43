const ROWS = Array.from({ length: 8 }, (_, index) => index);
const BLOCKS = ['skeletonBlock--sm', 'skeletonBlock--lg', 'skeletonBlock--md', 'skeletonBlock--badge'];

export function LoadingSkeleton() {
  return (
    <div className="skeletonList" role="status" aria-label="Loading cases">
      {ROWS.map((row) => (
        <div key={row} className="skeletonRow">
          {BLOCKS.map((size) => (
            <span key={size} className={`skeletonBlock ${size}`} />
          ))}
        </div>
      ))}
    </div>
  );
}
