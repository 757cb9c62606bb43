import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, removeFakeShell, settle } from '../../test/fakeShell';
import { invoke, listen } from '../shell';
import { createBackendBridge, installBackendBridge, type BackendBridge } from './backendBridge';

let fake: ReturnType<typeof installFakeShell>;
let bridge: BackendBridge;

beforeEach(() => {
  fake = installFakeShell();
  bridge = createBackendBridge();
});

afterEach(() => {
  removeFakeShell();
});

describe('commands', () => {
  it.each<[string, (b: BackendBridge) => Promise<unknown>, string, object]>([
    ['loadCases', (b) => b.loadCases(), 'load_cases', {}],
    ['listNotes', (b) => b.listNotes('2025-0042'), 'list_notes', { caseNumber: '2025-0042' }],
    ['listNotes with the empty text', (b) => b.listNotes(''), 'list_notes', { caseNumber: '' }],
    ['listAllNotes', (b) => b.listAllNotes(), 'list_all_notes', {}],
    ['exportAllNotesCsv', (b) => b.exportAllNotesCsv(), 'export_all_notes_csv', {}],
    ['addNote', (b) => b.addNote('C-1', ' text '), 'add_note', { caseNumber: 'C-1', body: ' text ' }],
    ['deleteNote', (b) => b.deleteNote(17), 'delete_note', { noteId: 17 }],
    ['deleteNote, unchecked', (b) => b.deleteNote(1.5), 'delete_note', { noteId: 1.5 }],
    ['openExternalUrl', (b) => b.openExternalUrl('https://x.test/a'), 'open_external_url', { url: 'https://x.test/a' }],
    ['getUpdateStatus', (b) => b.getUpdateStatus(), 'get_update_status', {}],
    ['checkForUpdates', (b) => b.checkForUpdates(), 'check_for_updates', {}],
    ['quitAndInstallUpdate', (b) => b.quitAndInstallUpdate(), 'quit_and_install_update', {}],
  ])('%s sends its command and resolves with the answer unchanged', async (_label, call, cmd, args) => {
    const answer = { some: ['answer'] };
    const result = call(bridge);
    expect(fake.shell.invoke).toHaveBeenCalledTimes(1);
    expect(fake.shell.invoke).toHaveBeenCalledWith(cmd, args);
    fake.call(cmd).resolve(answer);
    await expect(result).resolves.toBe(answer);
  });

  it('passes a null answer on as null (a cancelled export)', async () => {
    const result = bridge.exportAllNotesCsv();
    fake.call('export_all_notes_csv').resolve(null);
    await expect(result).resolves.toBeNull();
  });

  it('rejects with the plain string of the shell, never an error object', async () => {
    const result = bridge.deleteNote(1.5);
    fake.call('delete_note').reject('invalid args `noteId` for command `delete_note`');
    const reason = await result.catch((error: unknown) => error);
    expect(reason).toBe('invalid args `noteId` for command `delete_note`');
    expect(reason instanceof Error).toBe(false);
  });

  it('lets calls overlap and answer in any order', async () => {
    const first = bridge.listNotes('A');
    const second = bridge.listNotes('B');
    const [callA, callB] = [fake.call('list_notes'), fake.call('list_notes')];
    callB!.resolve(['b']);
    callA!.resolve(['a']);
    await expect(Promise.all([first, second])).resolves.toEqual([['a'], ['b']]);
  });

  it('turns a call the shell cannot take into a string rejection', async () => {
    fake.shell.invoke.mockImplementationOnce(() => {
      throw new TypeError('cyclic object value');
    });
    await expect(bridge.addNote('C-1', 'x')).rejects.toBe('cyclic object value');
  });

  it('rejects with a string when there is no shell', async () => {
    removeFakeShell();
    const reason = await invoke('load_cases').catch((error: unknown) => error);
    expect(typeof reason).toBe('string');
    await expect(listen('update-status', () => undefined)).rejects.toBeTypeOf('string');
  });

  it('is installed as window.quillmere', () => {
    expect(installBackendBridge(bridge)).toBe(bridge);
    expect(window.quillmere).toBe(bridge);
  });
});

describe('onUpdateStatus', () => {
  it('listens for update-status on any target with a registered callback', async () => {
    const received: unknown[] = [];
    bridge.onUpdateStatus((status) => received.push(status));
    const listenCall = fake.call('plugin:event|listen');
    const callbackId = fake.shell.transformCallback.mock.results[0]!.value as number;
    expect(listenCall.args).toEqual({ event: 'update-status', target: { kind: 'Any' }, handler: callbackId });
    listenCall.resolve(3);
    await settle();
    fake.emit('update-status', { state: 'checking', isAvailable: false, message: 'Checking for updates...' });
    expect(received).toEqual([{ state: 'checking', isAvailable: false, message: 'Checking for updates...' }]);
  });

  it('ends a confirmed subscription once: page callback first, then the shell listener', async () => {
    const callback = vi.fn();
    const end = bridge.onUpdateStatus(callback);
    fake.call('plugin:event|listen').resolve(11);
    await settle();
    end();
    end();
    expect(fake.shell.unregisterCallback).toHaveBeenCalledTimes(1);
    expect(fake.shell.invoke).toHaveBeenLastCalledWith('plugin:event|unlisten', { event: 'update-status', eventId: 11 });
    expect(fake.shell.unregisterCallback.mock.invocationCallOrder[0]).toBeLessThan(
      fake.shell.invoke.mock.invocationCallOrder.at(-1)!,
    );
    fake.emit('update-status', { state: 'idle' });
    expect(callback).not.toHaveBeenCalled();
  });

  it('ended before the listen call answered: no callback, unlisten once it answers', async () => {
    const callback = vi.fn();
    const end = bridge.onUpdateStatus(callback);
    const listenCall = fake.call('plugin:event|listen');
    end();
    fake.emit('update-status', { state: 'available', isAvailable: true, version: '1.2.0' });
    expect(callback).not.toHaveBeenCalled();
    expect(fake.pending).toHaveLength(0);

    listenCall.resolve(5);
    await settle();
    const unlistenCall = fake.call('plugin:event|unlisten');
    expect(unlistenCall.args).toEqual({ event: 'update-status', eventId: 5 });
    expect(fake.callbacks.size).toBe(0);
    fake.emit('update-status', { state: 'idle' });
    expect(callback).not.toHaveBeenCalled();
  });

  it('reports nothing when the listen call is refused', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const end = bridge.onUpdateStatus(vi.fn());
      fake.call('plugin:event|listen').reject('Command plugin:event|listen not allowed by ACL');
      await settle();
      end();
      expect(fake.callbacks.size).toBe(0);
      expect(fake.pending).toHaveLength(0);
      await settle();
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});
