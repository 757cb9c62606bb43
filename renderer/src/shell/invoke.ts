import { SHELL_MISSING, shellInterface } from './shellInterface';

/** Calls a back-end command; the promise is the shell's own, unchanged. */
export function invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
  const shell = shellInterface();
  // Outside the desktop window (a plain browser) fail like any command does: with a string.
  if (!shell) return Promise.reject(SHELL_MISSING);
  try {
    return shell.invoke(cmd, args) as Promise<T>;
  } catch (error) {
    // A call the shell could not even take (say, arguments it cannot serialize) fails like any other.
    return Promise.reject(error instanceof Error ? error.message : String(error));
  }
}
