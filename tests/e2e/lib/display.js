// One X display per test file: Xvfb on a display number of its own choosing,
// and a window manager on it, because size limits and the close request are
// the window manager's business (a bare X server enforces neither).
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { run, waitFor, within } from './util.js';

async function startXvfb() {
  // -displayfd writes the chosen display number to fd 3 once the server accepts clients.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  xvfb.stderr.on('data', (chunk) => { stderr += chunk; });
  let text = '';
  // A busy machine with many servers running may take a while to find a free number;
  // a server that never reports is ended, or it would hold the test file open.
  const number = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      xvfb.kill('SIGKILL');
      reject(new Error(`Xvfb gave no display within 30 s: ${stderr}`));
    }, 30_000);
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) { clearTimeout(timer); resolve(text.trim()); }
    });
    xvfb.on('exit', (code) => { clearTimeout(timer); reject(new Error(`Xvfb exited with ${code}: ${stderr}`)); });
  });
  return { xvfb, display: `:${number}` };
}

async function stopProcess(child, graceMs = 2000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, 'exit');
  child.kill('SIGTERM');
  const done = await within(exited.then(() => true), graceMs, false);
  if (!done) { child.kill('SIGKILL'); await exited; }
}

/** Starts Xvfb and openbox; `stop()` ends both. */
export async function startDisplay() {
  const { xvfb, display } = await startXvfb();
  const wmHome = await mkdtemp(path.join(tmpdir(), 'vantrel-e2e-wm-'));
  const env = { ...process.env, DISPLAY: display, HOME: wmHome };
  delete env.XDG_CONFIG_HOME;
  const wm = spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' });
  const stop = async () => {
    await stopProcess(wm);
    await stopProcess(xvfb);
    await rm(wmHome, { recursive: true, force: true });
  };
  try {
    // The window manager is ready once it has announced itself on the root window.
    await waitFor(async () => {
      const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env });
      return /window id/.test(stdout);
    }, { timeoutMs: 10_000, what: 'openbox to take the display' });
  } catch (error) {
    await stop();
    throw error;
  }
  return { display, stop };
}
