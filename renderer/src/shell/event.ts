import { invoke } from './invoke';
import { SHELL_MISSING, shellInterface, type ShellEvent } from './shellInterface';

export type UnlistenFn = () => void;
export type EventHandler<T> = (event: ShellEvent<T>) => void;

/** Unregisters the page-side callback, then asks the shell to drop the listener. */
function unlisten(event: string, eventId: number, callbackId: number): void {
  shellInterface()?.unregisterCallback(callbackId);
  // Nobody waits for this answer; a refusal must not surface as an unhandled rejection.
  invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
}

/** Subscribes to a back-end event; resolves with the function that ends the subscription. */
export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const shell = shellInterface();
  if (!shell) throw SHELL_MISSING;
  const callbackId = shell.transformCallback(handler as EventHandler<unknown>);
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', {
      event,
      target: { kind: 'Any' },
      handler: callbackId,
    });
  } catch (error) {
    shell.unregisterCallback(callbackId);
    throw error;
  }
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    unlisten(event, eventId, callbackId);
  };
}
