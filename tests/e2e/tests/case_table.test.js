// The case table on the demo export: columns, sorting, keys, header filters and the column picker.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { headerButton, headerTexts, renderedCases, waitForRows, waitInPage } from '../lib/caseTable.js';
import { connectionEnv, needsDouble as options, startDouble } from '../lib/tdsDouble.js';
import { freshHome, openApp, useDisplay } from '../lib/fixture.js';

const DEFAULT_HEADERS = ['Case #', 'Person', 'Assignee', 'Type', 'Status', 'Created', 'Deadline'];

const display = useDisplay();
let server = null;
before(async () => {
  if (options.skip) return;
  server = await startDouble({ cases: 80 });
}, { timeout: 30_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

async function openTable(t, home) {
  const opened = await openApp(t, display(), { home, env: connectionEnv(server.port) });
  await waitForRows(opened.page);
  return opened;
}

const openMenus = (page) => page.$$eval('.headerFilterMenu, .columnPickerMenu', (menus) => menus.length);

/** Drags a picker handle onto a picker row with the engine's own drag events and data. */
function dragColumn(page, draggedLabel, targetLabel) {
  return page.evaluate((dragged, target) => {
    const rowOf = (label) => [...document.querySelectorAll('.columnPickerOptionRow')]
      .find((row) => row.textContent.trim() === label);
    const handle = rowOf(dragged).querySelector('.columnPickerDragHandle');
    const dropRow = rowOf(target);
    const data = new DataTransfer();
    const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
    fire(handle, 'dragstart');
    fire(dropRow, 'dragenter');
    fire(dropRow, 'dragover');
    fire(dropRow, 'drop');
    fire(handle, 'dragend');
  }, draggedLabel, targetLabel);
}

test('the table shows the default columns and sorts Deadline ascending with the cases without a deadline first', options, async (t) => {
  const { page } = await openTable(t);
  assert.deepEqual(await headerTexts(page), DEFAULT_HEADERS);
  const created = await page.$eval('.listHeaderCell.colDate', (cell) => cell.getAttribute('aria-sort'));
  assert.equal(created, 'descending');

  await (await headerButton(page, 'Deadline')).click();
  await waitInPage(page, () => document.querySelector('.listHeaderCell.colDeadline')?.getAttribute('aria-sort') === 'ascending',
    'the Deadline column to sort ascending');
  const withoutDeadline = await page.$$eval('.caseRow', (rows) => rows
    .sort((a, b) => Number(a.dataset.index) - Number(b.dataset.index))
    .map((row) => row.querySelector('.colDeadline .deadlineEmpty') !== null));
  assert.equal(withoutDeadline[0], true, 'the first row has no deadline');
  const firstDated = withoutDeadline.indexOf(false);
  assert.ok(firstDated > 0, 'some rendered row has a deadline');
  assert.ok(withoutDeadline.slice(firstDated).every((empty) => !empty), 'no undated row after a dated one');
});

test('ArrowDown and j walk the selection and keep the selected row in view', options, async (t) => {
  const { page } = await openTable(t);
  // The root selects the first case of the load, which the table scrolls to; start from the top.
  await page.$eval('.caseList', (list) => { list.scrollTop = 0; });
  await page.waitForSelector('.caseRow[data-index="0"]');
  const first = (await renderedCases(page))[0];
  await page.click(`.caseRow[data-index="0"]`);
  await waitInPage(page, (number) => document.querySelector('.caseRow.selected')?.dataset.case === number,
    'the clicked row to be selected', first);
  await page.keyboard.press('ArrowUp');
  for (let step = 0; step < 5; step += 1) await page.keyboard.press('ArrowDown');
  for (let step = 0; step < 25; step += 1) await page.keyboard.press('j');
  await page.keyboard.press('k');
  const state = await waitInPage(page, () => {
    const row = document.querySelector('.caseRow.selected');
    if (!row || Number(row.dataset.index) !== 29) return null;
    const list = document.querySelector('.caseList').getBoundingClientRect();
    const box = row.getBoundingClientRect();
    return { inView: box.top >= list.top - 1 && box.bottom <= list.bottom + 1, scrolled: document.querySelector('.caseList').scrollTop };
  }, 'the 30th row to be selected');
  assert.equal(state.inView, true, JSON.stringify(state));
  assert.ok(state.scrolled > 0, 'the list scrolled along');
  // The focus moves on the frame after the selection; on a busy machine the check above may come first.
  await waitInPage(page, () => document.activeElement === document.querySelector('.caseRow.selected'), 'the focus to follow the selection');
});

test('a header filter narrows the rows and shows its dot; Escape and an outside press close the menus', options, async (t) => {
  const { page } = await openTable(t);
  const before = await page.$eval('.caseListInner', (inner) => inner.getBoundingClientRect().height);
  await (await headerButton(page, 'Status', 'filter')).click();
  const menu = await page.waitForSelector('body > #filter-panel-status.headerFilterMenu--portal');
  assert.equal(await menu.evaluate((element) => getComputedStyle(element).position), 'fixed');
  const [closed] = await page.$$('xpath///label[contains(@class,"headerFilterOption")][normalize-space(.)="Closed"]');
  assert.ok(closed, 'the status menu offers Closed');
  await closed.click();
  await waitInPage(page, () => !document.querySelector('.headerFilterMenu'), 'the menu to close after a plain choice');
  const statuses = await page.$$eval('.caseRow .colStatus', (cells) => [...new Set(cells.map((cell) => cell.textContent.trim()))]);
  assert.deepEqual(statuses, ['Closed']);
  const after = await page.$eval('.caseListInner', (inner) => inner.getBoundingClientRect().height);
  assert.ok(after < before, `the list got shorter (${before} -> ${after})`);
  assert.ok(await page.$('[aria-label="Filter Status"] .listHeaderFilterDot'), 'the Status header shows its dot');
  assert.equal(await page.$('[aria-label="Filter Type"] .listHeaderFilterDot'), null);

  await (await headerButton(page, 'Assignee', 'filter')).click();
  await page.waitForSelector('#filter-panel-assignee');
  await page.keyboard.press('Escape');
  await waitInPage(page, () => !document.querySelector('.headerFilterMenu'), 'Escape to close the menu');

  await page.click('.columnPickerButton');
  await page.waitForSelector('.columnPickerMenu');
  await page.click('.caseRow[data-index="1"]');
  await waitInPage(page, () => !document.querySelector('.columnPickerMenu'), 'an outside press to close the picker');
  assert.equal(await openMenus(page), 0);
});

test('the picker hides a column and a dragged handle reorders them; both survive a restart', options, async (t) => {
  const home = await freshHome(t);
  const first = await openTable(t, home);
  await first.page.click('.columnPickerButton');
  await first.page.waitForSelector('.columnPickerMenu');
  assert.equal(await first.page.$$eval('.columnPickerOptionRow', (rows) => rows.length), 21);
  const [typeBox] = await first.page.$$('xpath///label[contains(@class,"columnPickerOption")][normalize-space(.)="Type"]//input');
  await typeBox.click();
  await dragColumn(first.page, 'Deadline', 'Person');
  const arranged = ['Case #', 'Deadline', 'Person', 'Assignee', 'Status', 'Created'];
  await waitInPage(first.page, (expected) => JSON.stringify([...document.querySelectorAll('.listHeaderSort')]
    .map((button) => button.firstChild.textContent)) === expected, 'the new arrangement', JSON.stringify(arranged));
  assert.equal(await first.page.$eval('.columnPickerCount', (count) => count.textContent), '5');
  assert.equal(await first.page.evaluate(() => JSON.parse(localStorage.getItem('maxient.caseTable.columnVisibility.v1')).type), false);
  const closed = await first.app.closeWindow();
  assert.equal(closed.code, 0, first.app.stderr);

  const second = await openTable(t, home);
  assert.deepEqual(await headerTexts(second.page), arranged);
  await second.page.click('.columnPickerButton');
  await (await second.page.waitForSelector('.columnPickerReset')).click();
  await waitInPage(second.page, () => document.querySelectorAll('.listHeaderSort').length === 7, 'the reset to bring the defaults back');
  assert.deepEqual(await headerTexts(second.page), DEFAULT_HEADERS);
});

test('with every column shown, the header stays over its columns at every sideways scroll position', options, async (t) => {
  const { page } = await openTable(t);
  await page.click('.columnPickerButton');
  await page.waitForSelector('.columnPickerMenu');
  for (const box of await page.$$('.columnPickerOption input:not(:checked)')) await box.click();
  await waitInPage(page, () => document.querySelectorAll('.listHeaderSort').length === 21, 'all 21 columns to show');
  await page.keyboard.press('Escape');
  const overflow = await page.$eval('.caseList', (list) => list.scrollWidth - list.clientWidth);
  assert.ok(overflow > 100, `the rows are wider than the list (${overflow} px more)`);

  for (const position of [0, 0.5, 1]) {
    const offsets = await page.evaluate(async (share) => {
      const list = document.querySelector('.caseList');
      list.scrollLeft = Math.round(share * (list.scrollWidth - list.clientWidth));
      list.dispatchEvent(new Event('scroll'));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const headers = [...document.querySelectorAll('.listHeader [role="columnheader"]')];
      const cells = [...document.querySelector('.caseRow').children];
      // End-aligned cells sit at their column's right edge, the others at its left edge.
      return headers.map((header, index) => {
        const edge = cells[index].classList.contains('caseCell--end') ? 'right' : 'left';
        return Math.round(header.getBoundingClientRect()[edge] - cells[index].getBoundingClientRect()[edge]);
      });
    }, position);
    assert.deepEqual(offsets, offsets.map(() => 0), `header cells over their columns at ${position * 100}% sideways`);
  }
});
