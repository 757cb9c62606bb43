// Starts the real program on a test display and drives its page through
// Qt WebEngine's own remote-debugging endpoint.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { GiveUp, freePort, run, waitFor, within } from './util.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const APP_BINARY = path.resolve(process.env.VANTREL_APP ?? path.join(repoRoot, 'out/build/backend/quillmere'));
export const APP_ORIGIN = 'app://localhost';
export const START_TIMEOUT_MS = 30_000;

/** Why the program cannot be tested here, or null. */
export function appMissingReason() {
  // A binary named explicitly (as the test script does) must exist: its absence fails the tests.
  if (existsSync(APP_BINARY) || process.env.VANTREL_APP) return null;
  return `the program is not built: ${APP_BINARY} does not exist (set VANTREL_APP)`;
}

/** A fresh HOME with its XDG_DATA_HOME below it; `remove()` deletes both. */
export async function makeHome() {
  const home = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-home-'));
  const dataHome = path.join(home, 'data');
  await mkdir(dataHome);
  return { home, dataHome, remove: () => rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }) };
}

function appEnv({ display, home, dataHome, port, extra }) {
  const env = { ...process.env };
  for (const key of Object.keys(env)) {
    if (/^(XDG_|QT|MAXIENT_SQLSERVER_)/.test(key) || key === 'WAYLAND_DISPLAY') delete env[key];
  }
  Object.assign(env, {
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: dataHome,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    QT_QPA_PLATFORM: 'xcb',
    // How the window is drawn is left to the program, as on a user's desktop; a test that
    // wants a particular Qt Quick backend sets QT_QUICK_BACKEND or QSG_RHI_BACKEND itself.
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    // Keep the engine off the network.
    QTWEBENGINE_CHROMIUM_FLAGS: [
      '--disable-background-networking', '--disable-component-update', '--disable-domain-reliability',
      '--disable-sync', '--no-first-run', '--metrics-recording-only',
    ].join(' '),
  });
  if (port) env.QTWEBENGINE_REMOTE_DEBUGGING = `127.0.0.1:${port}`;
  for (const [key, value] of Object.entries(extra ?? {})) {
    if (value === undefined) delete env[key];
    else env[key] = value;
  }
  return env;
}

/**
 * Starts the program. `debug: false` skips the remote-debugging port (for runs that
 * only look at the exit). Resolves once the process is spawned; use `connect()` for the page.
 */
export async function launchApp({ display, home, dataHome, env: extra, args = [], debug = true }) {
  // A port found free may be taken again before the engine binds it (another test's double or
  // program); the engine then says so and serves no debugging, so start again on another port.
  for (let attempt = 1; ; attempt += 1) {
    const port = debug ? await freePort() : null;
    const started = spawnProgram({ args, home, env: appEnv({ display, home, dataHome, port, extra }) });
    if (!debug || attempt === 3 || (await debuggingOutcome(started, port)) !== 'port taken') {
      return programHandle(started, port);
    }
    try { process.kill(-started.child.pid, 'SIGKILL'); } catch { /* group already gone */ }
    await within(started.exited, 5000);
  }
}

function spawnProgram({ args, home, env }) {
  // Own process group, so the engine's helper processes go with it.
  // cwd is the fresh home: the case source reads .env files relative to it.
  const child = spawn(APP_BINARY, args, { env, cwd: home, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const started = { child, env, stdout: '', stderr: '', spawnError: null };
  child.stdout.on('data', (chunk) => { started.stdout += chunk; });
  child.stderr.on('data', (chunk) => { started.stderr += chunk; });
  started.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve({ code, signal }));
    child.on('error', (error) => { started.spawnError = error; resolve({ code: null, signal: null, error: error.message }); });
  });
  return started;
}

/** Whether the engine serves debugging on the port: 'listening', 'port taken', or 'unknown'. */
async function debuggingOutcome(started, port) {
  const running = () => !started.spawnError && started.child.exitCode === null && started.child.signalCode === null;
  try {
    return await waitFor(() => {
      if (started.stderr.includes(`DevTools listening on ws://127.0.0.1:${port}/`)) return 'listening';
      if (started.stderr.includes('Cannot start http server for devtools')) return 'port taken';
      return running() ? null : 'unknown';
    }, { timeoutMs: START_TIMEOUT_MS, intervalMs: 50, what: 'the debugging server' });
  } catch {
    return 'unknown';
  }
}

function programHandle(started, port) {
  const { child, env, exited } = started;
  let browser = null;

  const app = {
    child,
    env,
    exited,
    get stdout() { return started.stdout; },
    get stderr() { return started.stderr; },
    isRunning: () => !started.spawnError && child.exitCode === null && child.signalCode === null,

    /** Connects puppeteer and answers the application's page once the bridge is installed. */
    async connect() {
      await app.disconnect();
      const browserURL = `http://127.0.0.1:${port}`;
      await waitFor(async () => {
        if (!app.isRunning()) throw new GiveUp(`the program exited early: ${JSON.stringify(await exited)}\n${started.stderr}`);
        const response = await fetch(`${browserURL}/json/version`);
        return response.ok;
      }, { timeoutMs: START_TIMEOUT_MS, intervalMs: 200, what: 'the remote-debugging endpoint' });
      browser = await puppeteer.connect({ browserURL, defaultViewport: null, protocolTimeout: 20_000 });
      const target = await browser.waitForTarget(
        (t) => t.type() === 'page' && t.url().startsWith(`${APP_ORIGIN}/`), { timeout: START_TIMEOUT_MS });
      const page = await target.page();
      await page.waitForFunction(() => typeof window.quillmere === 'object' && window.quillmere !== null,
        { timeout: START_TIMEOUT_MS });
      return page;
    },

    /** The X window of the program's window "main". */
    async windowId() {
      return waitFor(async () => {
        const { stdout: ids } = await run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(child.pid), '--name', '^Vantrel$'], { env });
        return ids.trim().split('\n').filter(Boolean)[0];
      }, { timeoutMs: START_TIMEOUT_MS, what: 'the window "Vantrel"' });
    },

    /** Closes the window as a user does (Alt+F4 through the window manager) and answers the exit. */
    async closeWindow({ timeoutMs = 15_000 } = {}) {
      const id = await app.windowId();
      await app.disconnect();
      await run('xdotool', ['windowactivate', '--sync', id], { env });
      await run('xdotool', ['key', '--clearmodifiers', 'alt+F4'], { env });
      return app.waitExit({ timeoutMs });
    },

    async waitExit({ timeoutMs = 15_000 } = {}) {
      const result = await within(exited, timeoutMs);
      if (!result) throw new Error(`the program did not exit within ${timeoutMs} ms\n${started.stderr}`);
      return result;
    },

    async disconnect() {
      if (browser) {
        const b = browser;
        browser = null;
        await b.disconnect().catch(() => undefined);
      }
    },

    /** Ends the program and its helpers; safe to call more than once. */
    async kill() {
      await app.disconnect();
      const wasRunning = app.isRunning();
      // The whole group: helper processes may outlive a main process that has exited.
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* group already gone */ }
      if (wasRunning) await within(exited, 5000);
    },
  };
  return app;
}
