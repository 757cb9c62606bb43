import { useState, type FormEvent } from 'react';
import { failureText } from '../app/failureText';
import type { Note } from '../types';

const ERROR_ID = 'note-composer-error';

/** Adds one note to the case; only the button submits, Enter starts a new line. */
export function NoteComposer({ caseNumber, onNoteSaved }: { caseNumber: string; onNoteSaved: (note: Note) => void }) {
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const trimmed = text.trim();

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === '' || saving) return;
    const submitted = text;
    setSaving(true);
    setError(null);
    try {
      const note = await window.quillmere.addNote(caseNumber, trimmed);
      // Only the saved text goes; anything typed meanwhile stays.
      setText((current) => (current === submitted ? '' : current));
      onNoteSaved(note);
    } catch (failure) {
      setError(failureText(failure, 'Unable to save note.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className="noteComposer" onSubmit={(event) => void save(event)}>
      <textarea
        className="noteComposerInput"
        rows={3}
        placeholder="Add a note about this case…"
        aria-label="Add a note"
        aria-invalid={error !== null ? true : undefined}
        aria-describedby={error !== null ? ERROR_ID : undefined}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="noteComposerFooter">
        {error !== null && (
          <p id={ERROR_ID} className="errorMsg" role="alert">
            {error}
          </p>
        )}
        <button type="submit" className="btnPrimary noteComposerSave" disabled={saving || trimmed === ''}>
          {saving ? 'Saving…' : 'Save note'}
        </button>
      </div>
    </form>
  );
}
