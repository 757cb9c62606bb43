import { vi } from 'vitest';
import type { ShellEvent, ShellPageInterface } from '../src/shell';

interface PendingCall {
  cmd: string;
  args: object;
  resolve(value: unknown): void;
  reject(reason: unknown): void;
}

/** A stand-in for the page interface that the desktop shell injects. */
export function installFakeShell() {
  const pending: PendingCall[] = [];
  const callbacks = new Map<number, (event: ShellEvent) => void>();
  let nextCallback = 1;
  const shell = {
    invoke: vi.fn(
      (cmd: string, args: object) =>
        new Promise<unknown>((resolve, reject) => {
          pending.push({ cmd, args, resolve, reject });
        }),
    ),
    transformCallback: vi.fn((fn: (event: ShellEvent) => void) => {
      const id = nextCallback++;
      callbacks.set(id, fn);
      return id;
    }),
    unregisterCallback: vi.fn((id: number) => {
      callbacks.delete(id);
    }),
  } satisfies ShellPageInterface;
  (window as unknown as { __VANTREL_SHELL__?: ShellPageInterface }).__VANTREL_SHELL__ = shell;

  return {
    shell,
    pending,
    callbacks,
    /** The oldest unanswered call of a command. */
    call(cmd: string): PendingCall {
      const found = pending.find((entry) => entry.cmd === cmd);
      if (!found) throw new Error(`no pending call of ${cmd}`);
      pending.splice(pending.indexOf(found), 1);
      return found;
    },
    /** Delivers an event to every registered callback, as the shell does. */
    emit(event: string, payload: unknown) {
      for (const [id, callback] of [...callbacks]) callback({ event, id, payload });
    },
  };
}

export function removeFakeShell() {
  delete (window as unknown as { __VANTREL_SHELL__?: ShellPageInterface }).__VANTREL_SHELL__;
}

/** Lets pending promise reactions run. */
export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
