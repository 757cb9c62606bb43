import { MonitorIcon, MoonIcon, SunIcon } from '../icons/Icon';
import type { ThemeChoice } from '../theme';

export function ThemeIcon({ theme }: { theme: ThemeChoice }) {
  if (theme === 'light') return <SunIcon />;
  if (theme === 'dark') return <MoonIcon />;
  return <MonitorIcon />;
}
