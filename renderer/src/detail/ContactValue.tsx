import type { ContactEntry } from './contacts';

/** A contact value: a mailto or tel link when it has one, else plain text. */
export function ContactValue({ entry }: { entry: ContactEntry }) {
  return entry.href !== null ? (
    <a className="contactValue" href={entry.href} title={entry.value}>
      {entry.value}
    </a>
  ) : (
    <span className="contactValue" title={entry.value}>
      {entry.value}
    </span>
  );
}
