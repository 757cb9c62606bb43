// What a test or a bench installs into the page before its scripts run, to see every
// loadCases() answer before the page does.

/** In the page: `then(cases)` runs on every loadCases() answer and answers what the page gets. */
export function hookLoadCases(then) {
  let bridge;
  Object.defineProperty(window, 'quillmere', {
    configurable: true,
    get: () => bridge,
    set(value) {
      const load = value.loadCases;
      bridge = { ...value, loadCases: (...args) => load(...args).then(then) };
    },
  });
}

/** The script for evaluateOnNewDocument that runs `install` in the page, hookLoadCases at its hand. */
export const withLoadCasesHook = (install) => `${hookLoadCases.toString()}\n(${install.toString()})();`;
