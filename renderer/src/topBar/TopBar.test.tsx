import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useTheme } from '../theme';
import { TopBar, type TopBarProps } from './TopBar';

function ThemedTopBar(props: Partial<TopBarProps>) {
  const { theme, cycle } = useTheme();
  return (
    <TopBar
      sourceLabel=""
      updateStatus={{ state: 'idle', isAvailable: false }}
      isExportingNotes={false}
      theme={theme}
      onCycleTheme={cycle}
      onCheckForUpdates={() => undefined}
      onQuitAndInstall={() => undefined}
      onExportNotes={() => undefined}
      onLoadCases={() => undefined}
      {...props}
    />
  );
}

const menuButton = () => screen.getByRole('button', { name: 'Open app actions' });

describe('top bar', () => {
  it('shows "Load cases" without a source and the chip with "Reload cases" after a load', () => {
    const onLoadCases = vi.fn();
    const { rerender } = render(<ThemedTopBar onLoadCases={onLoadCases} />);
    expect(screen.getByRole('heading', { level: 1, name: 'Vantrel' })).toBeTruthy();
    expect(document.querySelector('.sourceChip')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Load cases' }));
    expect(onLoadCases).toHaveBeenCalledTimes(1);
    rerender(<ThemedTopBar sourceLabel="SQL Server" />);
    expect(screen.getByTitle('SQL Server').textContent).toBe('SQL Server');
    expect(screen.getByRole('button', { name: 'Reload cases' })).toBeTruthy();
  });

  it('cycles the theme from its menu entry and hands the focus back to the menu button', () => {
    render(<ThemedTopBar />);
    const seen: string[] = [];
    for (let press = 0; press < 4; press += 1) {
      fireEvent.click(menuButton());
      const entry = screen.getByRole('menuitem', { name: /^Theme: / });
      seen.push(entry.textContent ?? '');
      if (press < 3) fireEvent.click(entry);
      if (press < 3) {
        expect(screen.queryByRole('menu')).toBeNull();
        expect(document.activeElement).toBe(menuButton());
      }
    }
    expect(seen).toEqual(['Theme: system', 'Theme: light', 'Theme: dark', 'Theme: system']);
    expect(localStorage.getItem('maxient.theme')).toBe('system');
  });

  it('marks the menu button and closes the menu on Escape, a second press and a press outside', () => {
    render(<ThemedTopBar />);
    expect(menuButton().getAttribute('aria-haspopup')).toBe('menu');
    fireEvent.click(menuButton());
    expect(menuButton().getAttribute('aria-expanded')).toBe('true');
    expect(menuButton().getAttribute('aria-controls')).toBe('topbar-actions-menu');
    expect(screen.getByRole('menu').id).toBe('topbar-actions-menu');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(menuButton());
    expect(menuButton().getAttribute('aria-controls')).toBeNull();

    fireEvent.click(menuButton());
    fireEvent.pointerDown(screen.getByRole('menu'));
    expect(screen.getByRole('menu')).toBeTruthy();
    fireEvent.click(menuButton());
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.click(menuButton());
    fireEvent.pointerDown(screen.getByRole('heading', { name: 'Vantrel' }));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('runs the export from the menu and shows it running', () => {
    const onExportNotes = vi.fn();
    const { rerender } = render(<ThemedTopBar onExportNotes={onExportNotes} />);
    fireEvent.click(menuButton());
    fireEvent.click(screen.getByRole('menuitem', { name: 'Export notes' }));
    expect(onExportNotes).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(menuButton());
    rerender(<ThemedTopBar onExportNotes={onExportNotes} isExportingNotes />);
    fireEvent.click(menuButton());
    expect((screen.getByRole('menuitem', { name: 'Exporting...' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
