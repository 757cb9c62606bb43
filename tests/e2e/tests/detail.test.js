// The detail pane in the real window on the demo export: a selected case's header
// and tabs, the vendor link, a note's life across a restart (in the all-notes list
// too), a copied contact on the real clipboard, and e-mail links handed to the
// desktop without leaving the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { APP_BINARY } from '../lib/app.js';
import { callBridge } from '../lib/bridge.js';
import { waitForRows } from '../lib/caseTable.js';
import { waitForText } from '../lib/dashboard.js';
import { connectionEnv, needsDouble as options, startDouble } from '../lib/tdsDouble.js';
import { withFakeOpener } from '../lib/fakeOpener.js';
import { openApp, useDisplay } from '../lib/fixture.js';
import { run, sleep, waitFor } from '../lib/util.js';

const display = useDisplay();
let server = null;

before(async () => {
  if (!options.skip) server = await startDouble();
}, { timeout: 30_000 });
after(async () => {
  await server?.stop();
}, { timeout: 20_000 });

/** The vendor origin the program was built with. */
function builtVendorOrigin() {
  const build = process.env.VANTREL_BUILD ?? path.resolve(path.dirname(APP_BINARY), '..');
  const cache = readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  const found = /^VANTREL_VENDOR_ORIGIN:[A-Z]+=(.*)$/m.exec(cache);
  assert.ok(found, 'VANTREL_VENDOR_ORIGIN in the build cache');
  return found[1];
}

/** The program on the demo export, with a recording xdg-open; answers the shown case too. */
async function openOnDemo(t, { opener, home } = {}) {
  const fake = opener ?? await withFakeOpener(t);
  const { app, page } = await openApp(t, display(), {
    home: home ?? fake.home,
    env: { ...fake.env, ...connectionEnv(server.port) },
  });
  const heading = await page.waitForSelector('.detailHeader h2', { timeout: 20_000 });
  const caseNumber = await heading.evaluate((el) => el.textContent);
  const cases = (await callBridge(page, 'loadCases')).value;
  const shown = cases.find((item) => item.caseNumber === caseNumber);
  assert.ok(shown, `the shown case ${caseNumber} is one of the export's`);
  return { app, page, opener: fake, shown };
}

const texts = (page, selector) => page.$$eval(selector, (els) => els.map((el) => el.textContent));

test('selecting a case shows its header and tabs, and "Tasks" hands its vendor link to xdg-open', options, async (t) => {
  const { page, opener, shown: first } = await openOnDemo(t);
  const cases = (await callBridge(page, 'loadCases')).value;
  // Another case than the first, with history notes if the demo has one.
  const shown = cases.find((item) => item.caseNumber !== first.caseNumber && item.importedHistoryNotes.length > 0)
    ?? cases.find((item) => item.caseNumber !== first.caseNumber);
  await waitForRows(page);
  await page.click(`.caseList [role="option"][data-case="${shown.caseNumber}"]`);
  await waitForText(page, '.detailHeader h2', shown.caseNumber);
  assert.deepEqual(await texts(page, '.detailHeader .badge'), [shown.status || '—']);
  assert.deepEqual(await texts(page, '.detailCaseType'), [shown.type]);
  const history = shown.importedHistoryNotes.length;
  assert.deepEqual(await texts(page, '.detailPane [role="tab"]'), [
    'All', 'Overview', `People${shown.attachedPeopleCount + 1}`, 'Personal Notes', history > 0 ? `History${history}` : 'History',
  ]);
  assert.deepEqual(await texts(page, '.detailHeader [role="group"] button'), ['Tasks', 'Notes', 'EFC']);

  await page.click('button[title="Open Tasks in Maxient"]');
  const launches = await waitFor(async () => {
    const all = await opener.launches();
    return all.length ? all : null;
  }, { timeoutMs: 5000, what: 'xdg-open to be started' });
  const fileId = new URLSearchParams({ file_id: shown.mainFileId }).toString();
  assert.deepEqual(launches, [[`${builtVendorOrigin()}/v2/UpdateExistingCase.php?${fileId}#TASKS`]]);
});

test('a saved note shows in its tab and the All tab, survives a restart and is deleted', options, async (t) => {
  const first = await openOnDemo(t);
  const body = `Called the respondent ${Date.now()}\nback on Monday`;
  await first.page.click('#detail-tab-notes');
  await first.page.type('textarea[aria-label="Add a note"]', body);
  await first.page.click('.noteComposerSave');
  await first.page.waitForFunction((text) => [...document.querySelectorAll('.noteBody')].some((el) => el.textContent === text),
    { timeout: 20_000 }, body);
  assert.equal(await first.page.$eval('textarea[aria-label="Add a note"]', (el) => el.value), '');
  assert.deepEqual(await texts(first.page, '#detail-tab-notes'), ['Personal Notes1']);
  await first.page.click('#detail-tab-all');
  assert.deepEqual(await texts(first.page, '#section-notes .noteBody'), [body]);
  await first.page.click('#list-tab-notes');
  assert.deepEqual(await texts(first.page, '.allNotesList .allNoteRowBody'), [body]);
  const closed = await first.app.closeWindow();
  assert.equal(closed.code, 0, first.app.stderr);

  const second = await openOnDemo(t, { opener: first.opener, home: first.opener.home });
  assert.equal(second.shown.caseNumber, first.shown.caseNumber);
  await second.page.click('#detail-tab-all');
  await second.page.waitForFunction((text) => [...document.querySelectorAll('#section-notes .noteBody')].some((el) => el.textContent === text),
    { timeout: 20_000 }, body);
  await second.page.click('#list-tab-notes');
  await waitForText(second.page, '.allNotesList .allNoteRowBody', body.split('\n')[0]);
  await second.page.click('#section-notes .noteDeleteButton');
  await second.page.waitForFunction(() => document.querySelector('#section-notes .noteCard') === null, { timeout: 20_000 });
  await second.page.waitForFunction(() => document.querySelector('.allNotesList .allNoteRow') === null, { timeout: 20_000 });
  assert.deepEqual(await texts(second.page, '#section-notes .mutedText'), ['No local notes yet.']);
  assert.deepEqual(await callBridge(second.page, 'listNotes', second.shown.caseNumber), { resolved: true, value: [] });
});

test('copying a contact puts its text on the clipboard and marks it "Copied"', options, async (t) => {
  const { app, page } = await openOnDemo(t);
  await page.click('#detail-tab-people');
  const row = await page.waitForSelector('.personContactRow');
  const value = await row.$eval('.contactValue', (el) => el.textContent);
  const button = await row.$('button');
  await button.click();
  await page.waitForFunction((el) => el.textContent === 'Copied', { timeout: 5000 }, button);
  const clipboard = await waitFor(async () => {
    const read = await run('xclip', ['-o', '-selection', 'clipboard'], { env: app.env });
    return read.code === 0 && read.stdout === value ? read : null;
  }, { timeoutMs: 5000, what: `the clipboard to hold ${JSON.stringify(value)}` });
  assert.equal(clipboard.stdout, value);
  assert.deepEqual(await texts(page, '.toastItem--error'), []);
});

test('e-mail and telephone links reach xdg-open, no other link does, and the window stays', options, async (t) => {
  const { page, opener } = await openOnDemo(t);
  await page.click('#detail-tab-people');
  const startUrl = page.url();
  await page.evaluate(() => { window.__e2eStillHere = true; });
  // Links of other schemes, and a telephone link as the last one, beside the pane's own.
  const hrefs = ['https://example.com/elsewhere', 'file:///etc/hostname', 'vantrel-e2e:probe', 'sms:+15550100', 'tel:+15550100'];
  await page.evaluate((list) => {
    list.forEach((href, index) => {
      const link = Object.assign(document.createElement('a'), { href, textContent: `link ${index}`, id: `e2e-link-${index}` });
      Object.assign(link.style, { position: 'fixed', left: '8px', top: `${60 + index * 24}px`, zIndex: 9999 });
      document.body.append(link);
    });
  }, hrefs);

  const mailto = await page.$eval('a[href^="mailto:"]', (el) => el.getAttribute('href'));
  await page.click('a[href^="mailto:"]');
  for (const index of hrefs.keys()) {
    await page.click(`#e2e-link-${index}`);
    await sleep(150);
  }
  const launches = await waitFor(async () => {
    const all = await opener.launches();
    return all.length >= 2 ? all : null;
  }, { timeoutMs: 5000, what: 'the e-mail and telephone links to reach xdg-open' });
  assert.deepEqual(launches, [[mailto], ['tel:+15550100']]);
  assert.equal(page.url(), startUrl);
  assert.equal(await page.evaluate(() => window.__e2eStillHere), true, 'the page was not reloaded');
});
