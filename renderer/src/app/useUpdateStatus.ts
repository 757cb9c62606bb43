import { useCallback, useEffect, useRef, useState } from 'react';
import type { UpdateStatus } from '../types';
import { failureText } from './failureText';

export const INITIAL_UPDATE_STATUS: UpdateStatus = { state: 'idle', isAvailable: false };

export const UPDATE_STATUS_READ_FAILED = 'Unable to read the app update status.';
export const UPDATE_CHECK_FAILED = 'Unable to check for app updates.';
export const UPDATE_INSTALL_FAILED = 'Unable to install the downloaded update.';

/**
 * The self-update status as the back end last sent it, and the two update actions.
 * The back end downloads only inside an install, so an offer that a check finds is
 * installed at once: the panel's own text for it says "Downloading now…".
 */
export function useUpdateStatus() {
  const [updateStatus, setUpdateStatus] = useState<UpdateStatus>(INITIAL_UPDATE_STATUS);
  // The version whose offer an install was started for, until the user checks again.
  const installStartedFor = useRef<string | null>(null);

  useEffect(() => {
    const bridge = window.quillmere;
    let current = true;
    const stop = bridge.onUpdateStatus((status) => {
      if (current) setUpdateStatus(status);
    });
    bridge.getUpdateStatus().then(
      (status) => {
        if (current) setUpdateStatus(status);
      },
      (reason: unknown) => {
        if (current) setUpdateStatus({ state: 'error', isAvailable: false, message: failureText(reason, UPDATE_STATUS_READ_FAILED) });
      },
    );
    return () => {
      current = false;
      stop();
    };
  }, []);

  const onCheckForUpdates = useCallback(() => {
    installStartedFor.current = null;
    window.quillmere
      .checkForUpdates()
      .catch((reason: unknown) => setUpdateStatus({ state: 'error', message: failureText(reason, UPDATE_CHECK_FAILED) }));
  }, []);

  const onQuitAndInstall = useCallback(() => {
    window.quillmere
      .quitAndInstallUpdate()
      .catch((reason: unknown) => setUpdateStatus({ state: 'error', message: failureText(reason, UPDATE_INSTALL_FAILED) }));
  }, []);

  useEffect(() => {
    if (updateStatus.state !== 'available') return;
    const offer = updateStatus.version ?? '';
    if (installStartedFor.current === offer) return;
    installStartedFor.current = offer;
    onQuitAndInstall();
  }, [updateStatus, onQuitAndInstall]);

  return { updateStatus, onCheckForUpdates, onQuitAndInstall };
}
