import { describe, expect, it } from 'vitest';
import { failureText, lastPathSegment } from './failureText';

describe('failure texts and path segments', () => {
  it('shows our text for a command rejection and the message of a fault in the page', () => {
    expect(failureText('Unable to open the notes database.', 'Unable to load local notes.')).toBe('Unable to load local notes.');
    expect(failureText(new Error('boom'), 'Unable to load local notes.')).toBe('boom');
  });

  it.each([
    ['C:\\Users\\pat\\Documents\\case-notes.csv', 'case-notes.csv'],
    ['/home/pat/case-notes.csv', 'case-notes.csv'],
    ['/home/pat\\odd\\case-notes.csv', 'case-notes.csv'],
    ['SQL Server', 'SQL Server'],
  ])('%s ends in %s', (path, segment) => {
    expect(lastPathSegment(path)).toBe(segment);
  });
});
