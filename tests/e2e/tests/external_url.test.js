// open_external_url hands the serialized URL to xdg-open as its one argument, and
// launches nothing for a refused URL. A recording xdg-open stands first on PATH.
import assert from 'node:assert/strict';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { freshHome, needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { waitFor } from '../lib/util.js';

const display = useDisplay();

// One line per launch: the argument count, then each argument, every one NUL-terminated.
const FAKE_XDG_OPEN = `#!/bin/sh
{ printf '%s\\0' "$#"; for arg in "$@"; do printf '%s\\0' "$arg"; done; } >> "$VANTREL_E2E_LAUNCHES"
`;

async function withFakeOpener(t) {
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

// Node's URL follows the same standard, so it gives the serialized form the opener must receive.
const accepted = [
  'https://example.com/cases?file_id=42#NOTES',
  'HTTP://Example.COM:80/a b/../c',
  '   https://example.org/path  ',
  'http:example.com',
  'https://user:pa ss@例え.テスト:8443/ü?q=ä ö#frag ment',
];

const refused = [
  { url: 'mailto:someone@example.com', text: 'Only http and https URLs can be opened.' },
  { url: 'tel:+15550100', text: 'Only http and https URLs can be opened.' },
  { url: 'file:///etc/passwd', text: 'Only http and https URLs can be opened.' },
  { url: 'javascript:alert(1)', text: 'Only http and https URLs can be opened.' },
  { url: 'garbage', text: 'Invalid URL.' },
  { url: '', text: 'Invalid URL.' },
  { url: '/relative/path', text: 'Invalid URL.' },
  { url: 'http://', text: 'Invalid URL.' },
  { url: 'https://exa mple.com/', text: 'Invalid URL.' },
];

test('an accepted URL reaches xdg-open serialized, as its one argument', needsApp, async (t) => {
  const opener = await withFakeOpener(t);
  const { page } = await openApp(t, display(), { home: opener.home, env: opener.env });
  for (const [index, url] of accepted.entries()) {
    await t.test(JSON.stringify(url), async () => {
      assert.deepEqual(await callBridge(page, 'openExternalUrl', url), { resolved: true, value: null });
      const launches = await waitFor(async () => {
        const all = await opener.launches();
        return all.length > index ? all : null;
      }, { timeoutMs: 5000, what: 'xdg-open to be started' });
      assert.equal(launches.length, index + 1, 'one launch per call');
      assert.deepEqual(launches[index], [new URL(url).href]);
    });
  }
});

test('mailto, tel and garbage are refused and nothing is launched', needsApp, async (t) => {
  const opener = await withFakeOpener(t);
  const { page } = await openApp(t, display(), { home: opener.home, env: opener.env });
  for (const { url, text } of refused) {
    await t.test(JSON.stringify(url), async () => {
      const answer = await callBridge(page, 'openExternalUrl', url);
      assert.deepEqual(answer, { resolved: false, value: text, type: 'string', isError: false });
    });
  }
  // A last accepted URL: once its launch is recorded, any launch of a refused one would be too.
  const sentinel = 'https://example.com/sentinel';
  assert.deepEqual(await callBridge(page, 'openExternalUrl', sentinel), { resolved: true, value: null });
  const launches = await waitFor(async () => {
    const all = await opener.launches();
    return all.length ? all : null;
  }, { timeoutMs: 5000, what: 'xdg-open to be started' });
  assert.deepEqual(launches, [[sentinel]]);
});
