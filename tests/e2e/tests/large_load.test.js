// A 30,000-case load: the page keeps running its own timers while the case
// list arrives and is parsed, and the caller still gets the whole array.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { longestGuiStall, monotonicMs, networkAgentOff, timedPageLoad } from '../lib/load_probe.js';
import { doubleConnectionEnv, doubleMissingReason, startDouble } from '../lib/tds.js';
import { waitFor } from '../lib/util.js';

const CASES = 30_000;
const PASSWORD = `e2e-${process.pid}-${Date.now()}`;
const options = { ...needsApp, skip: needsApp.skip || doubleMissingReason() || false, timeout: 540_000 };

const display = useDisplay();
let server = null;

before(async () => {
  if (options.skip) return;
  server = await startDouble({ password: PASSWORD, cases: CASES, startTimeoutMs: 180_000 });
}, { timeout: 400_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

test('a page timer keeps firing while 30,000 cases load', options, async (t) => {
  const { app, page } = await openApp(t, display(), {
    env: { ...doubleConnectionEnv(server.port, PASSWORD), VANTREL_GUI_HEARTBEAT_MS: '10' },
  });
  // The page loads the cases by itself at start; measure a load of our own once that one is done.
  await waitFor(() => page.evaluate(() => document.querySelector('.caseRow') !== null
    && document.querySelector('.skeletonList') === null), { timeoutMs: 240_000, intervalMs: 1000, what: 'the page\'s own first load' });
  await networkAgentOff(page);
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
