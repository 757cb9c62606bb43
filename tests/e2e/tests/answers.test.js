// How answers travel from the back end to the page: large ones in parts under
// one-time tokens read from the application's own scheme, small ones over the
// channel. The page sees the same values either way, and a token serves only
// one read, only to the application's own page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble as options, startDouble } from '../lib/tdsDouble.js';
import { waitFor } from '../lib/util.js';

// Every answer over the channel, as before parts existed; or every answer in parts.
const ALL_ON_CHANNEL = { VANTREL_CHANNEL_ANSWER_LIMIT: String(2 ** 40) };
const ALL_IN_PARTS = { VANTREL_CHANNEL_ANSWER_LIMIT: '0' };
const INITIAL_STATUS_JSON = '{"state":"idle","isAvailable":false,"message":"Automatic updates are configured for packaged builds."}';

const display = useDisplay();
let server = null;

before(async () => {
  if (options.skip) return;
  // Large enough for a case list of several parts.
  server = await startDouble({ cases: 320 });
}, { timeout: 60_000 });
after(async () => { await server?.stop(); }, { timeout: 10_000 });

// Runs in the page: each answer as the JSON text of what the page received,
// one call at a time and then several at once; counts the answers that came
// in parts (the shell marks each) and the parts of the case lists.
async function answersOfThePage() {
  const bridge = window.quillmere;
  const shell = window.__VANTREL_SHELL__;
  const marks = (name) => performance.getEntriesByName(name, 'mark');
  const inPartsBefore = marks('vantrel:answer-parts').length;
  const parsedBefore = marks('vantrel:answer-parsed').length;
  const settle = (promise) => promise.then(
    (value) => ({ resolved: true, text: JSON.stringify(value) }),
    (reason) => ({ resolved: false, type: typeof reason, text: JSON.stringify(reason) }));
  const calls = {
    'the demo case list': () => bridge.loadCases(),
    'getUpdateStatus': () => bridge.getUpdateStatus(),
    'listNotes of an unknown case': () => bridge.listNotes('E2E-NONE'),
    'deleteNote of no note': () => bridge.deleteNote(-1),
    'a blank note': () => bridge.addNote('E2E-1', ' \n '),
    'a missing key': () => shell.invoke('list_notes', {}),
    'a fraction for noteId': () => shell.invoke('delete_note', { noteId: 7.5 }),
    'an unknown command': () => shell.invoke('no_such_command', {}),
  };
  const one = {};
  for (const [label, call] of Object.entries(calls)) one[label] = await settle(call());
  const together = await Promise.all([
    bridge.loadCases(), bridge.listNotes('E2E-NONE'), bridge.getUpdateStatus(), bridge.loadCases(),
    bridge.addNote('E2E-1', ''),
  ].map(settle));
  return {
    one,
    together,
    answersInParts: marks('vantrel:answer-parts').length - inPartsBefore,
    caseListParts: marks('vantrel:answer-parsed').slice(parsedBefore).map((mark) => mark.detail),
  };
}

test('answers read in parts are those of the channel, one call at a time and several at once', options, async (t) => {
  const env = connectionEnv(server.port);
  // Each page's own first load has ended (its rows show) before the page's answers are counted.
  const { page: channelPage } = await openApp(t, display(), { env: { ...env, ...ALL_ON_CHANNEL } });
  await channelPage.waitForSelector('.caseRow', { timeout: 30_000 });
  const onChannel = await channelPage.evaluate(answersOfThePage);
  const { page: partsPage } = await openApp(t, display(), { env: { ...env, ...ALL_IN_PARTS } });
  await partsPage.waitForSelector('.caseRow', { timeout: 30_000 });
  const inParts = await partsPage.evaluate(answersOfThePage);

  const cases = onChannel.one['the demo case list'];
  assert.equal(cases.resolved, true, cases.text.slice(0, 300));
  assert.equal(JSON.parse(cases.text).length, 320);
  assert.deepEqual(onChannel.one['a blank note'], { resolved: false, type: 'string', text: '"Note cannot be empty."' });
  assert.equal(onChannel.answersInParts, 0, 'the channel carried every answer');
  // Every call of the second page that reached the back end was answered in parts, the case
  // lists in several, read and decoded by a Worker; the unknown command is refused by the
  // shell itself, over the channel.
  assert.equal(inParts.answersInParts, Object.keys(inParts.one).length - 1 + inParts.together.length);
  assert.equal(inParts.caseListParts.length, 3);
  for (const parsed of inParts.caseListParts) {
    assert.ok(parsed.parts >= 2, `a case list in ${parsed.parts} part(s)`);
    assert.match(parsed.reader, /worker/);
  }

  for (const label of Object.keys(onChannel.one)) {
    assert.deepEqual(inParts.one[label], onChannel.one[label], label);
  }
  assert.deepEqual(inParts.together, onChannel.together);
});

// Runs in the page: holds back the shell's own read of the one part of a
// getUpdateStatus answer (its Worker never gets the token), then reads that
// part as others would try to.
async function readsOfAHeldPart() {
  const post = Worker.prototype.postMessage;
  let heldUrl = null;
  Worker.prototype.postMessage = function holdingPost(message, ...rest) {
    if (heldUrl === null && message && Array.isArray(message.tokens)) {
      heldUrl = `app://localhost/__answer/${message.tokens[0]}`;
      return undefined;
    }
    return post.call(this, message, ...rest);
  };
  window.quillmere.getUpdateStatus();  // left pending: its part is read below instead
  const waitedSince = Date.now();
  while (heldUrl === null && Date.now() - waitedSince < 10_000) await new Promise((r) => setTimeout(r, 20));
  Worker.prototype.postMessage = post;
  if (heldUrl === null) return { heldUrl };

  const Request = window.XMLHttpRequest;
  const read = (url) => new Promise((resolve) => {
    const request = new Request();
    request.open('GET', url);
    request.onload = () => resolve({ status: request.status, body: request.responseText });
    request.onerror = () => resolve({ status: 'failed' });
    request.send();
  });
  // A sandboxed frame: a page of another (opaque) origin inside the window.
  const readFromOtherOrigin = (url) => new Promise((resolve) => {
    const frame = document.createElement('iframe');
    frame.sandbox = 'allow-scripts';
    const onMessage = (event) => {
      if (event.source !== frame.contentWindow) return;
      window.removeEventListener('message', onMessage);
      frame.remove();
      resolve(event.data);
    };
    window.addEventListener('message', onMessage);
    frame.srcdoc = `<script>
      const request = new XMLHttpRequest();
      request.open('GET', ${JSON.stringify(url)});
      request.onload = () => parent.postMessage({ status: request.status, body: request.responseText }, '*');
      request.onerror = () => parent.postMessage({ status: 'failed' }, '*');
      request.send();
    <\/script>`;
    document.body.appendChild(frame);
  });
  // A Worker of the page's own origin, as the shell reads parts.
  const readInWorker = (url) => new Promise((resolve) => {
    const source = `const request = new XMLHttpRequest();
      request.open('GET', ${JSON.stringify(url)});
      request.onload = () => postMessage({ status: request.status, body: request.responseText });
      request.onerror = () => postMessage({ status: 'failed' });
      request.send();`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    worker.onmessage = (event) => { worker.terminate(); resolve(event.data); };
  });
  const guess = Array.from(crypto.getRandomValues(new Uint8Array(32)), (b) => b.toString(16).padStart(2, '0')).join('');
  return {
    heldUrl,
    guessed: await read(heldUrl.replace(/[0-9a-f]{64}$/, guess)),
    otherOrigin: await readFromOtherOrigin(heldUrl),
    own: await readInWorker(heldUrl),
    twice: await read(heldUrl),
  };
}

test('a part is read once, by its own token, from the application\'s own page only', options, async (t) => {
  const { page } = await openApp(t, display(), { env: ALL_IN_PARTS });
  const reads = await page.evaluate(readsOfAHeldPart);
  assert.match(reads.heldUrl ?? '', /^app:\/\/localhost\/__answer\/[0-9a-f]{64}$/);
  assert.deepEqual(reads.guessed, { status: 'failed' }, 'a guessed token');
  assert.deepEqual(reads.otherOrigin, { status: 'failed' }, 'a page of another origin');
  assert.deepEqual(reads.own, { status: 200, body: INITIAL_STATUS_JSON }, 'the first read, by a Worker of the own page');
  assert.deepEqual(reads.twice, { status: 'failed' }, 'the second read');
});

// Runs in the page: reads one part of the next case list itself before the
// shell's Worker does, so the Worker's read of it fails.
async function caseListWithAPartTakenAway() {
  const post = Worker.prototype.postMessage;
  let taken = null;
  Worker.prototype.postMessage = function takingPost(message, ...rest) {
    if (taken === null && message && Array.isArray(message.tokens) && message.tokens.length > 0) {
      taken = new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('GET', `app://localhost/__answer/${message.tokens.at(-1)}`);
        request.onloadend = () => resolve(request.status);
        request.send();
      }).then((status) => { post.call(this, message, ...rest); return status; });
      return undefined;
    }
    return post.call(this, message, ...rest);
  };
  try {
    const outcome = await window.quillmere.loadCases().then(
      (cases) => ({ resolved: true, count: cases.length }),
      (reason) => ({ resolved: false, type: typeof reason, reason }));
    return { takenStatus: await taken, outcome };
  } finally {
    Worker.prototype.postMessage = post;
  }
}

// Once the page's own first load is done (so the next case list is the one asked for), a case
// list of which `takeAway` (run in the page) takes a part away fails with a plain text, and the
// next load answers all `count` cases.
async function failsThenLoads(page, takeAway, count) {
  await waitFor(() => page.evaluate(() => document.querySelector('.caseRow') !== null),
    { timeoutMs: 60_000, what: 'the page\'s own first load' });
  const broken = await page.evaluate(takeAway);
  assert.equal(broken.takenStatus, 200, 'the page read the part first');
  assert.deepEqual(broken.outcome, { resolved: false, type: 'string', reason: 'The answer of the back end could not be read.' });
  const next = await page.evaluate(() => window.quillmere.loadCases().then((cases) => cases.length));
  assert.equal(next, count);
}

test('a case list whose part cannot be read fails with a plain text, and the next load works', options, async (t) => {
  const { page } = await openApp(t, display(), { env: { ...connectionEnv(server.port), ...ALL_IN_PARTS } });
  await failsThenLoads(page, caseListWithAPartTakenAway, 320);
});

// Runs in the page: reads the first run of the next case list itself, at once, before the
// shell's Worker is told of it, so the Worker's read of it fails.
async function caseListWithItsFirstRunTakenAway() {
  const post = Worker.prototype.postMessage;
  let takenStatus = null;
  Worker.prototype.postMessage = function takingPost(message, ...rest) {
    if (takenStatus === null && message && Array.isArray(message.tokens) && message.tokens.length > 0) {
      const request = new XMLHttpRequest();
      request.open('GET', `app://localhost/__answer/${message.tokens[0]}`, false);
      request.send();
      takenStatus = request.status;
    }
    return post.call(this, message, ...rest);
  };
  try {
    const outcome = await window.quillmere.loadCases().then(
      (cases) => ({ resolved: true, count: cases.length }),
      (reason) => ({ resolved: false, type: typeof reason, reason }));
    return { takenStatus, outcome };
  } finally {
    Worker.prototype.postMessage = post;
  }
}

test('a case list of many runs whose first run cannot be read fails, and the next load works', options, async (t) => {
  // Enough cases for more runs than the back end writes ahead of the page.
  const large = await startDouble({ cases: 6000, startTimeoutMs: 60_000 });
  t.after(() => large.stop());
  const { page } = await openApp(t, display(), { env: connectionEnv(large.port) });
  // The failed answer's writer, waiting for runs that are never read, holds up no other load.
  await failsThenLoads(page, caseListWithItsFirstRunTakenAway, 6000);
});
