import { FolderIcon } from '../icons/Icon';

export function EmptyCaseList({ onLoadCases }: { onLoadCases: () => void }) {
  return (
    <div className="emptyList">
      <FolderIcon className="emptyIcon" size={32} />
      <p className="emptyTitle">No cases loaded</p>
      <p className="emptyDesc">
        Load Maxient cases from SQL Server to get started. Cases are grouped by case number automatically.
      </p>
      <p className="emptyHint">
        Use <kbd>/</kbd> to search, <kbd>j</kbd>/<kbd>k</kbd> to navigate, <kbd>1</kbd>/<kbd>2</kbd> to switch tabs
      </p>
      <button type="button" className="btn btnPrimary" onClick={onLoadCases}>
        Load cases
      </button>
    </div>
  );
}
