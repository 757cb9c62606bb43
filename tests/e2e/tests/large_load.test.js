// A 30,000-case load: the page keeps running its own timers while the case
// list arrives and is parsed, and the caller still gets the whole array.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, useDisplay } from '../lib/fixture.js';
import { longestGuiStall, monotonicMs, networkAgentOff, timedPageLoad } from '../lib/load_probe.js';
import { connectionEnv, needsDouble, startDouble } from '../lib/tdsDouble.js';
import { waitFor } from '../lib/util.js';

const CASES = 30_000;
const options = { ...needsDouble, timeout: 540_000 };

const display = useDisplay();
let server = null;

before(async () => {
  if (options.skip) return;
  server = await startDouble({ cases: CASES, startTimeoutMs: 180_000 });
}, { timeout: 400_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

test('a page timer keeps firing while 30,000 cases load', options, async (t) => {
  const opened = await openApp(t, display(), {
    env: { ...connectionEnv(server.port), VANTREL_GUI_HEARTBEAT_MS: '10' },
  });
  const { app } = opened;
  let { page } = opened;
  // A user's window has no debugger: the network agent puppeteer turns on is off before the
  // page's own first load reads its parts.
  await networkAgentOff(page);
  // The page loads the cases by itself at start; measure a load of our own once that one is done.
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
  assert.equal(load.cases, CASES);
  assert.ok(load.parses > 1, 'the case list was parsed in pieces');
  // The timer ran between the pieces: the page was not held for the whole parse.
  assert.ok(load.ticksWhileParsing > 0, `${load.ticks} ticks, none of them while the case list was parsed`);
});
