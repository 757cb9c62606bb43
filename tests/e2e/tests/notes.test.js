// Notes through the bridge: kept across a restart, and exported through the real save dialog.
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { freshHome, needsApp, openApp, useDisplay } from '../lib/fixture.js';
import { run, sleep, waitFor } from '../lib/util.js';

const display = useDisplay();

async function addNotes(page, notes) {
  const stored = [];
  for (const [caseNumber, body] of notes) {
    const answer = await callBridge(page, 'addNote', caseNumber, body);
    assert.equal(answer.resolved, true, JSON.stringify(answer));
    stored.push(answer.value);
  }
  return stored;
}

test('notes added through the bridge are there after a restart', needsApp, async (t) => {
  const home = await freshHome(t);
  const first = await openApp(t, display(), { home });
  await addNotes(first.page, [['R-1', 'kept across restarts'], ['R-2', 'second, with "quotes"\nand a line break']]);
  const before = (await callBridge(first.page, 'listAllNotes')).value;
  assert.equal(before.length, 2);
  const closed = await first.app.closeWindow();
  assert.equal(closed.code, 0, first.app.stderr);

  const folders = await readdir(home.dataHome);
  const withDatabase = [];
  for (const folder of folders) {
    if ((await readdir(path.join(home.dataHome, folder))).includes('notes.sqlite3')) withDatabase.push(folder);
  }
  assert.equal(withDatabase.length, 1, `notes.sqlite3 in one application folder below XDG_DATA_HOME: ${folders}`);

  const second = await openApp(t, display(), { home });
  assert.deepEqual(await callBridge(second.page, 'listAllNotes'), { resolved: true, value: before });
  assert.deepEqual(await callBridge(second.page, 'listNotes', 'R-1'), {
    resolved: true, value: before.filter((n) => n.caseNumber === 'R-1'),
  });
});

/** Starts the export in the page without waiting for it; answer with `exportAnswer`. */
async function startExport(page) {
  await page.evaluate(() => {
    window.__e2eExport = window.quillmere.exportAllNotesCsv().then(
      (value) => ({ resolved: true, value }),
      (reason) => ({ resolved: false, value: reason }),
    );
  });
}

const exportAnswer = (page) => page.evaluate(() => window.__e2eExport);

/** The program's visible window other than "main": the save dialog. */
// xdotool joins its criteria with "any" unless told "--all".
async function saveDialog(app) {
  const main = await app.windowId();
  return waitFor(async () => {
    const { stdout } = await run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(app.child.pid)], { env: app.env });
    const others = stdout.trim().split('\n').filter((id) => id && id !== main);
    return others[0];
  }, { timeoutMs: 15_000, what: 'the save dialog' });
}

async function xdo(app, ...args) {
  const result = await run('xdotool', args, { env: app.env });
  assert.equal(result.code, 0, `xdotool ${args.join(' ')}: ${result.stderr}`);
}

const csvField = (text) => (/[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
const csvRecord = (fields) => `${fields.map(csvField).join(',')}\n`;

test('an export through the save dialog writes every note to the typed file, .csv added', needsApp, async (t) => {
  const home = await freshHome(t);
  const { app, page } = await openApp(t, display(), { home });
  await addNotes(page, [
    ['E-1', 'plain; with blanks'],
    ['  E 2 ', 'a, b'],
    ['E-3', 'she said "no"\r\nthen left'],
    ['E-1', 'Grüße – ünïcödé'],
  ]);
  const notes = (await callBridge(page, 'listAllNotes')).value;
  assert.equal(notes.length, 4);

  await startExport(page);
  const dialog = await saveDialog(app);
  const { stdout: title } = await run('xdotool', ['getwindowname', dialog], { env: app.env });
  t.diagnostic(`save dialog: ${title.trim()}`);
  await xdo(app, 'windowactivate', '--sync', dialog);
  await sleep(300);
  const target = path.join(home.home, 'exported-notes');
  await xdo(app, 'key', '--clearmodifiers', 'ctrl+a');
  await xdo(app, 'type', '--delay', '5', target);
  await xdo(app, 'key', 'Return');

  const answer = await waitFor(() => exportAnswer(page), { timeoutMs: 10_000, what: 'the export to answer' });
  assert.deepEqual(answer, { resolved: true, value: `${target}.csv` });
  const written = await readFile(`${target}.csv`, 'utf8');
  const expected = csvRecord(['id', 'case_number', 'note_body', 'created_at'])
    + notes.map((n) => csvRecord([String(n.id), n.caseNumber, n.noteBody, n.createdAt])).join('');
  assert.equal(written, expected);
  // The same rule written out once by hand, so the computed expectation cannot drift with it.
  assert.ok(written.includes(',"she said ""no""\r\nthen left",'), written);
});

test('cancelling the save dialog answers null and writes nothing', needsApp, async (t) => {
  const home = await freshHome(t);
  const { app, page } = await openApp(t, display(), { home });
  await addNotes(page, [['C-1', 'not exported']]);
  const csvFiles = async () => (await readdir(home.home, { recursive: true })).filter((f) => f.endsWith('.csv'));
  assert.deepEqual(await csvFiles(), []);

  await startExport(page);
  const dialog = await saveDialog(app);
  await xdo(app, 'windowactivate', '--sync', dialog);
  await sleep(300);
  await xdo(app, 'key', 'Escape');

  const answer = await waitFor(() => exportAnswer(page), { timeoutMs: 10_000, what: 'the export to answer' });
  assert.deepEqual(answer, { resolved: true, value: null });
  // The dialog's own settings may land in the config folder; no CSV file may appear anywhere.
  assert.deepEqual(await csvFiles(), []);
});
