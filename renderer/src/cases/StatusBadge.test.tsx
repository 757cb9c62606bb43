import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { StatusBadge } from './StatusBadge';
import { statusKind } from './statusKind';

describe('statusKind', () => {
  it.each([
    ['Open', 'open'],
    ['Reopened', 'open'],
    ['Active', 'open'],
    ['New', 'open'],
    ['Closed', 'closed'],
    ['Closed - Pending Review', 'closed'],
    ['Resolved', 'closed'],
    ['Completed', 'closed'],
    ['Pending', 'pending'],
    ['On Hold', 'pending'],
    ['Under review', 'pending'],
    ['', 'neutral'],
    ['Withdrawn', 'neutral'],
  ])('%j is %s', (status, kind) => {
    expect(statusKind(status)).toBe(kind);
  });
});

describe('StatusBadge', () => {
  it('shows the status unchanged with its kind class', () => {
    render(<StatusBadge status="Closed - Pending Review" />);
    const badge = screen.getByText('Closed - Pending Review');
    expect(badge.className).toBe('badge badge-closed');
    expect(badge.querySelector('.badgeDot')).not.toBeNull();
  });

  it('shows a dash for an empty status', () => {
    render(<StatusBadge status="" />);
    expect(screen.getByText('—').className).toBe('badge badge-neutral');
  });
});
