import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeCase, makeRow } from '../../test/caseFixture';
import { paneProps, renderPane } from '../../test/renderDetailPane';
import { COPIED_MARK_MS } from './useCopiedMark';
import { DETAIL_TAB_KEY } from './useStoredTab';

const contactCase = () =>
  makeCase({
    caseNumber: 'C-1',
    mainPerson: makeRow({ fileId: 'F01', fullName: 'Pat Doe', personRole: 'Respondent', status: 'Active', email: 'pat@x.example', phone: '+1 (555) 010-0100' }),
    attachedPeople: [
      makeRow({ fileId: 'F02', fullName: 'Sam', personRole: '', status: 'Closed', phone: 'unlisted' }),
      makeRow({ fileId: 'F03', fullName: 'No Contact Here', personRole: 'Witness' }),
    ],
    attachedPeopleCount: 2,
  });

let writeText: ReturnType<typeof vi.fn<(text: string) => Promise<void>>>;

beforeEach(() => {
  writeText = vi.fn(async () => undefined);
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
});

afterEach(() => {
  Reflect.deleteProperty(navigator, 'clipboard');
});

const click = (element: HTMLElement) => act(async () => fireEvent.click(element));

describe('People tab', () => {
  beforeEach(() => window.localStorage.setItem(DETAIL_TAB_KEY, 'people'));

  it('shows one card per person, the main one first, with meta line and contact rows', () => {
    renderPane(paneProps(contactCase()));
    const panel = screen.getByRole('tabpanel');
    expect(within(panel).getByRole('heading', { name: 'People 3' })).toBeTruthy();
    const cards = [...panel.querySelectorAll('li.personCard')];
    expect(cards.map((card) => card.className)).toEqual(['personCard mainPerson', 'personCard', 'personCard']);
    expect(cards.map((card) => card.querySelector('.personAvatar')?.textContent)).toEqual(['PD', 'SA', 'NH']);
    expect(cards.map((card) => card.querySelector('.personRoleBadge')?.className)).toEqual([
      'personRoleBadge',
      'personRoleBadge attached',
      'personRoleBadge attached',
    ]);
    expect(cards.map((card) => card.querySelector('.personMeta')?.textContent)).toEqual([
      'F01 · Respondent · Active',
      'F02 · Role unknown · Closed',
      'F03 · Witness · ',
    ]);
    const links = within(cards[0] as HTMLElement).getAllByRole('link');
    expect(links.map((a) => a.getAttribute('href'))).toEqual(['mailto:pat@x.example', 'tel:+15550100100']);
    // No digits: plain text, no link.
    expect(within(cards[1] as HTMLElement).queryByRole('link')).toBeNull();
    expect(within(cards[1] as HTMLElement).getByText('unlisted')).toBeTruthy();
    expect(cards[2]?.querySelector('.personContacts')).toBeNull();
  });

  it('copies the roster and marks the button', async () => {
    renderPane(paneProps(contactCase()));
    await click(screen.getByRole('button', { name: 'Copy roster' }));
    expect(writeText).toHaveBeenCalledWith(
      'Pat Doe (Respondent): Email pat@x.example | Phone +1 (555) 010-0100\nSam (Role unknown): Phone unlisted',
    );
    expect(screen.getByRole('button', { name: 'Roster copied' }).className).toContain('isCopied');
  });

  it('shows the empty text and no roster button anywhere when nobody has contacts', () => {
    const { rerender } = renderPane(paneProps(makeCase({ caseNumber: 'A' })));
    expect(screen.getByText('No email or phone fields were included in this export.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Copy roster' })).toBeNull();
    window.localStorage.setItem(DETAIL_TAB_KEY, 'all');
    rerender(paneProps(makeCase({ caseNumber: 'B' })));
    expect(screen.getByText('No email or phone fields in this export.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Copy roster' })).toBeNull();
  });
});

describe('Contacts section of the All tab', () => {
  it('shows a row per person with role badge and copy chips', () => {
    renderPane(paneProps(contactCase()));
    const region = screen.getByRole('region', { name: 'Contacts' });
    const rows = [...region.querySelectorAll('li')];
    expect(rows.map((row) => row.className)).toEqual(['briefContactRow briefContactRow--main', 'briefContactRow', 'briefContactRow']);
    expect(rows.map((row) => row.querySelector('.personRoleBadge')?.textContent)).toEqual(['Respondent', 'Role unknown', 'Witness']);
    const copyEmail = within(region).getByRole('button', { name: 'Copy email: pat@x.example' });
    expect(copyEmail.title).toBe('Copy email');
    expect(within(region).getByRole('button', { name: 'Copy phone: unlisted' })).toBeTruthy();
  });
});

describe('copied mark', () => {
  it('is shared by both tabs, moves to the next copy and ends 1,600 ms after it', async () => {
    vi.useFakeTimers();
    renderPane(paneProps(contactCase()));
    const region = () => screen.getByRole('region', { name: 'Contacts' });
    await click(within(region()).getByRole('button', { name: 'Copy email: pat@x.example' }));
    expect(writeText).toHaveBeenLastCalledWith('pat@x.example');
    expect(within(region()).getByRole('button', { name: 'Copy email: pat@x.example' }).className).toContain('isCopied');

    await act(async () => vi.advanceTimersByTime(1000));
    fireEvent.click(screen.getByRole('tab', { name: /^People/ }));
    // Marked on the People tab too.
    expect(screen.getAllByRole('button', { name: /^Cop/ }).map((b) => b.textContent)).toEqual(['Copy roster', 'Copied', 'Copy', 'Copy']);
    await click(screen.getAllByRole('button', { name: 'Copy' })[0]!);
    expect(writeText).toHaveBeenLastCalledWith('+1 (555) 010-0100');
    expect(screen.getAllByRole('button', { name: /^Cop/ }).map((b) => b.textContent)).toEqual(['Copy roster', 'Copy', 'Copied', 'Copy']);

    await act(async () => vi.advanceTimersByTime(COPIED_MARK_MS - 1));
    expect(screen.getByRole('button', { name: 'Copied' })).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('button', { name: 'Copied' })).toBeNull();
  });

  it('does not lengthen the mark when the marked item is copied again', async () => {
    vi.useFakeTimers();
    window.localStorage.setItem(DETAIL_TAB_KEY, 'people');
    renderPane(paneProps(contactCase()));
    await click(screen.getAllByRole('button', { name: 'Copy' })[0]!);
    await act(async () => vi.advanceTimersByTime(1000));
    await click(screen.getByRole('button', { name: 'Copied' }));
    await act(async () => vi.advanceTimersByTime(COPIED_MARK_MS - 1000));
    expect(screen.queryByRole('button', { name: 'Copied' })).toBeNull();
  });

  it.each([
    ['a rejected write', () => Promise.reject('denied'), 'Unable to copy contact information.'],
    ['an error object', () => Promise.reject(new Error('Write permission denied.')), 'Write permission denied.'],
  ])('shows an error toast for %s and marks nothing', async (_what, failure, shown) => {
    writeText.mockImplementation(failure);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    window.localStorage.setItem(DETAIL_TAB_KEY, 'people');
    renderPane(paneProps(contactCase()));
    await click(screen.getAllByRole('button', { name: 'Copy' })[0]!);
    expect(screen.getByRole('alert').textContent).toBe(shown);
    expect(screen.queryByRole('button', { name: 'Copied' })).toBeNull();
    expect(logged).toHaveBeenCalled();
  });
});
