import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

// Tests run from the renderer folder. Every sheet the page imports, in cascade order.
const read = (name: string) => readFileSync(resolve('src/styles', name), 'utf8');
const SHEETS = [...read('index.css').matchAll(/@import\s+"\.\/([\w.-]+\.css)"/g)].map((match) => match[1]!);
const css = SHEETS.map(read)
  .join('\n')
  .replace(/\/\*[\s\S]*?\*\//g, '');

/** Selectors of every rule, with the at-rules that enclose it (outermost first). */
function rules(): Array<{ selector: string; context: string[]; body: string }> {
  const found: Array<{ selector: string; context: string[]; body: string }> = [];
  const stack: string[] = [];
  let prelude = '';
  let body = '';
  let inRule = false;
  for (const char of css) {
    if (char === '{') {
      const head = prelude.trim();
      if (head.startsWith('@') || inRule) stack.push(head);
      else {
        inRule = true;
        body = '';
        stack.push(head);
      }
      prelude = '';
    } else if (char === '}') {
      const head = stack.pop() ?? '';
      if (inRule && !head.startsWith('@')) {
        found.push({ selector: head, context: stack.filter((entry) => entry.startsWith('@')), body });
        inRule = false;
      }
      prelude = '';
    } else if (inRule) body += char;
    else prelude += char;
  }
  return found;
}

const allRules = rules();
const styled = (className: string, within?: string) =>
  allRules.some(
    (rule) =>
      new RegExp(`\\.${className.replace(/-/g, '\\-')}(?![\\w-])`).test(rule.selector) &&
      (within === undefined || rule.context.some((entry) => entry.includes(within))),
  );

describe('style sheet', () => {
  it('reads every sheet the page imports', () => {
    expect(SHEETS.length).toBe(read('index.css').split('@import').length - 1);
    expect(SHEETS).toContain('topBar.css');
  });

  // The components carry these class names; the style must target exactly them.
  it.each([
    ['mobileFilterToggle', '(max-width: 860px)'],
    ['mobileFilterSheet', '(max-width: 860px)'],
    ['filters--expanded', '(max-width: 860px)'],
    ['fms-trigger', '(max-width: 860px)'],
    ['mobileBottomBar', '(max-width: 860px)'],
    ['filtersRow', 'listPane (max-width: 620px)'],
    ['fms-trigger', 'listPane (max-width: 620px)'],
    ['listHeader', 'listPane (max-width: 520px)'],
    ['typeTabs', 'listPane (max-width: 520px)'],
    ['colDateSub', undefined],
    ['quickFilterCount', undefined],
    ['btnPrimary', undefined],
    ['fms-panel', undefined],
    ['dlCellDays', undefined],
  ])('styles .%s (%s)', (className, within) => {
    expect(styled(className, within)).toBe(true);
  });

  it('hides the sheet toggle and the sheet outside the narrow layout', () => {
    const hidden = allRules.filter((rule) => rule.context.length === 0 && /display:\s*none/.test(rule.body));
    const selectors = hidden.map((rule) => rule.selector).join(',');
    expect(selectors).toMatch(/\.mobileFilterToggle(?![\w-])/);
    expect(selectors).toMatch(/\.mobileFilterSheet(?![\w-])/);
  });

  it('leaves the 5 px webkit scroll bars alone where the engine has them', () => {
    // Hiding a bar (`scrollbar-width: none`, as the detail tabs do) is the same in every engine.
    const standard = allRules.filter((rule) => /scrollbar-color\s*:|scrollbar-width\s*:(?!\s*none)/.test(rule.body));
    expect(standard.length).toBeGreaterThan(0);
    for (const rule of standard) {
      expect(rule.context).toContain('@supports not selector(::-webkit-scrollbar)');
    }
    const thumb = allRules.find((rule) => rule.selector === '::-webkit-scrollbar');
    expect(thumb?.body).toMatch(/width:\s*5px/);
  });
});
