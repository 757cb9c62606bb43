// What the case table shows, read from the page the way a user sees it.
import { waitFor } from './util.js';

/** The header texts of the visible columns, left to right. */
export function headerTexts(page) {
  return page.$$eval('.listHeader [role="columnheader"] .listHeaderSort',
    (buttons) => buttons.map((button) => button.firstChild?.textContent ?? ''));
}

/** The case numbers of the rendered rows, top to bottom. */
export function renderedCases(page) {
  return page.$$eval('.caseRow', (rows) => rows
    .map((row) => ({ index: Number(row.dataset.index), caseNumber: row.dataset.case }))
    .sort((a, b) => a.index - b.index)
    .map((row) => row.caseNumber));
}

/** Waits for the table to show at least one row. */
export function waitForRows(page, timeoutMs = 30_000) {
  return page.waitForSelector('.caseList .caseRow', { timeout: timeoutMs });
}

/** The button of a header, by its text: `sort` or `filter`. */
export async function headerButton(page, label, kind = 'sort') {
  const selector = kind === 'sort'
    ? `xpath///div[@role="columnheader"]//button[contains(@class,"listHeaderSort")][starts-with(normalize-space(.), "${label}")]`
    : `[aria-label="Filter ${label}"]`;
  const handle = await page.waitForSelector(selector, { timeout: 10_000 });
  return handle;
}

/** Waits until `probe` (run in the page) answers a truthy value. */
export function waitInPage(page, probe, what, arg) {
  return waitFor(() => page.evaluate(probe, arg), { timeoutMs: 10_000, what });
}
