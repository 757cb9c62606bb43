// The dashboard as a user meets it: cases load by themselves, search, quick filter and a failed load.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { waitForRows } from '../lib/caseTable.js';
import { selectedCaseNumber, toastTexts, visibleCaseCount, waitForText } from '../lib/dashboard.js';
import { openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble, startDouble } from '../lib/tdsDouble.js';
import { freePort, waitFor } from '../lib/util.js';

const display = useDisplay();
const today = new Date().toISOString().slice(0, 10);
// Generous: the suite shares the machine with other builds.
const WAIT_MS = 20_000;
let server = null;

before(async () => {
  if (needsDouble.skip) return;
  server = await startDouble({ cases: 24, baseDate: today });
}, { timeout: 90_000 });
after(async () => {
  await server?.stop();
}, { timeout: 10_000 });

test('the demo cases appear by themselves, and search and the Overdue filter narrow them', needsDouble, async (t) => {
  const { page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  await waitForRows(page);
  const answer = (await callBridge(page, 'loadCases')).value;
  const total = answer.length;
  const [first] = answer;
  const target = answer.at(-1);
  await waitFor(async () => (await visibleCaseCount(page)) === total, { timeoutMs: WAIT_MS, what: `all ${total} cases counted` });
  assert.equal(await selectedCaseNumber(page), first.caseNumber, 'the first case of the load is selected');
  await waitForText(page, '.detailPane', first.caseNumber);
  await waitForText(page, '.sourceChip', 'SQL Server');
  await waitForText(page, '.topBarActions .btnPrimary', 'Reload cases');

  // "/" moves into the search; typing narrows the list and keeps a visible case selected.
  await page.keyboard.press('/');
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Search cases');
  await page.keyboard.type(target.caseNumber);
  await waitFor(async () => (await visibleCaseCount(page)) === 1, { timeoutMs: WAIT_MS, what: 'the search to leave one case' });
  await waitFor(async () => (await selectedCaseNumber(page)) === target.caseNumber, { timeoutMs: WAIT_MS, what: 'the found case to be selected' });
  await waitForText(page, '.compactSummary', '1 cases');

  await page.keyboard.press('Escape');
  await waitFor(async () => (await visibleCaseCount(page)) === total, { timeoutMs: WAIT_MS, what: 'Escape to bring every case back' });
  assert.equal(await page.$eval('.searchInput', (input) => input.value), '');
  assert.notEqual(await page.evaluate(() => document.activeElement?.className), 'searchInput');

  // The Overdue quick filter leaves exactly the open cases created six months ago or more.
  const overdue = await page.$eval('.compactSummary', (node) => Number(/(\d+) overdue/.exec(node.textContent)[1]));
  assert.ok(overdue > 0 && overdue < total, `the demo has some overdue cases: ${overdue} of ${total}`);
  await page.click('.quickFilter');
  await waitFor(async () => (await visibleCaseCount(page)) === overdue, { timeoutMs: WAIT_MS, what: `${overdue} overdue cases` });
  assert.equal(await page.$eval('.quickFilter', (node) => node.className), 'quickFilter quickFilter--active quickFilter--danger');
  await page.click('.quickFilter');
  await waitFor(async () => (await visibleCaseCount(page)) === total, { timeoutMs: WAIT_MS, what: 'the filter to be released' });
});

test('a failed load shows its toast and the empty state; "Load cases" recovers once the server is back', needsDouble, async (t) => {
  const port = await freePort();
  const { page } = await openApp(t, display(), { env: connectionEnv(port) });
  await waitForText(page, '.toastItem--error', 'Unable to load cases from SQL Server.');
  await waitForText(page, '.emptyList .emptyTitle', 'No cases loaded');
  assert.equal(await page.$('.sourceChip'), null);
  await waitForText(page, '.topBarActions .btnPrimary', 'Load cases');

  const revived = await startDouble({ cases: 5, baseDate: today, port });
  t.after(() => revived.stop());
  await page.click('.emptyList .btnPrimary');
  await waitForRows(page);
  await waitFor(async () => (await visibleCaseCount(page)) === 5, { timeoutMs: WAIT_MS, what: 'the five cases of the revived server' });
  await waitForText(page, '.sourceChip', 'SQL Server');
  assert.ok(await selectedCaseNumber(page), 'a case is selected');
  assert.deepEqual((await toastTexts(page)).filter((text) => !text.includes('Unable to load cases')), []);
});
