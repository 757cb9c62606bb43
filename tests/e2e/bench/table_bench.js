#!/usr/bin/env node
// The case table in the real program under Xvfb on a generated export: prints the medians of
// loadCases answer to first painted rows, a search keystroke, a sort toggle and a header filter
// choice to paint, and what scrolling 2,000 rows costs. Prints figures; fails on no timing.
//
//   node bench/table_bench.js [--cases 30000] [--tries 5]
import { parseArgs } from 'node:util';
import { appMissingReason, launchApp, makeHome } from '../lib/app.js';
import { headerButton, waitForRows } from '../lib/caseTable.js';
import { connectionEnv, doubleMissingReason, startDouble } from '../lib/tdsDouble.js';
import { startDisplay } from '../lib/display.js';
import { waitFor } from '../lib/util.js';
import { installPageProbe } from './pageProbe.js';
import { withLoadCasesHook } from '../lib/loadCasesHook.js';
import { networkAgentOff } from '../lib/load_probe.js';

const { values } = parseArgs({
  options: { cases: { type: 'string', default: '2000' }, tries: { type: 'string', default: '5' } },
});
const CASES = Number(values.cases);
const TRIES = Number(values.tries);
const SCROLL_ROWS = 2000;
// About 11,000 px a second: a fast spin of the wheel.
const ROWS_PER_FRAME = 5;
/** One 60 Hz frame and 4 ms of slack. */
const LATE_FRAME_MS = 20.7;
const LOAD_TIMEOUT_MS = 180_000;

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;
/** A median with the spread of the tries around it. */
const spread = (list) => `${ms(median(list))} (${Math.min(...list).toFixed(1)}–${Math.max(...list).toFixed(1)})`;
const percent = (part, whole) => `${((100 * part) / Math.max(1, whole)).toFixed(1)} %`;

/** Runs `act` with the clock armed on the page's next `eventType` and answers event to paint. */
async function timed(page, eventType, act) {
  await page.evaluate((type) => window.__tableBench.arm(type), eventType);
  await act();
  const result = await page.evaluate(() => window.__tableBench.settle());
  if (result.start === null || !result.changed) throw new Error(`no ${eventType} reached the page or nothing changed`);
  return result.paint - result.start;
}

/** Polls the page from outside: while a large answer is taken in, the page may not answer for a while. */
function untilInPage(page, probe, what) {
  return waitFor(() => page.evaluate(probe).catch(() => null), { timeoutMs: LOAD_TIMEOUT_MS, intervalMs: 500, what });
}

async function loadFigures(page) {
  const figures = [];
  for (let attempt = 0; attempt < TRIES; attempt += 1) {
    await page.reload({ waitUntil: 'domcontentloaded' });
    figures.push(await untilInPage(page, () => window.__tableBench?.firstRowsPaint > 0
      && window.__tableBench.firstRowsPaint - window.__tableBench.answerAt, 'the first rows after the load'));
  }
  await page.evaluate(() => window.__tableBench.settle(1000));
  return figures;
}

async function searchFigures(page) {
  const typed = [];
  const erased = [];
  const search = await page.waitForSelector('input[aria-label="Search cases"]');
  for (const letter of 'aeonrilst'.slice(0, TRIES)) {
    await search.focus();
    typed.push(await timed(page, 'keydown', () => page.keyboard.press(letter)));
    erased.push(await timed(page, 'keydown', () => page.keyboard.press('Backspace')));
  }
  return { typed, erased };
}

async function sortFigures(page) {
  const figures = [];
  for (let attempt = 0; attempt < TRIES; attempt += 1) {
    for (const label of ['Person', 'Deadline']) {
      const button = await headerButton(page, label);
      figures.push(await timed(page, 'click', () => button.click()));
    }
  }
  return figures;
}

async function headerFilterFigures(page) {
  const figures = [];
  for (let attempt = 0; attempt < TRIES; attempt += 1) {
    await (await headerButton(page, 'Status', 'filter')).click();
    const [option] = await page.$$('xpath///label[contains(@class,"headerFilterOption")][normalize-space(.)="Closed"]');
    figures.push(await timed(page, 'click', () => option.click()));
    await (await headerButton(page, 'Status', 'filter')).click();
    const clear = await page.waitForSelector('.headerFilterClear');
    figures.push(await timed(page, 'click', () => clear.click()));
  }
  return figures;
}

async function scrollFigures(page) {
  const runs = [];
  for (let attempt = 0; attempt < Math.min(TRIES, 2); attempt += 1) {
    await page.evaluate(() => { document.querySelector('.caseList').scrollTop = 0; });
    await page.evaluate(() => window.__tableBench.settle(300));
    const rowHeight = await page.$eval('.caseRow', (row) => row.offsetHeight);
    // Started, not awaited: a slow run may outlast one call of the debugging protocol.
    await page.evaluate((rows, perFrame, height) => {
      window.__tableBench.scrolled = null;
      window.__tableBench.scrollRows(rows, perFrame, height).then((result) => { window.__tableBench.scrolled = result; });
    }, Math.min(SCROLL_ROWS, CASES), ROWS_PER_FRAME, rowHeight);
    runs.push(await untilInPage(page, () => window.__tableBench.scrolled, 'the scroll run'));
  }
  return runs;
}

async function main() {
  const missing = appMissingReason() || doubleMissingReason();
  if (missing) {
    console.log(`table benchmark skipped: ${missing}`);
    return;
  }
  const display = await startDisplay();
  const home = await makeHome();
  // Loading a large fixture takes the double a while on a busy machine.
  const server = await startDouble({ cases: CASES, startTimeoutMs: 30_000 + CASES * 5 });
  let app = null;
  try {
    app = await launchApp({ display: display.display, home: home.home, dataHome: home.dataHome,
      env: connectionEnv(server.port) });
    const page = await app.connect();
    page.setDefaultTimeout(LOAD_TIMEOUT_MS);
    // puppeteer turns the network agent on, and it halves what the page takes in per second; a
    // user's window has no debugger attached.
    await networkAgentOff(page);
    // The page loads the cases when it starts; that first load is not timed.
    await untilInPage(page, () => document.querySelector('.caseRow') !== null, 'the first load');
    await page.evaluateOnNewDocument(withLoadCasesHook(installPageProbe));
    const load = await loadFigures(page);
    await waitForRows(page);
    const count = await page.$$eval('.caseRow', (rows) => rows.length);
    const search = await searchFigures(page);
    const sort = await sortFigures(page);
    const filter = await headerFilterFigures(page);
    const scroll = await scrollFigures(page);
    const intervals = scroll.flatMap((run) => run.intervals);
    const lateOf = (list) => list.filter((interval) => interval > LATE_FRAME_MS).length;
    const size = await page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));

    console.log(`table benchmark: ${CASES} cases, ${TRIES} tries, window ${size.width}x${size.height}, ${count} row elements at rest`);
    console.log('  medians (fastest–slowest try), from the input event (or the loadCases answer) to the painted frame:');
    console.log(`  loadCases answer to first painted rows: ${spread(load)}`);
    console.log(`  search keystroke to painted table:      ${spread(search.typed)} typing a letter, ${spread(search.erased)} erasing it`);
    console.log(`  sort toggle to paint:                   ${spread(sort)}`);
    console.log(`  header filter choice to paint:          ${spread(filter)}`);
    console.log(`  scrolling ${Math.min(SCROLL_ROWS, CASES)} rows (${ROWS_PER_FRAME} a frame, ${scroll.length} runs): ${intervals.length} frames, `
      + `${lateOf(intervals)} (${percent(lateOf(intervals), intervals.length)}) over ${LATE_FRAME_MS} ms `
      + `(runs: ${scroll.map((run) => percent(lateOf(run.intervals), run.intervals.length)).join(', ')}), `
      + `median frame ${ms(median(intervals))}, longest ${ms(Math.max(...intervals))} `
      + `(runs: ${scroll.map((run) => ms(Math.max(...run.intervals))).join(', ')})`);
    console.log(`  row elements in the DOM while scrolling: at most ${Math.max(...scroll.map((run) => run.maxRows))} `
      + `for ${Math.max(...scroll.map((run) => run.visibleRows))} visible rows`);
  } finally {
    await app?.kill();
    await server.stop();
    await home.remove();
    await display.stop();
  }
}

main().catch((error) => {
  console.error(`table benchmark failed: ${error.stack ?? error}`);
  process.exitCode = 1;
});
