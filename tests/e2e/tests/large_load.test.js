// A 30,000-case load: the page keeps running its own timers while the case
// list arrives and is parsed, the caller still gets the whole array, and the
// program's memory stays bounded while it loads and after.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp, useDisplay } from '../lib/fixture.js';
import { longestGuiStall, monotonicMs, networkAgentOff, sampleMemory, timedPageLoad } from '../lib/load_probe.js';
import { connectionEnv, needsDouble, startDouble } from '../lib/tdsDouble.js';
import { sleep, waitFor } from '../lib/util.js';

const CASES = 30_000;
// Such a load takes a few hundred MiB; window frames piling up while it ran took the main
// process past 8 GiB.
const MAIN_CEILING_MIB = 2048;
const SETTLE_MS = 20_000;
const options = { ...needsDouble, timeout: 540_000 };

const display = useDisplay();
let server = null;

before(async () => {
  if (options.skip) return;
  server = await startDouble({ cases: CASES, startTimeoutMs: 180_000 });
}, { timeout: 400_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

// The page's own load at start, then a timed one of ours.
async function loadTwice(t, app) {
  let page = await app.connect();
  // A user's window has no debugger: the network agent puppeteer turns on is off before the
  // page's own first load reads its parts.
  await networkAgentOff(page);
  await waitFor(async () => {
    try {
      return await page.evaluate(() => document.querySelector('.caseRow') !== null
        && document.querySelector('.skeletonList') === null);
    } catch (error) {
      // Now and then puppeteer loses the page's frame during this first large load; the page
      // itself goes on, so take it up again through a fresh connection.
      if (!/detached Frame/.test(error.message)) throw error;
      t.diagnostic(`connected again after: ${error.message}`);
      page = await app.connect();
      await networkAgentOff(page);
      return false;
    }
  }, { timeoutMs: 240_000, intervalMs: 1000, what: 'the page\'s own first load' });
  const from = monotonicMs();
  const load = await timedPageLoad(page);
  const to = monotonicMs();
  t.diagnostic(`${load.cases} cases in ${(load.ms / 1000).toFixed(2)} s; longest frame gap ${load.maxFrameGapMs.toFixed(0)} ms; `
    + `longest GUI stall ${longestGuiStall(app.stderr, from, to) ?? 'n/a'} ms; ${load.parts} parts, ${load.parses} parses`);
  return load;
}

test('a page timer keeps firing and memory stays bounded while 30,000 cases load', options, async (t) => {
  const app = await startApp(t, display(), {
    env: { ...connectionEnv(server.port), VANTREL_GUI_HEARTBEAT_MS: '10' },
  });
  // From the start: the page loads the cases by itself as soon as it is up.
  const memory = sampleMemory(app.child.pid, 100, { mainCeilingMiB: MAIN_CEILING_MIB });
  let peak = null;
  const stopSampling = async () => { peak ??= await memory.stop(); return peak; };
  t.after(stopSampling);
  const overCeiling = memory.overCeiling.then((mib) => {
    throw new Error(`the program's main process reached ${mib.toFixed(0)} MiB, above ${MAIN_CEILING_MIB} MiB`);
  });
  overCeiling.catch(() => undefined);  // raced below; it may come after the race
  const loads = loadTwice(t, app);
  loads.catch(() => undefined);  // past the ceiling only the ended program's failure is left

  const load = await Promise.race([loads, overCeiling]);
  await Promise.race([sleep(SETTLE_MS), overCeiling]);
  const { mainMiB, groupMiB } = await stopSampling();
  t.diagnostic(`peak resident size: main process ${mainMiB.toFixed(0)} MiB, with the engine's helpers ${groupMiB.toFixed(0)} MiB`);

  assert.equal(load.cases, CASES);
  assert.ok(load.parses > 1, 'the case list was parsed in pieces');
  // The timer ran between the pieces: the page was not held for the whole parse.
  assert.ok(load.ticksWhileParsing > 0, `${load.ticks} ticks, none of them while the case list was parsed`);
  assert.ok(mainMiB <= MAIN_CEILING_MIB, `the main process peaked at ${mainMiB.toFixed(0)} MiB`);
});
