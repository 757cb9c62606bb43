import { hookLoadCases } from '../lib/loadCasesHook.js';

// Installed into the page before its scripts run (withLoadCasesHook): notes when the loadCases
// answer arrives and, after every change of the document, when the next frame has been painted,
// all on the engine's clock.
export function installPageProbe() {
  const probe = {
    start: null,
    lastMutation: 0,
    lastPaint: 0,
    answerAt: null,
    firstRowsPaint: null,
  };
  window.__tableBench = probe;

  const afterNextPaint = (callback) => requestAnimationFrame(() => setTimeout(callback, 0));

  hookLoadCases((answer) => {
    probe.answerAt = performance.now();
    probe.firstRowsPaint = null;
    return answer;
  });

  const observer = new MutationObserver(() => {
    const at = performance.now();
    probe.lastMutation = at;
    if (probe.answerAt !== null && probe.firstRowsPaint === null && document.querySelector('.caseRow')) {
      probe.firstRowsPaint = -1;
      afterNextPaint(() => { probe.firstRowsPaint = performance.now(); });
    }
    afterNextPaint(() => {
      if (probe.lastMutation === at) probe.lastPaint = performance.now();
    });
  });
  const observe = () => observer.observe(document.documentElement, {
    subtree: true, childList: true, attributes: true, characterData: true,
  });
  if (document.documentElement) observe();
  else document.addEventListener('readystatechange', observe, { once: true });

  /** The next event of `type` starts the clock (its own time stamp: input delay included). */
  probe.arm = (type) => {
    probe.start = null;
    probe.lastPaint = 0;
    probe.lastMutation = 0;
    window.addEventListener(type, (event) => { probe.start = event.timeStamp; }, { capture: true, once: true });
  };

  /** Resolves once the document has been quiet for `quietMs` and its last change painted. */
  probe.settle = (quietMs = 300, timeoutMs = 20_000) => new Promise((resolve) => {
    const began = performance.now();
    const check = () => {
      const now = performance.now();
      const quiet = probe.lastMutation > 0 && now - probe.lastMutation >= quietMs && probe.lastPaint >= probe.lastMutation;
      if (quiet || now - began > timeoutMs) {
        resolve({ start: probe.start, paint: probe.lastPaint, changed: probe.lastMutation > 0 });
        return;
      }
      setTimeout(check, 50);
    };
    check();
  });

  /** Scrolls the case list by `rows` rows, `rowsPerFrame` a frame, and reports the frames. */
  probe.scrollRows = (rows, rowsPerFrame, rowHeight) => new Promise((resolve) => {
    const list = document.querySelector('.caseList');
    const target = Math.min(list.scrollTop + rows * rowHeight, list.scrollHeight - list.clientHeight);
    const intervals = [];
    let maxRows = 0;
    let last = null;
    const frame = (time) => {
      if (last !== null) intervals.push(time - last);
      last = time;
      maxRows = Math.max(maxRows, list.querySelectorAll('.caseRow').length);
      if (list.scrollTop >= target - 1) {
        resolve({ intervals, maxRows, visibleRows: Math.ceil(list.clientHeight / rowHeight), scrolled: list.scrollTop });
        return;
      }
      list.scrollTop = Math.min(target, list.scrollTop + rowsPerFrame * rowHeight);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}
