// The loopback TDS double serving generated demo data, for the tests that load cases.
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
export const TDS_DOUBLE = process.env.VANTREL_BUILD
  ? path.resolve(process.env.VANTREL_BUILD, 'backend/tds_double')
  : path.join(path.dirname(APP_BINARY), 'tds_double');
const GENERATOR = path.join(repoRoot, 'tools/demo-data/generate.py');
export const DEMO_USER = 'maxient_reader';

/** Why the double cannot run here, or null. */
export function doubleMissingReason() {
  if (!existsSync(TDS_DOUBLE)) return `the TDS double is not built: ${TDS_DOUBLE}`;
  if (!existsSync(GENERATOR)) return `the demo-data generator is missing: ${GENERATOR}`;
  return null;
}

/**
 * Starts the double with TLS on a free port over 12 demo cases; `files` are
 * written beside the fixture and named by `extraArgs(dir)`. Answers its port,
 * the CA file it made, and `stop()`.
 */
export async function startDouble(password, extraArgs = () => []) {
  const dir = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-tds-'));
  const fixture = path.join(dir, 'fixture.json');
  const made = await run('python3', [GENERATOR, '--out', fixture, '--cases', '12', '--password', password,
    '--user', DEMO_USER, '--base-date', '2025-01-15']);
  assert.equal(made.code, 0, made.stderr);
  const args = typeof extraArgs === 'function' ? await extraArgs(dir) : extraArgs;
  const child = spawn(TDS_DOUBLE, ['--fixture', fixture, '--port', '0', '--tls', ...args], { stdio: ['pipe', 'pipe', 'pipe'] });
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
  const caFile = /ca file (.+)/.exec(out)?.[1] ?? null;
  const stop = async () => {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      if ((await within(exited.then(() => true), 3000, false)) === false) child.kill('SIGKILL');
    }
    await rm(dir, { recursive: true, force: true });
  };
  return { port, caFile, stop };
}

/** The environment that points a load at the double on `port`. */
export const connectionEnv = (password, port) => ({
  MAXIENT_SQLSERVER_PASSWORD: undefined,
  MAXIENT_SQLSERVER_CONNECTION_STRING: `Server=127.0.0.1,${port};Database=Halvex;User Id=${DEMO_USER};`
    + `Password=${password};Encrypt=true;TrustServerCertificate=true`,
});
