// The page never writes to a loaded case: a case list that came in runs, whose
// people are the very row objects of their cases' sourceRows, is the same
// value as the one the channel carries whole; frozen deep as it arrives, it
// lets a user select, search, sort, filter and go through every detail tab
// without a single error.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { headerButton, waitForRows, waitInPage } from '../lib/caseTable.js';
import { selectedCaseNumber, visibleCaseCount, waitForText } from '../lib/dashboard.js';
import { hookLoadCases, withLoadCasesHook } from '../lib/loadCasesHook.js';
import { openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble as options, startDouble } from '../lib/tdsDouble.js';
import { waitFor } from '../lib/util.js';

const CASES = 600;
const display = useDisplay();
let server = null;

before(async () => {
  if (options.skip) return;
  // Large enough for a case list of several runs, its people as positions.
  server = await startDouble({ cases: CASES });
}, { timeout: 60_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

// Installed before the page's scripts (withLoadCasesHook): every loadCases() answer is frozen,
// its rows and people included, before the page sees it.
function freezeLoadedCases() {
  const deepFreeze = (value) => {
    if (value === null || typeof value !== 'object' || Object.isFrozen(value)) return value;
    for (const key of Object.keys(value)) deepFreeze(value[key]);
    return Object.freeze(value);
  };
  window.__frozenLoads = [];
  hookLoadCases((cases) => {
    const people = cases.flatMap((c) => [c.mainPerson, ...c.attachedPeople].map((p) => c.sourceRows.includes(p)));
    const full = cases.find((c) => c.attachedPeople.length > 0 && c.importedHistoryNotes.length > 0);
    window.__frozenLoads.push({
      cases: cases.length, people: people.length, shared: people.filter(Boolean).length, full: full?.caseNumber,
    });
    return deepFreeze(cases);
  });
}

test('frozen cases whose people are their rows serve every view of the page', options, async (t) => {
  const { page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // A write to a frozen case throws: uncaught in a handler, or logged by React from a render.
  // The web fonts, which this machine cannot fetch, are no fault of the cases.
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(message.text());
  });
  await page.evaluateOnNewDocument(withLoadCasesHook(freezeLoadedCases));
  await page.reload({ waitUntil: 'domcontentloaded' });
  await waitForRows(page);
  const [load] = await page.evaluate(() => window.__frozenLoads);
  assert.equal(load.cases, CASES);
  assert.equal(load.shared, load.people, 'every person is one of its case\'s row objects');
  await waitFor(async () => (await visibleCaseCount(page)) === CASES, { timeoutMs: 20_000, what: 'all cases counted' });
  const caseListText = () => window.quillmere.loadCases().then((cases) => JSON.stringify(cases));
  const { page: channelPage } = await openApp(t, display(), {
    env: { ...connectionEnv(server.port), VANTREL_CHANNEL_ANSWER_LIMIT: String(2 ** 40) },
  });
  await waitForRows(channelPage);
  assert.ok(await page.evaluate(caseListText) === await channelPage.evaluate(caseListText), 'the same cases as on the channel');

  // Walk the selection; find a case with attached people and history notes and go through its tabs.
  await page.click('.caseList [role="option"]');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('j');
  const target = load.full;
  assert.ok(target, 'the demo has a case with attached people and history notes');
  await page.click('input[aria-label="Search cases"]');
  await page.keyboard.type(target);
  await waitFor(async () => (await visibleCaseCount(page)) === 1, { timeoutMs: 20_000, what: 'the search to leave one case' });
  await waitFor(async () => (await selectedCaseNumber(page)) === target, { timeoutMs: 20_000, what: 'the found case selected' });
  await waitForText(page, '.detailHeader h2', target);
  const tabs = await page.$$eval('.detailPane [role="tab"]', (nodes) => nodes.map((node) => node.textContent));
  assert.equal(tabs.length, 5);
  for (let i = 0; i < tabs.length; i += 1) {
    await page.$$eval('.detailPane [role="tab"]', (nodes, at) => nodes[at].click(), i);
    await waitInPage(page, (at) => document.querySelectorAll('.detailPane [role="tab"]')[at]
      ?.getAttribute('aria-selected') === 'true', `the ${tabs[i]} tab`, i);
  }

  // Back to every case: sort by two columns, filter by a header and by the quick filter.
  await page.click('input[aria-label="Search cases"]');
  await page.keyboard.press('Escape');
  await waitFor(async () => (await visibleCaseCount(page)) === CASES, { timeoutMs: 20_000, what: 'every case back' });
  for (const [label, column] of [['Deadline', 'colDeadline'], ['Person', 'colPerson']]) {
    await (await headerButton(page, label)).click();
    await waitInPage(page, (name) => document.querySelector(`.listHeaderCell.${name}`)?.getAttribute('aria-sort') === 'ascending',
      `${label} sorted`, column);
  }
  const narrowed = async (what) => waitFor(async () => (await visibleCaseCount(page)) < CASES, { timeoutMs: 20_000, what });
  const widened = async (what) => waitFor(async () => (await visibleCaseCount(page)) === CASES, { timeoutMs: 20_000, what });
  for (const on of [true, false]) {
    await (await headerButton(page, 'Status', 'filter')).click();
    await page.waitForSelector('.headerFilterMenu .headerFilterOption');
    await page.$eval('.headerFilterMenu .headerFilterOption', (option) => option.click());
    await page.keyboard.press('Escape');
    await (on ? narrowed('a status filter') : widened('the status filter released'));
  }
  await page.click('.quickFilter');
  await narrowed('the Overdue filter');
  await page.click('.quickFilter');
  await widened('the Overdue filter released');

  // A load through the button is frozen too, and still shows.
  const loads = await page.evaluate(() => window.__frozenLoads.length);
  await page.click('.topBarActions .btnPrimary');
  await waitFor(() => page.evaluate((before) => window.__frozenLoads.length > before, loads),
    { timeoutMs: 30_000, what: 'the reload' });
  await waitFor(async () => (await visibleCaseCount(page)) === CASES, { timeoutMs: 20_000, what: 'the reloaded cases' });
  assert.deepEqual(errors, []);
});
