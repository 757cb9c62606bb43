// Shared set-up of the test files: one display per file, one fresh home and
// one program per test, all ended when the test ends.
import { after, before } from 'node:test';
import { appMissingReason, launchApp, makeHome } from './app.js';
import { startDisplay } from './display.js';

// Every test and hook is bounded, so a hung program fails its test instead of the run.
export const TEST_TIMEOUT_MS = 90_000;
const HOOK = { timeout: 45_000 };

/** The options of a test that needs the built program. */
export const needsApp = { skip: appMissingReason() ?? false, timeout: TEST_TIMEOUT_MS };

/**
 * Starts a display before the file's tests and stops it after them; answers a getter,
 * whose `ready` promise other hooks await (top-level hooks need not run one after another).
 */
export function useDisplay() {
  let display = null;
  let markReady;
  const ready = new Promise((resolve) => { markReady = resolve; });
  before(async () => {
    try {
      if (!appMissingReason()) display = await startDisplay();
    } finally {
      markReady();
    }
  }, HOOK);
  after(async () => {
    await display?.stop();
  }, HOOK);
  const get = () => {
    if (!display) throw new Error('no display: the file-level set-up failed');
    return display.display;
  };
  get.ready = ready;
  return get;
}

/** A fresh home for the test `t`, removed when the test ends. */
export async function freshHome(t) {
  const home = await makeHome();
  t.after(() => home.remove());
  return home;
}

/** Starts the program for the test `t` (killed when the test ends); `home` defaults to a fresh one. */
export async function startApp(t, display, { home, ...options } = {}) {
  const dirs = home ?? await freshHome(t);
  const app = await launchApp({ display, home: dirs.home, dataHome: dirs.dataHome, ...options });
  t.after(async () => {
    await app.kill();
    if (t.passed === false || process.env.VANTREL_E2E_VERBOSE) {
      t.diagnostic('program stderr (last lines):');
      for (const line of app.stderr.trimEnd().split('\n').slice(-25)) t.diagnostic(line);
    }
  });
  return app;
}

/** Starts the program and connects to its page. */
export async function openApp(t, display, options) {
  const app = await startApp(t, display, options);
  const page = await app.connect();
  return { app, page };
}

/**
 * One program shared by the tests of a suite (started in `before`, killed in `after`),
 * for tests that only call the bridge and do not depend on each other's notes.
 */
export function useSharedApp(getDisplay) {
  let home = null;
  let app = null;
  let page = null;
  before(async () => {
    if (appMissingReason()) return;
    await getDisplay.ready;
    home = await makeHome();
    app = await launchApp({ display: getDisplay(), home: home.home, dataHome: home.dataHome });
    try {
      page = await app.connect();
    } catch (error) {
      throw new Error(`${error.message}\nprogram stderr:\n${app.stderr.slice(-4000)}`);
    }
  }, HOOK);
  after(async () => {
    await app?.kill();
    await home?.remove();
  }, HOOK);
  return () => {
    if (!page) throw new Error('no program: the suite set-up failed');
    return { app, page, home };
  };
}
