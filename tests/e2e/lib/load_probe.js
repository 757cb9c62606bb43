// Measurements taken around one loadCases() call: inside the page (time to the
// parsed array, gaps between animation frames, page timer ticks between the
// pieces of the parse), and outside it (the GUI thread's heartbeat lines and
// the resident memory of the program's processes).
import { readFile, readdir } from 'node:fs/promises';

import { waitFor } from './util.js';

/**
 * Turns the DevTools network agent off for the page and for every worker it starts: puppeteer
 * turns it on, and with it on every received piece is also reported to the debugger, which
 * halves what the page takes in per second. A user's window has no debugger.
 */
export async function networkAgentOff(page) {
  // The page's own session (puppeteer's), not a new one: the agent is per session.
  await page._client().send('Network.disable');
  for (const worker of page.workers()) await worker.client.send('Network.disable').catch(() => undefined);
  // puppeteer enables the agent on a worker as it attaches; this comes after, on the same session.
  page.on('workercreated', (worker) => { worker.client.send('Network.disable').catch(() => undefined); });
}

/**
 * Runs window.quillmere.loadCases() in the page with a frame loop and a 10 ms timer
 * running; answers { ms, cases, maxFrameGapMs, frames, ticks, ticksWhileParsing, parses, parts, answerBytes,
 * stages } (stages: ms from the call to the back end's first part, the last part received, the last
 * part parsed and the array handed over, the page thread's parse time, of it the time spent putting
 * the cases' people back, and the bytes of the parts).
 * The load runs on in the page while this polls for its end, so that no single call of the
 * debugging protocol has to outlast it.
 */
export async function timedPageLoad(page, { timeoutMs = 240_000 } = {}) {
  await page.evaluate(() => { window.__vantrelLoadProbe = { done: false }; });
  await page.evaluate(() => { window.__vantrelLoadProbe.run = (async () => {
    let parses = 0;
    const parse = JSON.parse;
    // Only the parses of array texts (the case list or its pieces), not the channel's messages.
    JSON.parse = function countedParse(text, ...rest) {
      if (typeof text === 'string' && text[0] === '[') parses += 1;
      return parse.call(this, text, ...rest);
    };
    let frames = 0;
    let lastFrame = null;
    let maxFrameGapMs = 0;
    let running = true;
    const onFrame = (now) => {
      if (lastFrame !== null) maxFrameGapMs = Math.max(maxFrameGapMs, now - lastFrame);
      lastFrame = now;
      frames += 1;
      if (running) requestAnimationFrame(onFrame);
    };
    const parsesAtTick = [];
    const timer = setInterval(() => { parsesAtTick.push(parses); }, 10);
    requestAnimationFrame(onFrame);
    const started = performance.now();
    let cases;
    try {
      cases = await window.quillmere.loadCases();
    } finally {
      running = false;
      clearInterval(timer);
      JSON.parse = parse;
    }
    const handedOver = performance.now();
    const ms = handedOver - started;
    // The shell's marks of the answer's stages during this call.
    const mark = (name) => performance.getEntriesByName(name, 'mark').filter((m) => m.startTime >= started).at(-1);
    const since = (entry) => (entry ? entry.startTime - started : null);
    const tokens = mark('vantrel:answer-parts');
    const received = mark('vantrel:answer-received');
    const parsed = mark('vantrel:answer-parsed');
    const stages = {
      backEndMs: since(tokens),
      receivedMs: since(received),
      parsedMs: since(parsed),
      handedOverMs: ms,
      parseMs: parsed?.detail?.parseMs ?? null,
      completeMs: parsed?.detail?.completeMs ?? null,
      bytes: parsed?.detail?.bytes ?? null,
      longestParseMs: parsed?.detail?.longestParseMs ?? null,
      reader: parsed?.detail?.reader ?? null,
      receiveMs: parsed?.detail?.receiveMs ?? null,
      partWaitMs: parsed?.detail?.partWaitMs ?? null,
      frameWaitMs: parsed?.detail?.frameWaitMs ?? null,
    };
    if (lastFrame !== null) maxFrameGapMs = Math.max(maxFrameGapMs, performance.now() - lastFrame);
    // The size of the answer's JSON, outside the timed part: the page's own serialization
    // of the cases writes the same text as the back end (no blanks, UTF-8).
    const encoder = new TextEncoder();
    let answerBytes = cases.length > 0 ? 1 + cases.length : 2;
    for (const record of cases) answerBytes += encoder.encode(JSON.stringify(record)).length;
    return {
      ms,
      cases: cases.length,
      maxFrameGapMs,
      frames,
      ticks: parsesAtTick.length,
      // Ticks that ran after the first piece was parsed and before the last one.
      ticksWhileParsing: parsesAtTick.filter((n) => n > 0 && n < parses).length,
      parses,
      parts: parsed?.detail?.parts ?? 0,
      answerBytes,
      stages,
    };
  })().then((result) => Object.assign(window.__vantrelLoadProbe, { done: true, result }),
    (reason) => Object.assign(window.__vantrelLoadProbe, { done: true, failure: String(reason) })); });
  const probe = await waitFor(() => page.evaluate(() => {
    const { done, result, failure } = window.__vantrelLoadProbe;
    return done ? { result, failure } : null;
  }), { timeoutMs, intervalMs: 250, what: 'loadCases() to answer' });
  await page.evaluate(() => { delete window.__vantrelLoadProbe; });
  if (probe.failure !== undefined) throw new Error(`loadCases() failed: ${probe.failure}`);
  return probe.result;
}

const heartbeatLine = /\[gui-heartbeat\] max gap ([\d.]+) ms ending at ([\d.]+) ms/g;

/** The longest GUI-thread gap in the heartbeat lines that overlaps [fromMs, toMs] (monotonic ms), or null. */
export function longestGuiStall(stderr, fromMs, toMs) {
  let longest = null;
  for (const [, gap, end] of stderr.matchAll(heartbeatLine)) {
    const gapMs = Number(gap);
    const endMs = Number(end);
    if (endMs >= fromMs && endMs - gapMs <= toMs) longest = Math.max(longest ?? 0, gapMs);
  }
  return longest;
}

/** Now on the monotonic clock, in ms (the clock of the heartbeat lines). */
export const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

async function residentKiB(pid) {
  try {
    const status = await readFile(`/proc/${pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  } catch {
    return 0;  // the process has gone
  }
}

async function groupMembers(groupId) {
  const members = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) === groupId) members.push(Number(name));
    } catch { /* gone */ }
  }
  return members;
}

/**
 * Samples the resident memory of the program (its main process, and all processes of its
 * group with the engine's helpers) every `intervalMs` until `stop()`, which answers the peaks in MiB
 * and the main process's first sample. With `mainCeilingMiB`, `overCeiling` resolves with the main
 * process's size once it passes that.
 */
export function sampleMemory(pid, intervalMs = 25, { mainCeilingMiB = Infinity } = {}) {
  let peakMain = 0;
  let peakGroup = 0;
  let firstMain = null;
  let members = [];
  let running = true;
  let crossed;
  const overCeiling = new Promise((resolve) => { crossed = resolve; });
  const loop = (async () => {
    members = await groupMembers(pid);
    let round = 0;
    while (running) {
      if (round++ % 40 === 0) members = await groupMembers(pid);
      const sizes = await Promise.all(members.map(residentKiB));
      const main = await residentKiB(pid);
      firstMain ??= main;
      peakMain = Math.max(peakMain, main);
      peakGroup = Math.max(peakGroup, sizes.reduce((a, b) => a + b, 0));
      if (main / 1024 > mainCeilingMiB) crossed(main / 1024);
      await new Promise((resolve) => setTimeout(resolve, intervalMs));
    }
  })();
  return {
    overCeiling,
    async stop() {
      running = false;
      await loop;
      return { mainMiB: peakMain / 1024, groupMiB: peakGroup / 1024, mainAtStartMiB: (firstMain ?? 0) / 1024 };
    },
  };
}
