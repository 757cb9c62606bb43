// The people of a case and their contact channels.
import type { CaseRow, CaseSummary } from '../types';

export type ContactKey = 'email' | 'phone' | 'mobilePhone';

export interface ContactEntry {
  key: ContactKey;
  label: 'Email' | 'Phone' | 'Mobile';
  value: string;
  href: string | null;
}

/** The main person first, then the attached people. */
export function peopleOf(caseItem: CaseSummary): CaseRow[] {
  return [caseItem.mainPerson, ...caseItem.attachedPeople];
}

export function roleLabel(role: string | null | undefined): string {
  const trimmed = (role ?? '').trim();
  return trimmed === '' ? 'Role unknown' : trimmed;
}

export function mailtoHref(text: string | null | undefined): string | null {
  const trimmed = (text ?? '').trim();
  return trimmed === '' ? null : `mailto:${trimmed}`;
}

/** Digits only, with a leading "+" kept; a text without digits gives no link. */
export function telHref(text: string | null | undefined): string | null {
  const trimmed = (text ?? '').trim();
  const digits = trimmed.replace(/[^0-9]/g, '');
  if (digits === '') return null;
  return `tel:${trimmed.startsWith('+') ? '+' : ''}${digits}`;
}

/** E-mail, phone and mobile, without empty values and without repeats of an earlier value (any letter case). */
export function contactsOf(person: CaseRow): ContactEntry[] {
  const candidates: ContactEntry[] = [
    { key: 'email', label: 'Email', value: (person.email ?? '').trim(), href: mailtoHref(person.email) },
    { key: 'phone', label: 'Phone', value: (person.phone ?? '').trim(), href: telHref(person.phone) },
    { key: 'mobilePhone', label: 'Mobile', value: (person.mobilePhone ?? '').trim(), href: telHref(person.mobilePhone) },
  ];
  const seen = new Set<string>();
  return candidates.filter((entry) => {
    const folded = entry.value.toLowerCase();
    if (entry.value === '' || seen.has(folded)) return false;
    seen.add(folded);
    return true;
  });
}

/** One line per person with contacts: "Name (Role): Phone 555-0100 | Mobile 555-0199". */
export function buildContactRoster(caseItem: CaseSummary): string {
  return peopleOf(caseItem)
    .map((person) => ({ person, entries: contactsOf(person) }))
    .filter(({ entries }) => entries.length > 0)
    .map(
      ({ person, entries }) =>
        `${person.fullName} (${roleLabel(person.personRole)}): ${entries.map((e) => `${e.label} ${e.value}`).join(' | ')}`,
    )
    .join('\n');
}

/** First letters of the first and last word, or the first two characters of a one-word name. */
export function initialsOf(name: string | null | undefined): string {
  const trimmed = (name ?? '').trim();
  const parts = trimmed.split(/\s+/).filter((part) => part !== '');
  const first = (text: string) => Array.from(text)[0] ?? '';
  const initials = parts.length >= 2 ? first(parts[0]!) + first(parts[parts.length - 1]!) : Array.from(trimmed).slice(0, 2).join('');
  return initials.toUpperCase();
}

export const contactToken = (person: CaseRow, key: ContactKey) => `${person.fileId}:${key}`;
export const rosterToken = (caseNumber: string) => `${caseNumber}:roster`;
