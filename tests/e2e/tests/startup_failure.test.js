// A notes store that cannot be created ends start-up with exit code 101 and the
// set-up hook's message on standard error; so does a display that cannot be
// opened, with the shell's own failure line.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { freshHome, needsApp, startApp, useDisplay } from '../lib/fixture.js';

const display = useDisplay();
const SETUP_FAILURE = 'Failed to setup app: error encountered during setup hook: ';

const cases = [
  {
    // Root passes every permission check, so a path below a regular file stands for "cannot be created".
    name: 'the data folder lies below a regular file',
    async layout(home) {
      const file = path.join(home.home, 'not-a-folder');
      await writeFile(file, 'plain file\n');
      return { dataHome: path.join(file, 'data'), env: {} };
    },
    reason: (text) => assert.ok(text.length > 0, 'the hook error text is empty'),
  },
  {
    name: 'neither XDG_DATA_HOME nor HOME is set',
    async layout(home) {
      return { dataHome: home.dataHome, env: { XDG_DATA_HOME: undefined, HOME: undefined } };
    },
    reason: (text) => assert.equal(text, 'unknown path'),
  },
];

for (const { name, layout, reason } of cases) {
  test(`start-up ends with 101 when ${name}`, needsApp, async (t) => {
    const home = await freshHome(t);
    const { dataHome, env } = await layout(home);
    const app = await startApp(t, display(), { home: { ...home, dataHome }, env, debug: false });
    const result = await app.waitExit({ timeoutMs: 30_000 });
    assert.equal(result.code, 101, `exit ${JSON.stringify(result)}; stderr:\n${app.stderr}`);
    const line = app.stderr.split('\n').find((l) => l.startsWith(SETUP_FAILURE));
    assert.ok(line, `no line starting with the set-up failure on stderr:\n${app.stderr}`);
    reason(line.slice(SETUP_FAILURE.length));
  });
}

const RUN_FAILURE = 'error while running application: ';

// A display number that no X server of this machine serves.
function unservedDisplay() {
  for (let n = 987; ; n += 1) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return `:${n}`;
  }
}

for (const { name, env, reason } of [
  {
    name: 'DISPLAY names an X server that does not exist',
    env: () => ({ DISPLAY: unservedDisplay() }),
    reason: (text, env) => assert.equal(text, `could not connect to display ${env.DISPLAY}: no X server accepts the connection`),
  },
  {
    name: 'DISPLAY is not set',
    env: () => ({ DISPLAY: undefined }),
    reason: (text) => assert.equal(text, 'no display to open the window on (DISPLAY is not set)'),
  },
]) {
  test(`start-up ends with 101 and the shell's failure line when ${name}`, needsApp, async (t) => {
    const chosen = env();
    const app = await startApp(t, display(), { env: chosen, debug: false });
    const result = await app.waitExit({ timeoutMs: 30_000 });
    assert.deepEqual({ code: result.code, signal: result.signal }, { code: 101, signal: null }, app.stderr);
    const line = app.stderr.split('\n').find((l) => l.startsWith(RUN_FAILURE));
    assert.ok(line, `no line starting with the shell's failure on stderr:\n${app.stderr}`);
    reason(line.slice(RUN_FAILURE.length), chosen);
  });
}
