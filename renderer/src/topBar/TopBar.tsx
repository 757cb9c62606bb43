import { useEffect, useRef, useState } from 'react';
import { DotsVerticalIcon, DownloadIcon } from '../icons/Icon';
import type { ThemeChoice } from '../theme';
import type { UpdateStatus } from '../types';
import { ThemeIcon } from './ThemeIcon';
import { UpdatePanel } from './UpdatePanel';

export const TOPBAR_MENU_ID = 'topbar-actions-menu';

export interface TopBarProps {
  /** Where the loaded cases came from; empty before the first load and after a failed one. */
  sourceLabel: string;
  updateStatus: UpdateStatus;
  isExportingNotes: boolean;
  theme: ThemeChoice;
  onCycleTheme: () => void;
  onCheckForUpdates: () => void;
  onQuitAndInstall: () => void;
  onExportNotes: () => void;
  onLoadCases: () => void;
}

export function TopBar({
  sourceLabel,
  updateStatus,
  isExportingNotes,
  theme,
  onCycleTheme,
  onCheckForUpdates,
  onQuitAndInstall,
  onExportNotes,
  onLoadCases,
}: TopBarProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menuButtonRef = useRef<HTMLButtonElement | null>(null);
  const menuRef = useRef<HTMLDivElement | null>(null);

  const closeMenuToButton = () => {
    setMenuOpen(false);
    menuButtonRef.current?.focus();
  };

  // Only while the menu is open: a press outside closes it, Escape closes it back to its button.
  useEffect(() => {
    if (!menuOpen) return undefined;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (menuRef.current?.contains(target) || menuButtonRef.current?.contains(target)) return;
      setMenuOpen(false);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setMenuOpen(false);
      menuButtonRef.current?.focus();
    };
    document.addEventListener('pointerdown', onPointerDown);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [menuOpen]);

  return (
    <header className="topBar">
      <div className="topBarBrand">
        <h1 className="topBarTitle">Vantrel</h1>
        {sourceLabel !== '' && (
          <span className="sourceChip mono" title={sourceLabel}>
            {sourceLabel}
          </span>
        )}
      </div>
      <div className="topBarActions">
        <button type="button" className="btn btnPrimary" onClick={onLoadCases}>
          {sourceLabel === '' ? 'Load cases' : 'Reload cases'}
        </button>
        <div className="topBarMenuWrap">
          <button
            ref={menuButtonRef}
            type="button"
            className="btn btnIcon topBarMenuButton"
            aria-label="Open app actions"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            aria-controls={menuOpen ? TOPBAR_MENU_ID : undefined}
            onClick={() => setMenuOpen((open) => !open)}
          >
            <DotsVerticalIcon />
          </button>
          {menuOpen && (
            <div ref={menuRef} className="topBarMenu" role="menu" id={TOPBAR_MENU_ID}>
              <button
                type="button"
                className="topBarMenuItem"
                role="menuitem"
                onClick={() => {
                  onCycleTheme();
                  closeMenuToButton();
                }}
              >
                <ThemeIcon theme={theme} />
                <span>Theme: {theme}</span>
              </button>
              <button
                type="button"
                className="topBarMenuItem"
                role="menuitem"
                disabled={isExportingNotes}
                onClick={() => {
                  onExportNotes();
                  closeMenuToButton();
                }}
              >
                <DownloadIcon />
                <span>{isExportingNotes ? 'Exporting...' : 'Export notes'}</span>
              </button>
              <div className="topBarMenuDivider" role="separator" />
              <UpdatePanel status={updateStatus} onCheckForUpdates={onCheckForUpdates} onQuitAndInstall={onQuitAndInstall} />
            </div>
          )}
        </div>
      </div>
    </header>
  );
}
