// The update commands as the page sees them, without a feed: nothing is
// pending after start, so an install answers null and reports why.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { needsApp, openApp, useDisplay } from '../lib/fixture.js';

const display = useDisplay();

test('quitAndInstallUpdate right after start answers null and sends one "error" status', needsApp, async (t) => {
  const { app, page } = await openApp(t, display());
  const outcome = await page.evaluate(async () => {
    const events = [];
    const stop = window.quillmere.onUpdateStatus((status) => events.push(status));
    // Let the subscription be confirmed before anything is sent.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const answer = await window.quillmere.quitAndInstallUpdate();
    await new Promise((resolve) => setTimeout(resolve, 300));
    stop();
    return { answer, events, stored: await window.quillmere.getUpdateStatus() };
  });
  const expected = { state: 'error', isAvailable: false, message: 'No update is ready to install.' };
  assert.equal(outcome.answer, null);
  assert.deepEqual(outcome.events, [expected]);
  assert.deepEqual(outcome.stored, expected);
  assert.ok(app.isRunning(), 'nothing was installed, so the program goes on');
  assert.deepEqual(await callBridge(page, 'listAllNotes'), { resolved: true, value: [] });
});
