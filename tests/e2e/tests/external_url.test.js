// open_external_url hands the serialized URL to xdg-open as its one argument, and
// launches nothing for a refused URL. A recording xdg-open stands first on PATH.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { withFakeOpener } from '../lib/fakeOpener.js';
import { needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { waitFor } from '../lib/util.js';

const display = useDisplay();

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
