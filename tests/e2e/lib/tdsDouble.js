// The loopback TDS double serving a demo export written by the demo-data generator,
// with one password for the whole test process.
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
export const GENERATOR = path.join(repoRoot, 'tools/demo-data/generate.py');
export const DOUBLE_USER = 'maxient_reader';
export const DOUBLE_DATABASE = 'Halvex';
export const DEMO_USER = DOUBLE_USER;
export const DEMO_PASSWORD = `e2e-${process.pid}-${Date.now()}`;

/** Why the double cannot serve here, or null. */
export function doubleMissingReason() {
  if (!existsSync(TDS_DOUBLE)) return `the TDS double is not built: ${TDS_DOUBLE}`;
  if (!existsSync(GENERATOR)) return `the demo-data generator is missing: ${GENERATOR}`;
  return null;
}

/** The options of a test that needs the program, the double and the demo data. */
export const needsDouble = { ...needsApp, skip: needsApp.skip || doubleMissingReason() || false };

/**
 * Writes a demo export of `cases` cases laid out around `baseDate` and serves it on `port`
 * (0: the double chooses); resolves with the port, the fixture's path and folder, the CA file
 * the double made, and `stop()`. `extraArgs` go to the double (for instance `--silent`); they
 * may be a function of the double's folder, for files it reads.
 */
export async function startDouble({
  password = DEMO_PASSWORD, cases = 12, baseDate = '2025-01-15', port = 0, extraArgs = [], startTimeoutMs = 15_000,
} = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-tds-'));
  const fixture = path.join(dir, 'fixture.json');
  const made = await run('python3', [GENERATOR, '--out', fixture, '--cases', String(cases), '--password', password,
    '--user', DOUBLE_USER, '--base-date', baseDate], { timeoutMs: 600_000 });
  if (made.code !== 0) {
    await rm(dir, { recursive: true, force: true });
    throw new Error(`the demo-data generator failed: ${made.stderr}`);
  }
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
  }), startTimeoutMs);
  const stop = async () => {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      if ((await within(exited.then(() => true), 3000, false)) === false) child.kill('SIGKILL');
    }
    await rm(dir, { recursive: true, force: true });
  };
  if (!chosen) {
    await stop();
    throw new Error(`tds_double did not report its port: ${out}`);
  }
  return { port: chosen, fixture, dir, caFile: /ca file (.+)/.exec(out)?.[1] ?? null, stop };
}

/** The environment that points the program's case load at the double on `port`. */
export function connectionEnv(port, password = DEMO_PASSWORD) {
  return {
    MAXIENT_SQLSERVER_PASSWORD: undefined,
    MAXIENT_SQLSERVER_CONNECTION_STRING: `Server=127.0.0.1,${port};Database=${DOUBLE_DATABASE};User Id=${DOUBLE_USER};`
      + `Password=${password};Encrypt=true;TrustServerCertificate=true`,
  };
}
