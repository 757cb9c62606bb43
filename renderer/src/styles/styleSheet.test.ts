import { describe, expect, it } from 'vitest';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

// Tests run from the renderer folder. Every sheet the page imports, in cascade order.
const read = (name: string) => readFileSync(resolve('src/styles', name), 'utf8');
const SHEETS = [...read('index.css').matchAll(/@import\s+"\.\/([\w.-]+\.css)"/g)].map((match) => match[1]!);
const css = SHEETS.map(read)
  .join('\n')
  .replace(/\/\*[\s\S]*?\*\//g, '');

/** Selectors of every rule, with the at-rules that enclose it (outermost first). */
function rules(css: string): Array<{ selector: string; context: string[]; body: string }> {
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

const allRules = rules(css);
const classPattern = (className: string) => new RegExp(`\\.${className.replace(/-/g, '\\-')}(?![\\w-])`);
/** Some rule styles the class, inside an at-rule or below a scoping class named by `within`. */
const styled = (className: string, within?: string) =>
  allRules.some((rule) =>
    rule.selector
      .split(',')
      .some(
        (part) =>
          classPattern(className).test(part) &&
          (within === undefined || rule.context.some((entry) => entry.includes(within)) || classPattern(within).test(part)),
      ),
  );

/** Every source file of the components, for the class names they set. */
function componentSources(folder = resolve('src')): string {
  return readdirSync(folder, { withFileTypes: true })
    .map((entry) => {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) return componentSources(path);
      return entry.name.endsWith('.tsx') && !entry.name.includes('.test.') ? readFileSync(path, 'utf8') : '';
    })
    .join('\n');
}

describe('style sheet', () => {
  it('reads every sheet the page imports', () => {
    expect(SHEETS.length).toBe(read('index.css').split('@import').length - 1);
    expect(SHEETS).toContain('topBar.css');
  });

  // The components carry these class names; the style must target exactly them.
  it.each([
    ['mobileFilterToggle', 'narrowLayout'],
    ['mobileFilterSheet', 'narrowLayout'],
    ['filters--expanded', 'narrowLayout'],
    ['fms-trigger', 'narrowLayout'],
    ['mobileBottomBar', 'narrowLayout'],
    ['caseRow', 'narrowLayout'],
    ['filtersRow', 'listPane--narrow'],
    ['fms-trigger', 'listPane--narrow'],
    ['listHeader', 'listPane--compact'],
    ['typeTabs', 'listPane--compact'],
    // The search box, not the field inside it, is the flex item of its row.
    ['searchWrap', 'listPane--compact'],
    ['colDateSub', undefined],
    ['quickFilterCount', undefined],
    ['btnPrimary', undefined],
    ['fms-panel', undefined],
    ['dlCellDays', undefined],
  ])('styles .%s (%s)', (className, within) => {
    expect(styled(className, within)).toBe(true);
  });

  it('ends a status badge too long for its column in an ellipsis, inside the badge', () => {
    const badge = allRules.filter((rule) => rule.context.length === 0 && rule.selector.trim() === '.badge');
    const body = badge.map((rule) => rule.body).join(';');
    // Text in a flex or grid box is an item of its own, which no ellipsis reaches.
    expect(body).toMatch(/display:\s*inline-block/);
    expect(body).toMatch(/max-width:\s*100%/);
    expect(body).toMatch(/overflow:\s*hidden/);
    expect(body).toMatch(/text-overflow:\s*ellipsis/);
    expect(body).toMatch(/white-space:\s*nowrap/);
  });

  it('keys the layouts on classes: this engine has no container queries, and zoom narrows the page without the window', () => {
    const contexts = rules(css).flatMap((rule) => rule.context);
    expect(contexts.filter((entry) => entry.startsWith('@container'))).toEqual([]);
    expect(contexts.filter((entry) => entry.includes('860px'))).toEqual([]);
  });

  it('names in the high-contrast rules only classes that the components set', () => {
    const sources = componentSources();
    const forced = allRules.filter((rule) => rule.context.some((entry) => entry.includes('forced-colors')));
    const names = [...new Set(forced.flatMap((rule) => [...rule.selector.matchAll(/\.([\w-]+)/g)].map((found) => found[1]!)))];
    expect(names.length).toBeGreaterThan(5);
    expect(names.filter((name) => !new RegExp(`["'\`\\s]${name}["'\`\\s]`).test(sources))).toEqual([]);
  });

  it('keeps the selected all-notes row\'s fill under the pointer', () => {
    const hoverFills = allRules.filter(
      (rule) => /background/.test(rule.body) && rule.selector.split(',').some((part) => /\.allNoteRow\b.*:hover/.test(part) && !part.includes(':not(.selected)')),
    );
    expect(hoverFills.map((rule) => rule.selector)).toEqual([]);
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
