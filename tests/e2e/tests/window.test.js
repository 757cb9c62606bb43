// The window "main": title, sizes, limits, and the exit when the user closes it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { freshHome, needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { run, waitFor } from '../lib/util.js';

const display = useDisplay();

async function geometry(app, id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id], { env: app.env });
  const values = Object.fromEntries(stdout.trim().split('\n').map((line) => line.split('=')));
  return { width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

const innerSize = (page) => page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));

test('the window is titled Vantrel, serves its page from the app origin and opens at 1280x840', needsApp, async (t) => {
  const { app, page } = await openApp(t, display());
  assert.equal(await page.title(), 'Vantrel');
  assert.equal(page.url(), 'app://localhost/index.html');
  const id = await app.windowId();
  assert.deepEqual(await geometry(app, id), { width: 1280, height: 840 });
  assert.deepEqual(await innerSize(page), { width: 1280, height: 840 });
});

test('the window cannot be made smaller than 960x640 but can grow', needsApp, async (t) => {
  const { app, page } = await openApp(t, display());
  const id = await app.windowId();

  await run('xdotool', ['windowsize', '--sync', id, '400', '300'], { env: app.env });
  const small = await waitFor(async () => {
    const size = await innerSize(page);
    return size.width !== 1280 || size.height !== 840 ? size : null;
  }, { timeoutMs: 5000, what: 'the window to take the new size' });
  assert.deepEqual(small, { width: 960, height: 640 });
  assert.deepEqual(await geometry(app, id), { width: 960, height: 640 });

  await run('xdotool', ['windowsize', '--sync', id, '1700', '1000'], { env: app.env });
  const large = await waitFor(async () => {
    const size = await innerSize(page);
    return size.width > 960 ? size : null;
  }, { timeoutMs: 5000, what: 'the window to grow' });
  assert.deepEqual(large, { width: 1700, height: 1000 });
});

test('closing the window ends the program with exit code 0', needsApp, async (t) => {
  const { app } = await openApp(t, display());
  const result = await app.closeWindow();
  assert.deepEqual({ code: result.code, signal: result.signal }, { code: 0, signal: null }, app.stderr);
});

test('command-line arguments of any kind change nothing at start-up', needsApp, async (t) => {
  const args = ['--help', '-x=1 2', '', 'index.html', '--remote-debugging-port=1', '"quoted"'];
  const { app, page } = await openApp(t, display(), { args });
  assert.equal(await page.title(), 'Vantrel');
  assert.equal(page.url(), 'app://localhost/index.html');
  assert.deepEqual(await innerSize(page), { width: 1280, height: 840 });
  const result = await app.closeWindow();
  assert.equal(result.code, 0, app.stderr);
});

test('the page keeps its local storage across a restart', needsApp, async (t) => {
  const home = await freshHome(t);
  const first = await openApp(t, display(), { home });
  await first.page.evaluate(() => window.localStorage.setItem('maxient.theme', 'dark'));
  const closed = await first.app.closeWindow();
  assert.equal(closed.code, 0, first.app.stderr);

  const second = await openApp(t, display(), { home });
  assert.equal(await second.page.evaluate(() => window.localStorage.getItem('maxient.theme')), 'dark');
});
