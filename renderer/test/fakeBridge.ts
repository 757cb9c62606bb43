import type { BackendBridge } from '../src/bridge/backendBridge';
import type { UpdateStatus } from '../src/types';

type Method = Exclude<keyof BackendBridge, 'onUpdateStatus'>;

interface PendingAnswer {
  method: Method;
  args: unknown[];
  resolve(value: unknown): void;
  reject(reason: unknown): void;
}

/**
 * A bridge whose every call waits until the test answers it, installed as `window.quillmere`.
 * `log` holds the calls in the order they went out, the subscription included.
 */
export function installFakeBridge() {
  const log: string[] = [];
  const pending: PendingAnswer[] = [];
  const listeners = new Set<(status: UpdateStatus) => void>();
  const call =
    (method: Method) =>
    (...args: unknown[]) => {
      log.push(method);
      return new Promise((resolve, reject) => pending.push({ method, args, resolve, reject }));
    };
  const bridge = {
    loadCases: call('loadCases'),
    listNotes: call('listNotes'),
    listAllNotes: call('listAllNotes'),
    exportAllNotesCsv: call('exportAllNotesCsv'),
    addNote: call('addNote'),
    deleteNote: call('deleteNote'),
    openExternalUrl: call('openExternalUrl'),
    getUpdateStatus: call('getUpdateStatus'),
    checkForUpdates: call('checkForUpdates'),
    quitAndInstallUpdate: call('quitAndInstallUpdate'),
    onUpdateStatus(callback: (status: UpdateStatus) => void) {
      log.push('onUpdateStatus');
      listeners.add(callback);
      return () => listeners.delete(callback);
    },
  } as BackendBridge;
  window.quillmere = bridge;

  const take = (method: Method, index = 0): PendingAnswer => {
    const matching = pending.filter((entry) => entry.method === method);
    const found = matching[index];
    if (!found) throw new Error(`no pending call of ${method}`);
    pending.splice(pending.indexOf(found), 1);
    return found;
  };

  return {
    bridge,
    log,
    /** The calls of a method still waiting for an answer. */
    waiting: (method: Method) => pending.filter((entry) => entry.method === method),
    answer: (method: Method, value: unknown, index = 0) => take(method, index).resolve(value),
    fail: (method: Method, reason: unknown, index = 0) => take(method, index).reject(reason),
    emitStatus: (status: UpdateStatus) => {
      for (const listener of [...listeners]) listener(status);
    },
    listenerCount: () => listeners.size,
  };
}
