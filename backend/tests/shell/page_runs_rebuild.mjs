// The case list's runs as the page's interface rebuilds them: the real
// page_interface.js under Node, with a stand-in for the channel and the
// answer scheme, is handed the runs of a real load (people as positions in
// their case's sourceRows) and must resolve loadCases() to the record path's
// JSON of the same load: the same keys in the same order, the same texts.
// Usage: node page_runs_rebuild.mjs <case_runs_dump> <page_interface.js> <python3> <generate.py>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

const [dumpProgram, pageInterface, python, generator] = process.argv.slice(2);
const ANSWER_URL = 'app://localhost/__answer/';
const PASSWORD = 'Kx9!known-test-password';

// The page interface in a context of its own, as injected into the page: no
// Workers (parts are read on its own thread), a hidden page (no frame waits).
function loadPageInterface() {
  const served = new Map();
  const signal = () => {
    const handlers = [];
    return { connect: (handler) => handlers.push(handler), emit: (...args) => handlers.forEach((h) => h(...args)) };
  };
  const calls = [];
  const shell = {
    answered: signal(), answered_in_parts: signal(), answer_run: signal(), emitted: signal(),
    invoke: (cmd, kind, body, id) => calls.push({ cmd, id }),
  };
  class XMLHttpRequest {
    open(method, url) { this.url = url; }
    send() {
      setTimeout(() => {
        const token = this.url.slice(ANSWER_URL.length);
        this.responseText = served.get(token) ?? '';
        this.status = served.delete(token) ? 200 : 404;
        this.onload();
      }, 0);
    }
    abort() {}
  }
  const context = {
    document: { visibilityState: 'hidden', addEventListener() {}, removeEventListener() {} },
    requestAnimationFrame: () => 0,
    MessageChannel, performance, URL, Blob, setTimeout, btoa, XMLHttpRequest,
    qt: { webChannelTransport: {} },
    QWebChannel: function QWebChannel(transport, ready) { ready({ objects: { shell } }); },
  };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(readFileSync(pageInterface, 'utf8'), context, { filename: pageInterface });
  // loadCases() with its answer handed over as these run texts, in order.
  const loadCases = (runs) => {
    const answer = context.window.__VANTREL_SHELL__.invoke('load_cases');
    const { id } = calls.at(-1);
    runs.forEach((run, i) => {
      served.set(`run${id}-${i}`, run);
      shell.answer_run.emit(id, `run${id}-${i}`, i === runs.length - 1);
    });
    return answer;
  };
  return { loadCases };
}

function dumpLoad(fixture, runBytes) {
  const run = spawnSync(dumpProgram, [fixture, String(runBytes)], { maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`case_runs_dump failed (${run.status}): ${run.stderr}`);
  return JSON.parse(run.stdout.toString('utf8'));
}

const isPosition = (value) => typeof value === 'number';
const peopleAsPositions = (runs) => runs.flatMap((run) => JSON.parse(run)).reduce(
  (count, c) => count + [c.mainPerson, ...c.attachedPeople].filter(isPosition).length, 0);

const CASE_COLUMNS = ['case_number', 'file_id', 'report_number', 'first_name', 'last_name', 'full_name',
  'email_address', 'phone', 'status', 'notes_file_history', 'msg_id', 'note_subject', 'milestones', 'tags'];

// The fold's corner cases: duplicate rows of one person, people without an 01, a case whose rows
// all lack a file id, absent and empty contacts, quotes, controls, non-ASCII text and unpaired
// UTF-16, milestones replaced from their own table.
function cornerFixture() {
  const rows = [
    ['2024-17', 'A02', '', 'Bo', 'Lind', null, null, ' ', null, null, null, null, 'own', null],
    ['2024-17', 'A01', '', 'Ann', 'Lee', null, 'ann@example.org', null, 'Open', 'Intake call\r\nDetails', 'm1', 'S', null, 't'],
    ['2024-17', 'A01', '', 'Ann', 'Lee', null, 'ann@example.org', null, 'Open', 'Second note', null, null, null, 't'],
    ['31', 'Z07', 'R-1', null, 'Ng', 'Z "quoted" \\ Ng', null, '555', 'Closed', null, null, null, 'kept; raw', null],
    ['5', 'B03', '', 'Cy', 'Moe', null, null, null, '', null, null, null, null, null],
    ['5', 'B02', '', 'Di', 'Moe', 'Di \u00e9\u20ac\u{1F600}', null, null, 'Pending', 'tab\there\u0001', 'm2', null, null, null],
    ['77', '', 'R-2', 'No', 'Id', null, null, null, 'Open', 'n', null, null, null, null],
    ['077', ' ', 'R-3', 'Also', 'None', null, null, null, 'Open', 'n', null, null, null, null],
    ['', '', '', 'Dropped', 'Row', null, null, null, '', null, null, null, null, null],
    [{ utf16le_hex: '00D8' }, 'Q01', '', 'Lone', 'Surrogate', null, null, null, '', null, null, null, null, null],
  ];
  return {
    user: 'maxient_reader',
    password: PASSWORD,
    tables: [
      { schema: 'raw', name: 'maxient_allcasesummary', columns: CASE_COLUMNS, rows },
      {
        schema: 'raw', name: 'maxient_milestones', columns: ['file_id', 'milestones'],
        rows: [['A01', '"[Intake complete; Hearing set]"'], ['A02', 'Filed | Reviewed']],
      },
    ],
  };
}

async function main() {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantrel-page-runs-'));
  try {
    const demo = path.join(dir, 'demo.json');
    const made = spawnSync(python, [generator, '--out', demo, '--cases', '400', '--password', PASSWORD,
      '--user', 'maxient_reader', '--base-date', '2025-01-15']);
    assert.equal(made.status, 0, `the demo-data generator failed: ${made.stderr}`);
    const corners = path.join(dir, 'corners.json');
    writeFileSync(corners, JSON.stringify(cornerFixture()));

    const page = loadPageInterface();
    const loads = [
      { name: 'the demo export', fixture: demo, runBytes: 64 * 1024 },
      { name: 'the demo export, a case a run', fixture: demo, runBytes: 1 },
      { name: 'the corner cases', fixture: corners, runBytes: 1 },
    ];
    for (const { name, fixture, runBytes } of loads) {
      const { cases, runs } = dumpLoad(fixture, runBytes);
      assert.ok(runs.length > 1, `${name}: ${runs.length} run(s)`);
      assert.ok(peopleAsPositions(runs) > cases.length / 2, `${name}: people went as positions`);
      const loaded = await page.loadCases(runs);
      assert.equal(JSON.stringify(loaded), JSON.stringify(cases), name);
      // Each person is one of its case's own row objects.
      for (const c of loaded) {
        for (const person of [c.mainPerson, ...c.attachedPeople]) assert.ok(c.sourceRows.includes(person), name);
      }
    }

    // A single run is the answer itself: written whole, and read as it is.
    const { cases, runs } = dumpLoad(corners, 1 << 30);
    assert.equal(runs.length, 1);
    assert.equal(peopleAsPositions(runs), 0);
    assert.equal(JSON.stringify(await page.loadCases(runs)), JSON.stringify(cases));

    // A position that is no row of its case cannot be read, and is not read as something else.
    const broken = JSON.parse(runs[0]);
    broken[0].mainPerson = broken[0].sourceRows.length;
    await assert.rejects(page.loadCases([JSON.stringify(broken.slice(0, 1)), JSON.stringify(broken.slice(1))]),
      (reason) => reason === 'The answer of the back end could not be read.');
    console.log(`page runs rebuild the cases: ${loads.length + 2} loads checked`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(error);
  process.exit(1);
});
