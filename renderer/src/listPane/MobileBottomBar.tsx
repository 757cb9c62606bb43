import type { ReactNode } from 'react';
import type { ListTab } from '../cases';
import { FolderIcon, PencilIcon } from '../icons/Icon';

export interface MobileBottomBarProps {
  activeListTab: ListTab;
  setActiveListTab: (tab: ListTab) => void;
  mobileDetailOpen: boolean;
  setMobileDetailOpen: (open: boolean) => void;
}

const TABS: ReadonlyArray<{ tab: ListTab; label: string; icon: ReactNode }> = [
  { tab: 'cases', label: 'Cases', icon: <FolderIcon /> },
  { tab: 'notes', label: 'Personal Notes', icon: <PencilIcon /> },
];

export function MobileBottomBar({ activeListTab, setActiveListTab, mobileDetailOpen, setMobileDetailOpen }: MobileBottomBarProps) {
  return (
    <nav className="mobileBottomBar" aria-label="Primary navigation">
      {TABS.map(({ tab, label, icon }) => {
        const active = activeListTab === tab && !mobileDetailOpen;
        return (
          <button
            key={tab}
            type="button"
            className={active ? 'mobileBottomTab active' : 'mobileBottomTab'}
            aria-current={active ? 'page' : undefined}
            onClick={() => {
              setActiveListTab(tab);
              setMobileDetailOpen(false);
            }}
          >
            {icon}
            <span>{label}</span>
          </button>
        );
      })}
    </nav>
  );
}
