// What the desktop shell injects into the page before any page script runs.

export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface ShellPageInterface {
  /** Resolves with the JSON answer; rejects with a plain string. */
  invoke(cmd: string, args: object): Promise<unknown>;
  /** Registers a page-side callback and gives its id. */
  transformCallback(fn: (event: ShellEvent) => void): number;
  unregisterCallback(id: number): void;
}

export const SHELL_GLOBAL = '__VANTREL_SHELL__';

export const SHELL_MISSING = 'The desktop shell is not available.';

/** The shell's interface, looked up at call time (it may be replaced in tests). */
export function shellInterface(): ShellPageInterface | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as Record<string, ShellPageInterface | undefined>)[SHELL_GLOBAL];
}
