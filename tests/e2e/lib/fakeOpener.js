// A recording xdg-open first on PATH: every launch is kept with its arguments.
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { freshHome } from './fixture.js';

// One line per launch: the argument count, then each argument, every one NUL-terminated.
const FAKE_XDG_OPEN = `#!/bin/sh
{ printf '%s\\0' "$#"; for arg in "$@"; do printf '%s\\0' "$arg"; done; } >> "$VANTREL_E2E_LAUNCHES"
`;

/** A fresh home with the fake opener; `env` puts it on PATH, `launches()` answers the argument lists. */
export async function withFakeOpener(t) {
  const home = await freshHome(t);
  const bin = path.join(home.home, 'bin');
  await mkdir(bin);
  await writeFile(path.join(bin, 'xdg-open'), FAKE_XDG_OPEN);
  await chmod(path.join(bin, 'xdg-open'), 0o755);
  const record = path.join(home.home, 'launches');
  await writeFile(record, '');
  const env = { PATH: `${bin}:${process.env.PATH}`, VANTREL_E2E_LAUNCHES: record };
  const launches = async () => {
    const fields = (await readFile(record, 'utf8')).split('\0').slice(0, -1);
    const out = [];
    while (fields.length) {
      const count = Number(fields.shift());
      out.push(fields.splice(0, count));
    }
    return out;
  };
  return { home, env, launches };
}
