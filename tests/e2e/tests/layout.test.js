// Layouts as the window and the zoom leave them: the list pane's own width, and a zoom that
// leaves too little room for list and detail side by side.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { waitForRows } from '../lib/caseTable.js';
import { press } from '../lib/dashboard.js';
import { freshHome, openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble, startDouble } from '../lib/tdsDouble.js';
import { run, sleep, waitFor } from '../lib/util.js';

const display = useDisplay();
const WAIT_MS = 20_000;
let server = null;

before(async () => {
  if (needsDouble.skip) return;
  server = await startDouble({ cases: 24, baseDate: new Date().toISOString().slice(0, 10) });
}, { timeout: 90_000 });
after(async () => {
  await server?.stop();
}, { timeout: 10_000 });

/** Boxes in the page's own CSS px (this engine reports them below the root's zoom). */
function boxes(page, selectors) {
  return page.evaluate((list) => Object.fromEntries(list.map((selector) => {
    const node = document.querySelector(selector);
    const box = node?.getBoundingClientRect();
    return [selector, box ? { left: box.left, right: box.right, top: box.top, width: box.width } : null];
  })), selectors);
}

const rootClasses = (page) => page.evaluate(() => ({
  page: document.documentElement.className,
  app: document.querySelector('.app').className,
}));

/** A pointer click on the first case row wholly inside the list, at the point the zoom puts it. */
async function clickVisibleRow(page) {
  const point = await page.evaluate(() => {
    const zoom = Number(getComputedStyle(document.documentElement).zoom) || 1;
    const list = document.querySelector('.caseList').getBoundingClientRect();
    const row = [...document.querySelectorAll('.caseList .caseRow')].find((node) => {
      const box = node.getBoundingClientRect();
      return box.top >= list.top && box.bottom <= list.bottom;
    });
    const box = row.getBoundingClientRect();
    return { x: (box.left + box.width / 2) * zoom, y: (box.top + box.height / 2) * zoom, caseNumber: row.dataset.case };
  });
  await page.mouse.click(point.x, point.y);
  return point.caseNumber;
}

async function zoom(page, key, times = 1) {
  await page.keyboard.down('Control');
  for (let i = 0; i < times; i += 1) await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

test('zoomed to 1.6 in the smallest window, the page takes the narrow layout and the detail stays reachable', needsDouble, async (t) => {
  const { app, page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  await waitForRows(page);
  await run('xdotool', ['windowsize', '--sync', await app.windowId(), '960', '640'], { env: app.env });
  await waitFor(() => page.evaluate(() => window.innerWidth === 960), { timeoutMs: WAIT_MS, what: 'the window at 960 px' });

  // Unzoomed, 960 px holds the split: the detail pane ends at the window's edge.
  let seen = await boxes(page, ['.workspace', '.detailPane']);
  assert.ok(seen['.detailPane'].right <= seen['.workspace'].right + 0.5, JSON.stringify(seen));

  await zoom(page, '=', 6);
  await waitFor(async () => (await rootClasses(page)).page.includes('narrowLayout'), { timeoutMs: WAIT_MS, what: 'the narrow layout at zoom 1.6' });
  // The detail slides out over 0.25 s once the layout turns narrow.
  seen = await waitFor(async () => {
    const now = await boxes(page, ['.workspace', '.listPane', '.detailPaneWrap', '.mobileBottomBar']);
    return now['.detailPaneWrap'].left >= now['.workspace'].right - 0.5 ? now : null;
  }, { timeoutMs: WAIT_MS, what: 'the detail to wait beside the view' }).catch(() => boxes(page, ['.workspace', '.listPane', '.detailPaneWrap', '.mobileBottomBar']));
  assert.equal(Math.round(seen['.workspace'].width), 600, 'the workspace is 600 CSS px at zoom 1.6');
  assert.equal(Math.round(seen['.listPane'].width), 600, 'the list fills the workspace');
  assert.ok(seen['.detailPaneWrap'].left >= seen['.workspace'].right - 0.5, `the detail waits beside the view: ${JSON.stringify(seen)}`);
  assert.ok(seen['.mobileBottomBar'].width > 0, 'the bottom bar takes the list tabs\' place');

  const opened = await clickVisibleRow(page);
  await waitFor(async () => (await rootClasses(page)).app.includes('mobileDetailOpen'), { timeoutMs: WAIT_MS, what: 'the detail to slide in' });
  await waitFor(async () => {
    const now = await boxes(page, ['.workspace', '.detailPane']);
    return Math.abs(now['.detailPane'].left - now['.workspace'].left) < 0.5 && now['.detailPane'].right <= now['.workspace'].right + 0.5;
  }, { timeoutMs: WAIT_MS, what: 'the whole detail pane inside the workspace' });
  assert.equal(await page.$eval('.detailPane', (node, wanted) => node.textContent.includes(wanted), opened), true, `the detail shows ${opened}`);

  await press(page, '.mobileBackBtn');
  await waitFor(async () => !(await rootClasses(page)).app.includes('mobileDetailOpen'), { timeoutMs: WAIT_MS, what: 'back to the list' });

  // Back to zoom 1: the split returns, with the detail in view beside the list.
  await zoom(page, '0');
  await waitFor(async () => !(await rootClasses(page)).page.includes('narrowLayout'), { timeoutMs: WAIT_MS, what: 'the split at zoom 1' });
  seen = await boxes(page, ['.workspace', '.detailPane']);
  assert.ok(seen['.detailPane'].width >= 320 && seen['.detailPane'].right <= seen['.workspace'].right + 0.5, JSON.stringify(seen));
});

test('a list pane of 420 px is compact, puts the search on a line of its own and ends a long status in an ellipsis; a wide one does not', needsDouble, async (t) => {
  const { page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  await waitForRows(page);
  const searchRow = async () => {
    const seen = await boxes(page, ['.filtersRow--primary', '.searchWrap', '.quickFilter']);
    const fontSize = await page.$eval('.caseList .caseRow', (node) => getComputedStyle(node).fontSize);
    const paneClass = await page.$eval('.listPane', (node) => node.className);
    return { ...seen, fontSize, paneClass };
  };

  await page.focus('.sidebarResizer');
  await page.keyboard.press('Home');
  await waitFor(async () => (await searchRow()).paneClass.includes('listPane--compact'), { timeoutMs: WAIT_MS, what: 'the compact list pane' });
  let row = await searchRow();
  assert.equal(row.paneClass, 'listPane listPane--narrow listPane--compact');
  assert.ok(row['.quickFilter'].top > row['.searchWrap'].top + 10, `Overdue goes below the search: ${JSON.stringify(row)}`);
  const rowPadding = await page.$eval('.filtersRow--primary', (node) => parseFloat(getComputedStyle(node).paddingLeft) + parseFloat(getComputedStyle(node).paddingRight));
  assert.equal(Math.round(row['.searchWrap'].width), Math.round(row['.filtersRow--primary'].width - rowPadding), 'the search fills its line');
  assert.equal(row.fontSize, '13px');
  // The Status column is at its narrowest: a status that does not fit ends in an ellipsis inside
  // its badge, instead of the badge being cut at the column's edge.
  const badges = await page.$$eval('.caseList .caseRow .colStatus', (cells) => cells.map((cell) => {
    const badge = cell.querySelector('.badge');
    const style = getComputedStyle(badge);
    return {
      status: badge.textContent,
      tooLong: badge.scrollWidth > cell.clientWidth,
      overhang: badge.getBoundingClientRect().right - cell.getBoundingClientRect().right,
      cut: badge.scrollWidth > badge.clientWidth,
      ellipsis: style.textOverflow === 'ellipsis' && style.overflowX === 'hidden',
    };
  }));
  assert.ok(badges.some((badge) => badge.tooLong), `some status is too long for the column: ${JSON.stringify(badges)}`);
  assert.deepEqual(badges.filter((badge) => badge.overhang > 0.5 || (badge.cut && !badge.ellipsis)), []);

  await page.keyboard.press('End');
  await waitFor(async () => (await searchRow()).paneClass === 'listPane', { timeoutMs: WAIT_MS, what: 'the wide list pane' });
  row = await searchRow();
  assert.equal(Math.round(row['.quickFilter'].top), Math.round(row['.searchWrap'].top), 'search and Overdue share a line');
  assert.notEqual(row.fontSize, '13px');
});

/** Where the selected row lies against the list's visible part, below the table's header. */
const selectedRowPlace = (page) => page.evaluate(() => {
  const list = document.querySelector('.caseList');
  const row = document.querySelector('.caseList .caseRow.selected');
  const header = document.querySelector('.listHeader').getBoundingClientRect();
  const view = list.getBoundingClientRect();
  const box = row?.getBoundingClientRect();
  return {
    zoom: getComputedStyle(document.documentElement).zoom,
    index: Number(row?.dataset.index),
    headerBottom: header.bottom,
    viewTop: view.top,
    viewBottom: view.top + list.clientHeight,
    rowTop: box?.top,
    rowBottom: box?.bottom,
    loading: document.querySelector('.skeletonList') !== null,
  };
});
const wholeBelowHeader = (place) => place.rowTop >= place.headerBottom - 0.5 && place.rowTop >= place.viewTop - 0.5
  && place.rowBottom <= place.viewBottom + 0.5;

test('zoomed to 1.6 at 1280x840, the first load shows the selected row whole below the header, the snapshot cells apart and every detail tab in reach', needsDouble, async (t) => {
  // Enough cases that the selected one lies mid-list, where the list's end cannot hold it in view by itself.
  const many = await startDouble({ cases: 60, baseDate: new Date().toISOString().slice(0, 10) });
  t.after(() => many.stop());
  const home = await freshHome(t);
  const first = await openApp(t, display(), { home, env: connectionEnv(many.port) });
  await waitForRows(first.page);
  await run('xdotool', ['windowsize', '--sync', await first.app.windowId(), '1280', '840'], { env: first.app.env });
  await waitFor(() => first.page.evaluate(() => window.innerWidth === 1280 && window.innerHeight === 840), { timeoutMs: WAIT_MS, what: 'the window at 1280x840' });
  await zoom(first.page, '=', 6);
  await waitFor(() => first.page.evaluate(() => localStorage.getItem('maxient.uiScale') === '1.60'), { timeoutMs: WAIT_MS, what: 'zoom 1.6 stored' });
  assert.equal((await first.app.closeWindow()).code, 0, first.app.stderr);

  // The next start loads at 1.6 in the same window: the skeleton above the table goes as the rows come.
  const { page } = await openApp(t, display(), { home, env: connectionEnv(many.port) });
  await page.waitForSelector('.caseList .caseRow.selected', { timeout: WAIT_MS });
  const settled = await waitFor(async () => {
    const place = await selectedRowPlace(page);
    return !place.loading && place.zoom === '1.6' ? place : null;
  }, { timeoutMs: WAIT_MS, what: 'the first load at zoom 1.6' });
  assert.equal((await rootClasses(page)).page.includes('narrowLayout'), false, 'the split layout at 1280 px and zoom 1.6');
  assert.ok(settled.index > 8, `the selected row lies mid-list: ${JSON.stringify(settled)}`);
  // The list stays put once loaded: the row is in view now and a moment later.
  await sleep(500);
  const place = await selectedRowPlace(page);
  assert.ok(wholeBelowHeader(place), `the selected row is whole in view below the header: ${JSON.stringify(place)}`);

  // The detail's four snapshot cells stand apart, and no word in them is broken across lines.
  const cells = await page.$$eval('.snapshotGrid .snapshotCell', (nodes) => nodes.map((node) => {
    const box = node.getBoundingClientRect();
    const range = document.createRange();
    const brokenWords = [];
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      for (const word of text.data.matchAll(/\S+/g)) {
        range.setStart(text, word.index);
        range.setEnd(text, word.index + word[0].length);
        if (range.getClientRects().length > 1) brokenWords.push(word[0]);
      }
    }
    // Content wider than its cell runs into the next one.
    const runsOver = node.scrollWidth > node.clientWidth + 1;
    return { text: node.textContent, left: box.left, right: box.right, top: box.top, bottom: box.bottom, runsOver, brokenWords };
  }));
  assert.equal(cells.length, 4);
  const overlapping = cells.flatMap((a, i) => cells.slice(i + 1).filter((b) =>
    a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5).map((b) => [a.text, b.text]));
  assert.deepEqual(overlapping, [], `the snapshot cells overlap: ${JSON.stringify(cells)}`);
  assert.deepEqual(cells.filter((cell) => cell.runsOver).map((cell) => cell.text), [], 'no cell runs into the next');
  assert.deepEqual(cells.flatMap((cell) => cell.brokenWords), [], 'no word is broken inside');

  // The tab strip is too narrow for "Personal Notes": an arrow says there is more and scrolls to it.
  const notesTabInView = () => page.evaluate(() => {
    const strip = document.querySelector('[role="tablist"][aria-label="Detail view"]').getBoundingClientRect();
    const tab = document.getElementById('detail-tab-notes').getBoundingClientRect();
    return tab.left >= strip.left - 0.5 && tab.right <= strip.right + 0.5;
  });
  assert.equal(await notesTabInView(), false, 'the strip cuts "Personal Notes" at first');
  await press(page, '.detailTabScroll--after');
  await waitFor(notesTabInView, { timeoutMs: WAIT_MS, what: '"Personal Notes" scrolled into the strip' });
  await page.waitForSelector('.detailTabScroll--before', { timeout: WAIT_MS });

  // Zooming out and in again keeps it there while the list was left alone.
  await zoom(page, '-', 1);
  await waitFor(async () => (await selectedRowPlace(page)).zoom === '1.5', { timeoutMs: WAIT_MS, what: 'zoom 1.5' });
  await sleep(300);
  const zoomedOut = await selectedRowPlace(page);
  assert.ok(wholeBelowHeader(zoomedOut), `at 1.5 too: ${JSON.stringify(zoomedOut)}`);
});
