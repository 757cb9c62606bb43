import { DocumentIcon } from '../icons/Icon';

export function DetailEmptyState() {
  return (
    <div className="detailEmpty">
      <DocumentIcon size={32} />
      <h2 className="detailEmptyTitle">Select a case</h2>
      <p>Pick a case from the list to see people, history, and notes.</p>
      <p className="detailEmptyHint">
        Use <kbd>j</kbd>/<kbd>k</kbd> or arrow keys to navigate the list
      </p>
    </div>
  );
}
