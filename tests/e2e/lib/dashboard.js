// What a user sees of the dashboard, read from the page.

/** Waits until `selector` exists and its text includes `text`. */
export function waitForText(page, selector, text, timeout = 20_000) {
  return page.waitForFunction(
    (sel, wanted) => [...document.querySelectorAll(sel)].some((node) => node.textContent.includes(wanted)),
    { timeout }, selector, text);
}

/** The number on the "Cases" tab (absent when no case is visible). */
export function visibleCaseCount(page) {
  return page.evaluate(() => Number(document.querySelector('#list-tab-cases .listTabCount')?.textContent ?? 0));
}

/** The case number of the selected row of the case list, or null. */
export function selectedCaseNumber(page) {
  return page.evaluate(() => document.querySelector('.caseList [role="option"][aria-selected="true"]')?.getAttribute('data-case') ?? null);
}

/** Texts of the toasts on screen. */
export function toastTexts(page) {
  return page.evaluate(() => [...document.querySelectorAll('.toastItem')].map((node) => node.textContent));
}

/**
 * Presses an element through the DOM: this engine reports unzoomed boxes under a CSS zoom
 * of the root, so a pointer click at puppeteer's computed point misses on a zoomed page.
 */
export function press(page, selector) {
  return page.$eval(selector, (node) => node.click());
}

export async function openTopBarMenu(page) {
  await press(page, 'button[aria-label="Open app actions"]');
  await page.waitForSelector('#topbar-actions-menu');
}
