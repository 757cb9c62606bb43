import { describe, expect, it } from 'vitest';
import { matchingOptions, multiSelectSummary, optionLabel, toggledChoice } from './multiSelectRules';

const options = [
  { value: '', label: '-' },
  { value: 'Open', label: 'Open' },
  { value: 'Closed', label: 'Closed' },
  { value: 'Pending', label: 'Pending Review' },
];

describe('multi-select rules', () => {
  it.each<[string[], string]>([
    [[], 'Status'],
    [['Pending'], 'Pending Review'],
    [['Closed', 'Open'], 'Closed, Open'],
    [['Open', 'Closed', ''], '3 statuses'],
    [['Gone'], 'Gone'],
    [['', 'Gone'], '-, Gone'],
  ])('summarizes %j as %s', (selected, summary) => {
    expect(multiSelectSummary(selected, options, 'Status', 'statuses')).toBe(summary);
  });

  it('shows a chosen empty text without an option as a dash', () => {
    expect(optionLabel('', [])).toBe('—');
  });

  it('matches the trimmed search against the labels, ignoring case', () => {
    expect(matchingOptions(options, '  REVIEW ').map((option) => option.value)).toEqual(['Pending']);
    expect(matchingOptions(options, '')).toHaveLength(4);
  });

  it('appends a value in the order of choice and takes it out again', () => {
    expect(toggledChoice(['Open'], 'Closed')).toEqual(['Open', 'Closed']);
    expect(toggledChoice(['Open', 'Closed'], 'Open')).toEqual(['Closed']);
  });
});
