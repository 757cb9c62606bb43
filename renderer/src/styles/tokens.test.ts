import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

// Tests run from the renderer folder.
const tokensCss = readFileSync(resolve('src/styles/tokens.css'), 'utf8');

function declarations(selector: string): Map<string, string> {
  const start = tokensCss.indexOf(`${selector} {`);
  const block = tokensCss.slice(start, tokensCss.indexOf('}', start));
  return new Map([...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((match) => [match[1]!, match[2]!.trim()]));
}

const light = declarations(':root');
const dark = declarations(':root[data-theme="dark"]');
const THEME_INDEPENDENT = ['--radius-', '--font-', '--topbar-', '--bottombar-', '--resizer-', '--min-'];

describe('design tokens', () => {
  it('gives every colour token a dark value and nothing else', () => {
    const themed = [...light.keys()].filter((name) => !THEME_INDEPENDENT.some((prefix) => name.startsWith(prefix)));
    expect(themed).toHaveLength(36);
    expect([...dark.keys()].sort()).toEqual(themed.sort());
  });

  it.each([
    ['--bg', '#f4f3f0', '#111110'],
    ['--accent', '#4338ca', '#818cf8'],
    ['--red-bg', '#fef2f2', 'rgba(239, 68, 68, 0.08)'],
    ['--shadow-lg', '0 4px 16px rgba(15, 23, 42, 0.08), 0 1px 3px rgba(15, 23, 42, 0.04)', '0 4px 16px rgba(0, 0, 0, 0.3), 0 1px 3px rgba(0, 0, 0, 0.2)'],
  ])('%s is %s in light and %s in dark', (name, lightValue, darkValue) => {
    expect(light.get(name)).toBe(lightValue);
    expect(dark.get(name)).toBe(darkValue);
  });

  it('declares both colour schemes and the font stacks with fallbacks', () => {
    expect(light.get('--font-sans')).toBe('"Bricolage Grotesque", system-ui, sans-serif');
    expect(light.get('--font-serif')).toBe('"Young Serif", Georgia, serif');
    expect(light.get('--font-mono')).toBe('"DM Mono", "SF Mono", ui-monospace, monospace');
    expect(tokensCss).toMatch(/color-scheme:\s*light dark;/);
  });
});
