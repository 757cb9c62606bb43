// The top bar's menu and the page's preferences across a restart, and the update panel's check.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { openTopBarMenu, waitForText } from '../lib/dashboard.js';
import { freshHome, needsApp, openApp, useDisplay } from '../lib/fixture.js';

const display = useDisplay();

const themeEntry = (page) => page.$eval('#topbar-actions-menu [role="menuitem"]', (node) => node.textContent);
const appliedTheme = (page) => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
const uiScale = (page) => page.evaluate(() => [
  Number(document.documentElement.style.getPropertyValue('--ui-scale')),
  localStorage.getItem('maxient.uiScale'),
]);

test('theme, zoom and the notes list survive a restart', needsApp, async (t) => {
  const home = await freshHome(t);
  const first = await openApp(t, display(), { home });
  const saved = await callBridge(first.page, 'addNote', 'GONE-1', 'written before the restart');
  assert.equal(saved.resolved, true, JSON.stringify(saved));

  await openTopBarMenu(first.page);
  assert.equal(await themeEntry(first.page), 'Theme: system');
  await first.page.click('#topbar-actions-menu [role="menuitem"]');
  assert.equal(await first.page.$('#topbar-actions-menu'), null, 'the menu closes after the theme entry');
  assert.equal(await first.page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Open app actions');
  assert.equal(await appliedTheme(first.page), 'light');
  await openTopBarMenu(first.page);
  await first.page.click('#topbar-actions-menu [role="menuitem"]');
  assert.equal(await appliedTheme(first.page), 'dark');

  await first.page.keyboard.down('Control');
  await first.page.keyboard.press('+');
  await first.page.keyboard.up('Control');
  assert.deepEqual(await uiScale(first.page), [1.1, '1.10']);
  assert.equal((await first.app.closeWindow()).code, 0, first.app.stderr);

  const second = await openApp(t, display(), { home });
  await second.page.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'dark');
  assert.deepEqual(await uiScale(second.page), [1.1, '1.10']);
  await openTopBarMenu(second.page);
  assert.equal(await themeEntry(second.page), 'Theme: dark');
  await second.page.keyboard.press('Escape');

  // "2" shows every personal note; this one's case is not among the loaded ones.
  await second.page.keyboard.press('2');
  await waitForText(second.page, '#list-tabpanel-notes .allNoteRow', 'written before the restart');
  await waitForText(second.page, '#list-tabpanel-notes .orphanBadge', 'Not in current CSV');
  assert.equal(await second.page.$eval('#list-tab-notes', (tab) => tab.getAttribute('aria-selected')), 'true');
});

test('the update panel offers a check, and a check against an unreachable feed ends in its error', needsApp, async (t) => {
  const { page } = await openApp(t, display());
  await openTopBarMenu(page);
  await waitForText(page, '.updatePanelMessage', 'Automatic updates are configured for packaged builds.');
  const button = await page.$('.updatePanel button');
  assert.equal(await button.evaluate((node) => [node.textContent, node.disabled]).then(JSON.stringify), JSON.stringify(['Check for updates', false]));
  await button.click();
  await waitForText(page, '.updatePanel--error .updatePanelMessage', 'Unable to check for app updates.', 60_000);
  assert.equal(await page.$eval('.updatePanel button', (node) => node.textContent), 'Check for updates');
});
