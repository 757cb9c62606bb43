// load_cases through the bridge against the loopback TDS double serving the demo export.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { openApp, useDisplay } from '../lib/fixture.js';
import { DEMO_PASSWORD as PASSWORD, connectionEnv as envFor, needsDouble as options, startDouble } from '../lib/tdsDouble.js';
import { waitFor } from '../lib/util.js';

const display = useDisplay();
let server = null;
let silentServer = null;

before(async () => {
  if (options.skip) return;
  server = await startDouble();
  // Accepts the connection and never answers: the login waits for its limit.
  silentServer = await startDouble({ extraArgs: ['--silent'] });
}, { timeout: 90_000 });
after(async () => {
  await server?.stop();
  await silentServer?.stop();
}, { timeout: 10_000 });

const connectionEnv = (password, port = server.port) => envFor(port, password);

test('loadCases answers the cases of the export', options, async (t) => {
  const { page } = await openApp(t, display(), { env: connectionEnv(PASSWORD) });
  const answer = await callBridge(page, 'loadCases');
  assert.equal(answer.resolved, true, JSON.stringify(answer.value));
  assert.ok(Array.isArray(answer.value) && answer.value.length > 0, JSON.stringify(answer.value).slice(0, 500));
  assert.ok(Object.hasOwn(answer.value[0], 'caseNumber'), JSON.stringify(answer.value[0]).slice(0, 500));
});

test('loadCases with a wrong password is refused with a plain text', options, async (t) => {
  const { app, page } = await openApp(t, display(), { env: connectionEnv(`${PASSWORD}-wrong`) });
  const answer = await callBridge(page, 'loadCases');
  assert.equal(answer.resolved, false, 'a wrong password must not load cases');
  assert.equal(answer.type, 'string');
  assert.equal(answer.value, 'Unable to log in to SQL Server.');
  assert.ok(!app.stderr.includes(`${PASSWORD}-wrong`), 'the password must never reach standard error');
});

test('closing the window while a load is still logging in ends the program with exit code 0', options, async (t) => {
  const { app, page } = await openApp(t, display(), { env: connectionEnv(PASSWORD, silentServer.port) });
  // Not awaited: its answer is never delivered.
  await page.evaluate(() => { window.quillmere.loadCases().catch(() => {}); });
  await waitFor(() => app.stderr.includes('[maxient-sql] logging in to SQL Server'),
    { timeoutMs: 10_000, what: 'the load to reach the login' });
  const started = Date.now();
  const result = await app.closeWindow();
  assert.deepEqual({ code: result.code, signal: result.signal }, { code: 0, signal: null }, app.stderr);
  assert.ok(Date.now() - started < 10_000, 'the exit must not wait for the login limit');
  assert.ok(!app.stderr.includes('SQL login timed out'), app.stderr);
});
