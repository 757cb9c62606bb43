// load_cases through the bridge against the loopback TDS double serving the demo export.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { APP_BINARY } from '../lib/app.js';
import { callBridge } from '../lib/bridge.js';
import { needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { run, waitFor, within } from '../lib/util.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const TDS_DOUBLE = process.env.VANTREL_BUILD
  ? path.resolve(process.env.VANTREL_BUILD, 'backend/tds_double')
  : path.join(path.dirname(APP_BINARY), 'tds_double');
const GENERATOR = path.join(repoRoot, 'tools/demo-data/generate.py');
const PASSWORD = `e2e-${process.pid}-${Date.now()}`;
const USER = 'maxient_reader';

const options = {
  ...needsApp,
  skip: needsApp.skip || (!existsSync(TDS_DOUBLE) && `the TDS double is not built: ${TDS_DOUBLE}`)
    || (!existsSync(GENERATOR) && `the demo-data generator is missing: ${GENERATOR}`) || false,
};

const display = useDisplay();
let server = null;
let silentServer = null;

async function startDouble(extraArgs = []) {
  const dir = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-tds-'));
  const fixture = path.join(dir, 'fixture.json');
  const made = await run('python3', [GENERATOR, '--out', fixture, '--cases', '12', '--password', PASSWORD,
    '--user', USER, '--base-date', '2025-01-15']);
  assert.equal(made.code, 0, made.stderr);
  const child = spawn(TDS_DOUBLE, ['--fixture', fixture, '--port', '0', '--tls', ...extraArgs], { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  child.stderr.on('data', (chunk) => { out += chunk; });
  const port = await within(new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`tds_double exited with ${code}: ${out}`)));
  }), 15_000);
  if (!port) {
    child.kill('SIGKILL');
    throw new Error(`tds_double did not report its port: ${out}`);
  }
  const stop = async () => {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      if ((await within(exited.then(() => true), 3000, false)) === false) child.kill('SIGKILL');
    }
    await rm(dir, { recursive: true, force: true });
  };
  return { port, stop };
}

before(async () => {
  if (options.skip) return;
  server = await startDouble();
  // Accepts the connection and never answers: the login waits for its limit.
  silentServer = await startDouble(['--silent']);
}, { timeout: 30_000 });
after(async () => {
  await server?.stop();
  await silentServer?.stop();
}, { timeout: 10_000 });

const connectionEnv = (password, port = server.port) => ({
  MAXIENT_SQLSERVER_PASSWORD: undefined,
  MAXIENT_SQLSERVER_CONNECTION_STRING: `Server=127.0.0.1,${port};Database=Halvex;User Id=${USER};`
    + `Password=${password};Encrypt=true;TrustServerCertificate=true`,
});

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
