import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Date rules must hold in any local zone: one zone west of UTC and one
// southern-hemisphere zone whose daylight saving runs the other way round.
const DATE_ZONES = ['America/New_York', 'Australia/Sydney'];

export default defineConfig({
  base: './',
  plugins: [react()],
  build: {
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
    projects: DATE_ZONES.map((zone, index) => ({
      extends: true,
      test: {
        name: zone,
        environment: 'jsdom',
        setupFiles: ['./test/setup.ts'],
        env: { TZ: zone },
        // The interface tests do not depend on the zone; run them once.
        include: index === 0 ? ['src/**/*.test.{ts,tsx}'] : ['src/cases/**/*.test.{ts,tsx}'],
      },
    })),
  },
});
