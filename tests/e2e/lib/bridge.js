// Calls made inside the page, answered as plain records so that a rejection
// keeps its value and its type across the debugging protocol.

async function settle(page, fn, ...args) {
  return page.evaluate(async (source, callArgs) => {
    // eslint-disable-next-line no-new-func
    const call = new Function(`return (${source})`)();
    try {
      return { resolved: true, value: await call(...callArgs) };
    } catch (reason) {
      return { resolved: false, value: reason, type: typeof reason, isError: reason instanceof Error };
    }
  }, fn.toString(), args);
}

/** A method of `window.quillmere` with its arguments. */
export function callBridge(page, method, ...args) {
  return settle(page, (name, ...rest) => window.quillmere[name](...rest), method, ...args);
}

/** The shell's own invoke, by command name with an arguments object. */
export function invokeShell(page, command, args = {}) {
  return settle(page, (cmd, a) => window.__VANTREL_SHELL__.invoke(cmd, a), command, args);
}
