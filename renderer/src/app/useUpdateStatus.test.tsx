import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { settle } from '../../test/fakeShell';
import type { UpdateStatus } from '../types';
import { UPDATE_CHECK_FAILED, UPDATE_INSTALL_FAILED, UPDATE_STATUS_READ_FAILED, useUpdateStatus } from './useUpdateStatus';

type FailingCall = 'getUpdateStatus' | 'checkForUpdates' | 'quitAndInstallUpdate';

const pageFault = (message: string) => new TypeError(message);

describe('update status failures', () => {
  // A command's rejection is a plain text and shows our fixed text; a fault inside the
  // page (an error object) shows its own message.
  it.each<[FailingCall, unknown, UpdateStatus]>([
    ['getUpdateStatus', 'update status lock poisoned', { state: 'error', isAvailable: false, message: UPDATE_STATUS_READ_FAILED }],
    ['getUpdateStatus', pageFault('status is not iterable'), { state: 'error', isAvailable: false, message: 'status is not iterable' }],
    ['checkForUpdates', 'error sending request', { state: 'error', message: UPDATE_CHECK_FAILED }],
    ['checkForUpdates', pageFault('invoke is not a function'), { state: 'error', message: 'invoke is not a function' }],
    ['quitAndInstallUpdate', 'signature verification failed', { state: 'error', message: UPDATE_INSTALL_FAILED }],
    ['quitAndInstallUpdate', pageFault('args is undefined'), { state: 'error', message: 'args is undefined' }],
  ])('%s rejecting with %o', async (method, reason, expected) => {
    const fake = installFakeBridge();
    const { result } = renderHook(() => useUpdateStatus());
    if (method !== 'getUpdateStatus') {
      await act(async () => {
        fake.answer('getUpdateStatus', { state: 'idle', isAvailable: false });
        await settle();
      });
      act(() => (method === 'checkForUpdates' ? result.current.onCheckForUpdates() : result.current.onQuitAndInstall()));
    }
    await act(async () => {
      fake.fail(method, reason);
      await settle();
    });
    expect(result.current.updateStatus).toEqual(expected);
  });
});
