// Closing the window while the back end is still answering: loads, note lists
// and update checks keep arriving, the user closes the window, and the program
// ends with code 0 every time, with the page's last local-storage change kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { freshHome, openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble, startDouble } from '../lib/tdsDouble.js';
import { sleep } from '../lib/util.js';

const display = useDisplay();
// The fault showed in about one start of six; a few rounds make a pass meaningful.
const ROUNDS = Number(process.env.VANTREL_E2E_CLOSE_ROUNDS ?? 6);

// Runs in the page: keeps `width` calls of each kind in flight, starting a new
// one whenever one settles, until the program goes away.
function keepTheBackEndBusy(width) {
  const bridge = window.quillmere;
  const kinds = [
    () => bridge.loadCases(),
    () => bridge.listAllNotes(),
    () => bridge.listNotes('E2E-CLOSE'),
    () => bridge.checkForUpdates(),
    () => bridge.getUpdateStatus(),
  ];
  // Status events go to a listener as well as to the page's own.
  bridge.onUpdateStatus(() => undefined);
  const again = (call) => call().catch(() => undefined).then(() => again(call));
  for (const call of kinds) for (let i = 0; i < width; i += 1) again(call);
}

test('closing the window while answers and events arrive ends with 0 each time', { ...needsDouble, timeout: 60_000 + ROUNDS * 30_000 }, async (t) => {
  const server = await startDouble({ cases: 1500 });
  t.after(() => server.stop());
  const home = await freshHome(t);
  const outcomes = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    const { app, page } = await openApp(t, display(), { home, env: connectionEnv(server.port) });
    const theme = await page.evaluate(() => window.localStorage.getItem('maxient.theme'));
    if (round > 0) outcomes[round - 1].themeKept = theme === outcomes[round - 1].theme;
    const outcome = { round, theme: round % 2 ? 'light' : 'dark' };
    await page.evaluate((value) => window.localStorage.setItem('maxient.theme', value), outcome.theme);
    await page.evaluate(keepTheBackEndBusy, 12);
    // Close at a different moment of the stream each round.
    await sleep((round * 53) % 400);
    const exit = await app.closeWindow({ timeoutMs: 20_000 });
    Object.assign(outcome, { code: exit.code, signal: exit.signal, themeKept: true });
    outcomes.push(outcome);
    if (exit.code !== 0) t.diagnostic(`round ${round}: ${JSON.stringify(exit)}; ${app.stderr.trimEnd().split('\n').slice(-5).join(' | ')}`);
    // Helpers of a crashed program must not hold the profile for the next round.
    await app.kill();
  }
  // The last round's change is checked by the first read of the next start.
  const { page } = await openApp(t, display(), { home, env: connectionEnv(server.port) });
  outcomes[ROUNDS - 1].themeKept = await page.evaluate(() => window.localStorage.getItem('maxient.theme'))
    === outcomes[ROUNDS - 1].theme;
  assert.deepEqual(outcomes, outcomes.map(({ round, theme }) => ({ round, theme, code: 0, signal: null, themeKept: true })));
});
