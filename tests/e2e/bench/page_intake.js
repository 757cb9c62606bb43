// The engine's own floor under the case load, in the real program's page: what the page's thread
// pays to take in a large answer's texts from Workers, with nothing else done with them, and what
// fresh memory costs it against memory it has touched before. Prints figures; fails on no timing.
//
//   node bench/page_intake.js [--mib 186]
// (186 MiB is the case JSON of 24,000 cases.)
import { appMissingReason, launchApp, makeHome } from '../lib/app.js';
import { startDisplay } from '../lib/display.js';
import { networkAgentOff } from '../lib/load_probe.js';
import { connectionEnv } from '../lib/tdsDouble.js';
import { freePort, sleep } from '../lib/util.js';

const PART_SIZES_KIB = [2048, 512, 128];

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

// In the page: a Worker makes `count` texts of `size` bytes and posts each (as a string, or as
// transferred UTF-8 bytes that the page decodes); answers the page thread's time to take them in.
function takeTexts(count, size, asBytes) {
  const source = `self.onmessage = (event) => {
    const { count, size, asBytes } = event.data;
    const encoder = new TextEncoder();
    for (let i = 0; i < count; i += 1) {
      const text = '[' + 'y'.repeat(size - 12) + String(i).padStart(10, '0') + ']';
      if (asBytes) {
        const bytes = encoder.encode(text);
        self.postMessage(bytes.buffer, [bytes.buffer]);
      } else {
        self.postMessage(text);
      }
    }
  };`;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const decoder = new TextDecoder();
  let takenMs = 0;
  let taken = 0;
  let check = 0;
  const started = performance.now();
  return new Promise((resolve) => {
    worker.onmessage = (event) => {
      const began = performance.now();
      const text = asBytes ? decoder.decode(event.data) : event.data;
      check += text.charCodeAt(text.length - 2);
      takenMs += performance.now() - began;
      taken += 1;
      if (taken === count) {
        worker.terminate();
        resolve({ takenMs, totalMs: performance.now() - started, check });
      }
    };
    worker.postMessage({ count, size, asBytes });
  });
}

// In the page: fills `count` fresh buffers of `size` bytes, then the same ones again.
function fillBuffers(count, size) {
  const buffers = [];
  let began = performance.now();
  for (let i = 0; i < count; i += 1) {
    const buffer = new Uint8Array(size);
    buffer.fill(1);
    buffers.push(buffer);
  }
  const freshMs = performance.now() - began;
  began = performance.now();
  for (const buffer of buffers) buffer.fill(2);
  return { freshMs, warmMs: performance.now() - began };
}

async function main() {
  const mib = option('mib', 186);
  const missing = appMissingReason();
  if (missing) {
    console.log(`intake benchmark skipped: ${missing}`);
    return;
  }
  const display = await startDisplay();
  const home = await makeHome();
  let app = null;
  try {
    // No server: the page's own start-up load fails at once and leaves the page idle.
    app = await launchApp({ display: display.display, home: home.home, dataHome: home.dataHome,
      env: connectionEnv(await freePort()) });
    const page = await app.connect();
    await networkAgentOff(page);
    await sleep(2000);
    console.log(`page intake benchmark: ${mib} MiB, DevTools network agent off`);
    const fill = await page.evaluate(fillBuffers, Math.round(mib / 2), 2 << 20);
    const rate = (ms) => `${(ms / mib).toFixed(2)} ms/MiB`;
    console.log(`  fresh memory, written once: ${fill.freshMs.toFixed(0)} ms (${rate(fill.freshMs)}); `
      + `the same memory written again: ${fill.warmMs.toFixed(0)} ms (${rate(fill.warmMs)})`);
    for (const kib of PART_SIZES_KIB) {
      const count = Math.round((mib * 1024) / kib);
      const line = [];
      for (const asBytes of [false, true]) {
        const result = await page.evaluate(takeTexts, count, kib * 1024, asBytes);
        line.push(`${asBytes ? 'bytes decoded' : 'strings'} ${result.takenMs.toFixed(0)} ms (${rate(result.takenMs)})`);
      }
      console.log(`  page thread taking in ${count} texts of ${kib} KiB from a Worker: ${line.join(', ')}`);
    }
  } finally {
    await app?.kill();
    await display.stop();
    await home.remove();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
