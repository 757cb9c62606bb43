// The loopback TDS double serving a generated demo export, and the connection
// settings that point the program at it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_BINARY } from './app.js';
import { run, within } from './util.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const TDS_DOUBLE = process.env.VANTREL_BUILD
  ? path.resolve(process.env.VANTREL_BUILD, 'backend/tds_double')
  : path.join(path.dirname(APP_BINARY), 'tds_double');
const GENERATOR = path.join(repoRoot, 'tools/demo-data/generate.py');
export const DEMO_USER = 'maxient_reader';

/** Why the demo server cannot run here, or false. */
export function demoServerMissing() {
  return (!existsSync(TDS_DOUBLE) && `the TDS double is not built: ${TDS_DOUBLE}`)
    || (!existsSync(GENERATOR) && `the demo-data generator is missing: ${GENERATOR}`) || false;
}

/** Serves `cases` demo cases for `password`; `stop()` ends the server and removes its fixture. */
export async function startDemoServer({ password, cases = 12, extraArgs = [] }) {
  const dir = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-tds-'));
  const fixture = path.join(dir, 'fixture.json');
  const made = await run('python3', [GENERATOR, '--out', fixture, '--cases', String(cases), '--password', password,
    '--user', DEMO_USER, '--base-date', '2025-01-15'], { timeoutMs: 10_000 + cases * 5 });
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
  }), 15_000 + cases * 2);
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

/** The program's environment for a connection to the demo server on `port`. */
export const demoConnectionEnv = (password, port) => ({
  MAXIENT_SQLSERVER_PASSWORD: undefined,
  MAXIENT_SQLSERVER_CONNECTION_STRING: `Server=127.0.0.1,${port};Database=Halvex;User Id=${DEMO_USER};`
    + `Password=${password};Encrypt=true;TrustServerCertificate=true`,
});
