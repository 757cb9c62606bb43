import { describe, expect, it } from 'vitest';
import { makeCase, makeRow } from '../../test/caseFixture';
import { buildContactRoster, contactsOf, initialsOf, mailtoHref, roleLabel, telHref } from './contacts';

describe('contact links', () => {
  it.each([
    ['+1 (555) 010-0100', 'tel:+15550100100'],
    ['555-0100 x12', 'tel:555010012'],
    ['  +44 20 7946 0958 ', 'tel:+442079460958'],
    ['ext. only', null],
    ['   ', null],
    [null, null],
  ])('tel of %j is %j', (text, expected) => {
    expect(telHref(text)).toBe(expected);
  });

  it.each([
    [' Pat.Doe@Example.com ', 'mailto:Pat.Doe@Example.com'],
    ['', null],
    [null, null],
  ])('mailto of %j is %j', (text, expected) => {
    expect(mailtoHref(text)).toBe(expected);
  });

  it.each([
    [' Respondent ', 'Respondent'],
    ['  ', 'Role unknown'],
    ['', 'Role unknown'],
  ])('role %j reads %j', (role, expected) => {
    expect(roleLabel(role)).toBe(expected);
  });
});

describe('contactsOf', () => {
  it('keeps e-mail, phone and mobile in that order, trimmed, with their links', () => {
    expect(contactsOf(makeRow({ email: ' a@x.example ', phone: '555-0100', mobilePhone: '(555) 0199' }))).toEqual([
      { key: 'email', label: 'Email', value: 'a@x.example', href: 'mailto:a@x.example' },
      { key: 'phone', label: 'Phone', value: '555-0100', href: 'tel:5550100' },
      { key: 'mobilePhone', label: 'Mobile', value: '(555) 0199', href: 'tel:5550199' },
    ]);
  });

  it.each([
    ['a mobile written like the phone', { phone: '555-0100', mobilePhone: ' 555-0100 ' }, ['phone']],
    ['the same number with other separators', { phone: '555-0100', mobilePhone: '555 0100' }, ['phone', 'mobilePhone']],
    ['a value equal to the e-mail but for letter case', { email: 'X@Y.example', mobilePhone: 'x@y.example' }, ['email']],
    ['blank and null fields', { email: '  ', phone: null, mobilePhone: '' }, []],
  ])('drops %s', (_what, fields, keys) => {
    expect(contactsOf(makeRow(fields)).map((e) => e.key)).toEqual(keys);
  });

  it('shows a phone without digits as plain text', () => {
    expect(contactsOf(makeRow({ phone: 'unlisted' }))).toEqual([
      { key: 'phone', label: 'Phone', value: 'unlisted', href: null },
    ]);
  });
});

describe('buildContactRoster', () => {
  it('has one line per person with contacts, joined by line feeds', () => {
    const caseItem = makeCase({
      mainPerson: makeRow({ fileId: 'F01', fullName: 'Pat Doe', personRole: 'Respondent', phone: '555-0100', mobilePhone: '555-0199' }),
      attachedPeople: [
        makeRow({ fileId: 'F02', fullName: 'No Contact', personRole: 'Witness' }),
        makeRow({ fileId: 'F03', fullName: 'Sam Roe', personRole: ' ', email: 'sam@x.example' }),
      ],
    });
    expect(buildContactRoster(caseItem)).toBe(
      'Pat Doe (Respondent): Phone 555-0100 | Mobile 555-0199\nSam Roe (Role unknown): Email sam@x.example',
    );
  });

  it('is one line when only the second attached person has contacts, and empty when nobody has', () => {
    const people = [makeRow({ fullName: 'A' }), makeRow({ fullName: 'B' }), makeRow({ fullName: 'C', personRole: 'Advisor', email: 'c@x.example' })];
    expect(buildContactRoster(makeCase({ mainPerson: people[0], attachedPeople: people.slice(1) }))).toBe(
      'C (Advisor): Email c@x.example',
    );
    expect(buildContactRoster(makeCase({ mainPerson: people[0], attachedPeople: [people[1]!] }))).toBe('');
  });
});

describe('initialsOf', () => {
  it.each([
    ['Pat Doe', 'PD'],
    ['  mary  ann   smith ', 'MS'],
    ['Cher', 'CH'],
    ['x', 'X'],
    ['', ''],
    ['   ', ''],
  ])('%j gives %j', (name, expected) => {
    expect(initialsOf(name)).toBe(expected);
  });
});
