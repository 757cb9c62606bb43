// Simple stand-ins for the case table and the detail pane, so that tests of the root and the
// list pane see exactly the properties those two receive, without virtualized layout.
import type { CaseSummary, Note } from '../src/types';

export interface DetailProbeProps {
  caseItem: CaseSummary | null;
  notes: Note[];
  notesLoading: boolean;
  onNoteSaved: (note: Note) => void;
  onNoteDeleted: (noteId: number) => Promise<void>;
}

export const detailProbe: { props: DetailProbeProps | null } = { props: null };

export function DetailPaneProbe(props: DetailProbeProps) {
  detailProbe.props = props;
  return (
    <section className="detailPane" data-testid="detail">
      {props.caseItem?.caseNumber ?? 'none'}
    </section>
  );
}

export function CaseTableProbe({
  data,
  selectedCaseNumber,
  onSelectCase,
  emptyMessage,
}: {
  data: CaseSummary[];
  selectedCaseNumber: string | null;
  onSelectCase: (caseNumber: string) => void;
  emptyMessage: string;
}) {
  if (data.length === 0) return <p className="noResults">{emptyMessage}</p>;
  return (
    <div role="listbox" aria-label="Case list">
      {data.map((item) => (
        <button
          key={item.caseNumber}
          type="button"
          role="option"
          aria-selected={item.caseNumber === selectedCaseNumber}
          onClick={() => onSelectCase(item.caseNumber)}
        >
          {item.caseNumber}
        </button>
      ))}
    </div>
  );
}
