import type { UpdateStatus } from '../types';
import { isUpdatePanelVisible, updatePanelButton, updatePanelMessage } from './updatePanelRules';

export interface UpdatePanelProps {
  status: UpdateStatus;
  onCheckForUpdates: () => void;
  onQuitAndInstall: () => void;
}

export function UpdatePanel({ status, onCheckForUpdates, onQuitAndInstall }: UpdatePanelProps) {
  if (!isUpdatePanelVisible(status)) return null;
  const button = updatePanelButton(status);
  const onPress = button.action === 'check' ? onCheckForUpdates : button.action === 'install' ? onQuitAndInstall : undefined;
  const message = updatePanelMessage(status);
  const toneClass = button.tone === 'plain' ? '' : ` updatePanel--${button.tone}`;
  return (
    <div className={`updatePanel${toneClass}`}>
      <div className="updatePanelText">
        <span className="updatePanelLabel">Updates</span>
        <span className="updatePanelMessage" aria-live="polite" aria-atomic="true" title={message}>
          {message}
        </span>
      </div>
      <button
        type="button"
        className={button.primary ? 'btn btnPrimary updatePanelButton' : 'btn btnOutline updatePanelButton'}
        disabled={onPress === undefined}
        onClick={onPress}
      >
        {button.label}
      </button>
    </div>
  );
}
