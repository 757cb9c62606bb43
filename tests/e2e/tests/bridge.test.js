// The page's bridge and the shell's page interface against the real back end:
// answers, refusal texts and event delivery as the page sees them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callBridge, invokeShell } from '../lib/bridge.js';
import { needsApp, useDisplay, useSharedApp } from '../lib/fixture.js';

const display = useDisplay();
const shared = useSharedApp(display);

const INITIAL_STATUS = { state: 'idle', isAvailable: false, message: 'Automatic updates are configured for packaged builds.' };
const badArgs = (key, command) => `invalid args \`${key}\` for command \`${command}\`: `;
const missingKey = (key, command) => `${badArgs(key, command)}command ${command} missing required key ${key}`;

test('bridge methods answer the back end\'s values', needsApp, async (t) => {
  const { page } = shared();
  const rows = [
    { method: 'getUpdateStatus', args: [], expect: INITIAL_STATUS },
    { method: 'listNotes', args: ['E2E-NONE'], expect: [] },
    { method: 'listNotes', args: [''], expect: [] },
    { method: 'deleteNote', args: [987654321], expect: null },
    { method: 'deleteNote', args: [-1], expect: null },
  ];
  for (const { method, args, expect } of rows) {
    await t.test(`${method}(${args.map((a) => JSON.stringify(a)).join(', ')})`, async () => {
      assert.deepEqual(await callBridge(page, method, ...args), { resolved: true, value: expect });
    });
  }
  await t.test('plugin:app|version through the shell', async () => {
    assert.deepEqual(await invokeShell(page, 'plugin:app|version'), { resolved: true, value: '1.0.0' });
  });
});

test('a note makes the round trip: add, list, delete', needsApp, async () => {
  const { page } = shared();
  const added = await callBridge(page, 'addNote', 'E2E-1', '  first line\nsecond "line"  ');
  assert.equal(added.resolved, true, JSON.stringify(added));
  const note = added.value;
  assert.deepEqual(Object.keys(note), ['id', 'caseNumber', 'noteBody', 'createdAt']);
  assert.equal(note.caseNumber, 'E2E-1');
  assert.equal(note.noteBody, 'first line\nsecond "line"');
  assert.ok(Number.isInteger(note.id), `id ${note.id}`);
  assert.match(note.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$/);

  assert.deepEqual(await callBridge(page, 'listNotes', 'E2E-1'), { resolved: true, value: [note] });
  assert.deepEqual(await callBridge(page, 'listNotes', 'E2E-1 '), { resolved: true, value: [] });
  const all = await callBridge(page, 'listAllNotes');
  assert.ok(all.value.some((n) => n.id === note.id), JSON.stringify(all));

  assert.deepEqual(await callBridge(page, 'deleteNote', note.id), { resolved: true, value: null });
  assert.deepEqual(await callBridge(page, 'listNotes', 'E2E-1'), { resolved: true, value: [] });
});

test('two calls at once are both answered', needsApp, async () => {
  const { page } = shared();
  const answers = await page.evaluate(() => Promise.all([
    window.quillmere.getUpdateStatus(),
    window.quillmere.listNotes('E2E-PAIR'),
    window.quillmere.getUpdateStatus(),
  ]));
  assert.deepEqual(answers, [INITIAL_STATUS, [], INITIAL_STATUS]);
});

// Every refusal reaches the page as a plain string, never as an error object.
const refusals = [
  { cmd: 'LOAD_CASES', args: {}, text: 'Command LOAD_CASES not found' },
  { cmd: 'load_cases ', args: {}, text: 'Command load_cases  not found' },
  { cmd: 'no_such_command', args: {}, text: 'Command no_such_command not found' },
  { cmd: 'list_notes', args: {}, text: missingKey('caseNumber', 'list_notes') },
  { cmd: 'list_notes', args: { casenumber: 'A' }, text: missingKey('caseNumber', 'list_notes') },
  { cmd: 'add_note', args: {}, text: missingKey('caseNumber', 'add_note') },
  { cmd: 'add_note', args: { caseNumber: 'A' }, text: missingKey('body', 'add_note') },
  { cmd: 'add_note', args: { caseNumber: 'A', body: ' \n\t ' }, text: 'Note cannot be empty.' },
  { cmd: 'delete_note', args: {}, text: missingKey('noteId', 'delete_note') },
  {
    cmd: 'delete_note', args: { noteId: 7.5 },
    text: `${badArgs('noteId', 'delete_note')}invalid type: floating point \`7.5\`, expected a signed 64-bit integer`,
  },
  { cmd: 'delete_note', args: { noteId: '7' }, prefix: badArgs('noteId', 'delete_note') },
  { cmd: 'delete_note', args: { noteId: null }, prefix: badArgs('noteId', 'delete_note') },
  // 2^63 leaves the page as the integer literal 9223372036854775808 rounded by JSON.stringify; still out of range.
  { cmd: 'delete_note', args: { noteId: 2 ** 63 }, prefix: badArgs('noteId', 'delete_note') },
  { cmd: 'open_external_url', args: { url: 5 }, prefix: badArgs('url', 'open_external_url') },
  { cmd: 'plugin:dialog|message', args: { message: 'hello' }, text: 'Command plugin:dialog|message not allowed by ACL' },
  { cmd: 'plugin:dialog|ask', args: { message: 'hello' }, text: 'Command plugin:dialog|ask not allowed by ACL' },
  { cmd: 'plugin:shell|open', args: { path: 'https://example.com/' }, text: 'Command plugin:shell|open not allowed by ACL' },
  { cmd: 'plugin:process|exit', args: { code: 3 }, text: 'Command plugin:process|exit not allowed by ACL' },
  { cmd: 'plugin:process|restart', args: {}, text: 'Command plugin:process|restart not allowed by ACL' },
  { cmd: 'plugin:updater|check', args: {}, text: 'Command plugin:updater|check not allowed by ACL' },
];

test('refusals come back as the shell\'s plain texts', needsApp, async (t) => {
  const { page, app } = shared();
  for (const { cmd, args, text, prefix } of refusals) {
    await t.test(`${JSON.stringify(cmd)} ${JSON.stringify(args)}`, async () => {
      const answer = await invokeShell(page, cmd, args);
      assert.equal(answer.resolved, false, `answered ${JSON.stringify(answer.value)}`);
      assert.equal(answer.type, 'string');
      assert.equal(answer.isError, false);
      if (text !== undefined) assert.equal(answer.value, text);
      else assert.ok(answer.value.startsWith(prefix) && answer.value.length > prefix.length, answer.value);
    });
  }
  assert.ok(app.isRunning(), 'a refused process command must not end the program');
});

test('refused commands leave the notes alone', needsApp, async () => {
  const { page } = shared();
  const added = await callBridge(page, 'addNote', 'E2E-KEEP', 'kept');
  assert.equal(added.resolved, true, JSON.stringify(added));
  for (const noteId of [added.value.id + 0.5, String(added.value.id), null]) {
    assert.equal((await invokeShell(page, 'delete_note', { noteId })).resolved, false);
  }
  assert.deepEqual(await callBridge(page, 'listNotes', 'E2E-KEEP'), { resolved: true, value: [added.value] });
});

test('an event reaches its listener until the listener is removed', needsApp, async () => {
  const { page } = shared();
  const received = await page.evaluate(async () => {
    const shell = window.__VANTREL_SHELL__;
    const seen = [];
    const arrived = () => new Promise((resolve) => { seen.waiter = resolve; });
    const handler = shell.transformCallback((event) => { seen.push(event.payload); seen.waiter?.(); });
    const eventId = await shell.invoke('plugin:event|listen', { event: 'e2e-ping', target: { kind: 'Any' }, handler });
    let next = arrived();
    await shell.invoke('plugin:event|emit', { event: 'e2e-ping', payload: { n: 1, text: 'ä "q"' } });
    await Promise.race([next, new Promise((r) => setTimeout(r, 5000))]);
    await shell.invoke('plugin:event|unlisten', { event: 'e2e-ping', eventId });
    shell.unregisterCallback(handler);
    next = arrived();
    await shell.invoke('plugin:event|emit', { event: 'e2e-ping', payload: { n: 2 } });
    await Promise.race([next, new Promise((r) => setTimeout(r, 500))]);
    return seen;
  });
  assert.deepEqual(received, [{ n: 1, text: 'ä "q"' }]);
});

test('onUpdateStatus hands the payload of "update-status" to its callback until unsubscribed', needsApp, async () => {
  const { page } = shared();
  const received = await page.evaluate(async () => {
    const shell = window.__VANTREL_SHELL__;
    const seen = [];
    let wake = null;
    const unsubscribe = window.quillmere.onUpdateStatus((status) => { seen.push(status); wake?.(); });
    const emitAndWait = async (payload, ms) => {
      const arrived = new Promise((resolve) => { wake = resolve; });
      await shell.invoke('plugin:event|emit', { event: 'update-status', payload });
      await Promise.race([arrived, new Promise((r) => setTimeout(r, ms))]);
    };
    // The bridge's listen call is in flight; a later call of the shell's own is answered after it.
    await shell.invoke('plugin:app|version', {});
    await emitAndWait({ state: 'checking', message: 'e2e' }, 5000);
    const firstCount = seen.length;
    unsubscribe();
    await emitAndWait({ state: 'error', message: 'after unsubscribe' }, 500);
    return { typeOfUnsubscribe: typeof unsubscribe, firstCount, seen };
  });
  assert.equal(received.typeOfUnsubscribe, 'function');
  assert.equal(received.firstCount, 1);
  assert.deepEqual(received.seen, [{ state: 'checking', message: 'e2e' }]);
});
