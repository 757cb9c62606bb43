import { readFileSync } from 'node:fs';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The vendor origin is a deployment setting of the CMake build, which hands it
// over in the environment; without it (Vitest, a plain npm build) the CMake
// default applies, read from the one file that sets it.
function vendorOrigin(): string {
  const given = process.env.VANTREL_VENDOR_ORIGIN;
  if (given) return given;
  const options = readFileSync(new URL('../backend/cmake/options.cmake', import.meta.url), 'utf8');
  const found = /set\(VANTREL_VENDOR_ORIGIN\s+"([^"]+)"/.exec(options);
  if (!found?.[1]) throw new Error('VANTREL_VENDOR_ORIGIN has no default in backend/cmake/options.cmake');
  return found[1];
}

// Date rules must hold in any local zone: one zone west of UTC and one
// southern-hemisphere zone whose daylight saving runs the other way round.
const DATE_ZONES = ['America/New_York', 'Australia/Sydney'];

export default defineConfig({
  base: './',
  plugins: [react()],
  define: { __VANTREL_VENDOR_ORIGIN__: JSON.stringify(vendorOrigin()) },
  // Development builds load the page from here instead of the embedded assets.
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  build: {
    // The Linux shell's web view is Chromium 102; the Windows one is newer.
    target: ['chrome102'],
    outDir: '../dist/renderer',
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        chunkFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
  test: {
    // One environment per worker instead of per file: the suite stays fast on small machines.
    isolate: false,
    // The first test of a file also pays for transforming its modules; on a shared, busy
    // machine that alone can pass the default 5 s.
    testTimeout: 20_000,
    projects: [
      // The pure rules (those of the detail pane too) need no DOM; they run in both zones.
      ...DATE_ZONES.map((zone) => ({
        extends: true as const,
        test: {
          name: `rules ${zone}`,
          environment: 'node',
          env: { TZ: zone },
          setupFiles: ['./test/setupRules.ts'],
          include: ['src/cases/**/*.test.ts', 'src/detail/**/*.test.ts'],
        },
      })),
      {
        extends: true as const,
        test: {
          name: `ui ${DATE_ZONES[0]}`,
          environment: 'jsdom',
          env: { TZ: DATE_ZONES[0] },
          setupFiles: ['./test/setup.ts'],
          include: ['src/**/*.test.tsx', 'src/**/*.test.ts'],
          exclude: ['src/cases/**/*.test.ts', 'src/detail/**/*.test.ts'],
        },
      },
    ],
  },
});
