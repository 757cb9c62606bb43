// The loopback TDS double serving the demo export, for tests that load cases.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_BINARY } from './app.js';
import { needsApp } from './fixture.js';
import { run, within } from './util.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const TDS_DOUBLE = process.env.VANTREL_BUILD
  ? path.resolve(process.env.VANTREL_BUILD, 'backend/tds_double')
  : path.join(path.dirname(APP_BINARY), 'tds_double');
const GENERATOR = path.join(repoRoot, 'tools/demo-data/generate.py');
export const DEMO_USER = 'maxient_reader';
export const DEMO_PASSWORD = `e2e-${process.pid}-${Date.now()}`;

/** The options of a test that needs the program, the double and the demo data. */
export const needsDouble = {
  ...needsApp,
  skip: needsApp.skip || (!existsSync(TDS_DOUBLE) && `the TDS double is not built: ${TDS_DOUBLE}`)
    || (!existsSync(GENERATOR) && `the demo-data generator is missing: ${GENERATOR}`) || false,
};

/**
 * Generates the demo export and serves it; `port` 0 lets the double choose.
 * `extraArgs` may be a function of the double's folder (for files it reads).
 * Resolves with the port, the CA file the double made, and `stop()`.
 */
export async function startDouble({ cases = 12, baseDate = '2025-01-15', port = 0, extraArgs = [] } = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-tds-'));
  const fixture = path.join(dir, 'fixture.json');
  const made = await run('python3', [GENERATOR, '--out', fixture, '--cases', String(cases), '--password', DEMO_PASSWORD,
    '--user', DEMO_USER, '--base-date', baseDate], { timeoutMs: 60_000 });
  assert.equal(made.code, 0, made.stderr);
  const args = typeof extraArgs === 'function' ? await extraArgs(dir) : extraArgs;
  const child = spawn(TDS_DOUBLE, ['--fixture', fixture, '--port', String(port), '--tls', ...args], { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  child.stderr.on('data', (chunk) => { out += chunk; });
  const chosen = await within(new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`tds_double exited with ${code}: ${out}`)));
  }), 15_000);
  if (!chosen) {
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
  return { port: chosen, caFile: /ca file (.+)/.exec(out)?.[1] ?? null, stop };
}

/** The program's environment for a connection to the double on `port`. */
export const connectionEnv = (port, password = DEMO_PASSWORD) => ({
  MAXIENT_SQLSERVER_PASSWORD: undefined,
  MAXIENT_SQLSERVER_CONNECTION_STRING: `Server=127.0.0.1,${port};Database=Halvex;User Id=${DEMO_USER};`
    + `Password=${password};Encrypt=true;TrustServerCertificate=true`,
});
