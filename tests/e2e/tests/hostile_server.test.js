// A broken or hostile SQL Server cannot end the program or hold it: every
// load fails with the load's own text, the next call still answers, and once
// the server behaves again the cases load.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { callBridge } from '../lib/bridge.js';
import { openApp, useDisplay } from '../lib/fixture.js';
import { connectionEnv, needsDouble as options, startDouble } from '../lib/tdsDouble.js';

const display = useDisplay();

const QUERY_FAILED = 'Unable to query Maxient all case summary table.';
const ROWS_FAILED = 'Unable to read Maxient all case summary rows.';
const LOGIN_FAILED = 'Unable to log in to SQL Server.';
// The diagnostic line that goes with each load text.
const LINE_OF = {
  [QUERY_FAILED]: '[maxient-sql] query failed: protocol error: ',
  [ROWS_FAILED]: '[maxient-sql] reading query rows failed: protocol error: ',
};

// One column v, one row, DONE: answers to the export's SELECT, in turn.
const column = (typeInfo) => `81 0100 00000000 0000 ${typeInfo} 017600`;
const DONE = 'fd 0000 0000 0000000000000000';
const HOSTILE_RESULTS = [
  [`${column('29 40')} d1 03 010203 ${DONE}`, QUERY_FAILED, 'column 1: time scale 64 is outside 0 to 7'],
  [`${column('2a 07')} d1 01 00 ${DONE}`, ROWS_FAILED, 'column v: datetime2 value of 1 bytes'],
  [`${column('62 501f0000')} d1 02000000 3e00 ${DONE}`, ROWS_FAILED, 'column v: float value of 0 bytes'],
  [`${column('e7 ffff 0904d00034')} d1 ffffff7f00000000 02000000 6100 00000000 ${DONE}`, ROWS_FAILED,
    "column v: a value's chunks hold 2 of its stated 2147483647 bytes"],
];

async function withDouble(t, extraArgs) {
  const server = await startDouble({ extraArgs });
  t.after(() => server.stop());
  return server;
}

test('hostile result streams fail each load with its text; then the cases load', options, async (t) => {
  const server = await withDouble(t, async (dir) => {
    const file = path.join(dir, 'hostile.hex');
    await writeFile(file, HOSTILE_RESULTS.map(([stream]) => stream).join('\n'));
    return ['--raw-table', 'maxient_allcasesummary', '--raw-results', file];
  });
  const { app, page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  // The page loads at start too, so the answers may come to either caller: each
  // call fails with a load text until the hostile answers are used up.
  let loaded = null;
  for (let call = 0; call <= HOSTILE_RESULTS.length && !loaded; call += 1) {
    const answer = await callBridge(page, 'loadCases');
    if (answer.resolved) loaded = answer;
    else assert.ok([QUERY_FAILED, ROWS_FAILED].includes(answer.value), JSON.stringify(answer.value));
  }
  assert.ok(loaded && Array.isArray(loaded.value) && loaded.value.length > 0, 'the cases never loaded');
  for (const [, text, cause] of HOSTILE_RESULTS) {
    assert.ok(app.stderr.includes(LINE_OF[text] + cause), `standard error should hold: ${LINE_OF[text]}${cause}`);
  }
});

for (const [name, args, cause] of [
  ['a login answer routing elsewhere', ['--route-to', 'db2.elsewhere.example:11433'],
    'the server routed the connection to db2.elsewhere.example:11433, which this client does not follow'],
  ['a pre-login answer that never ends', ['--endless-prelogin'], "the server's message is larger than 4 MiB"],
]) {
  test(`${name} fails the load with the login text, and the next call answers alike`, options, async (t) => {
    const server = await withDouble(t, args);
    const { app, page } = await openApp(t, display(), { env: connectionEnv(server.port) });
    for (let call = 0; call < 2; call += 1) {
      const answer = await callBridge(page, 'loadCases');
      assert.deepEqual({ resolved: answer.resolved, value: answer.value }, { resolved: false, value: LOGIN_FAILED });
    }
    assert.ok(app.stderr.includes(cause), app.stderr.slice(-2000));
  });
}

test('twelve loads waiting on a silent server leave the notes and the update status answering', options, async (t) => {
  const server = await withDouble(t, ['--silent']);
  const { page } = await openApp(t, display(), { env: connectionEnv(server.port) });
  // More loads than the machine has cores, none of which will hear back before the login limit.
  await page.evaluate(() => {
    window.waitingLoads = Array.from({ length: 12 }, () => window.quillmere.loadCases().catch((reason) => reason));
  });
  for (const method of ['listAllNotes', 'getUpdateStatus']) {
    const answer = await page.evaluate(async (name) => {
      const late = new Promise((resolve) => { setTimeout(() => resolve('no answer within 5 s'), 5000); });
      const call = window.quillmere[name]().then(() => 'answered', (reason) => `rejected: ${reason}`);
      return Promise.race([call, late]);
    }, method);
    assert.equal(answer, 'answered', method);
  }
});

test('the double removes the certificate folder it made when it ends', options, async (t) => {
  const server = await startDouble();
  t.after(() => server.stop());
  assert.ok(server.caFile && existsSync(server.caFile), `no CA file reported: ${server.caFile}`);
  await server.stop();
  assert.equal(existsSync(path.dirname(server.caFile)), false, path.dirname(server.caFile));
});
