// Page benchmark: loadCases() to the parsed array in the real program against
// the loopback TDS double, next to FreeTDS tsql reading the same projected query
// from the same double. Prints figures; nothing here fails on a timing.
//
//   node bench/page_load.js [--cases N] [--rounds R] [--agent-on]
// (about 4.2 export rows per case: 24,000 cases give about 100,000 rows). The DevTools network
// agent is off, as in a user's window; --agent-on leaves it on as puppeteer sets it.
import { spawn } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { appMissingReason, launchApp, makeHome } from '../lib/app.js';
import { startDisplay } from '../lib/display.js';
import { longestGuiStall, monotonicMs, networkAgentOff, sampleMemory, timedPageLoad } from '../lib/load_probe.js';
import {
  DEMO_PASSWORD as PASSWORD, DOUBLE_DATABASE, DOUBLE_USER, connectionEnv, doubleMissingReason, startDouble,
} from '../lib/tdsDouble.js';
import { freePort, sleep, waitFor } from '../lib/util.js';

const HEARTBEAT_MS = 5;
const CASE_TABLE = '[Halvex].[raw].[maxient_allcasesummary]';

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

// The projected query the load builds: every exported column it knows, converted to text.
async function projectedQuery(fixture) {
  const { tables } = JSON.parse(await readFile(fixture, 'utf8'));
  const columns = tables.find((t) => t.name === 'maxient_allcasesummary').columns;
  const items = columns.map((c) => `TRY_CONVERT(nvarchar(max), [${c}]) AS [${c}]`);
  return { sql: `SELECT ${items.join(', ')} FROM ${CASE_TABLE}`, rows: tables[0].rows.length };
}

async function tsqlSeconds(dir, port, sql) {
  const conf = path.join(dir, 'freetds.conf');
  await writeFile(conf, `[double]\n\thost = 127.0.0.1\n\tport = ${port}\n\ttds version = 7.4\n`
    + '\tencryption = require\n\tclient charset = UTF-8\n\ttext size = 2147483647\n');
  const input = path.join(dir, 'tsql.in');
  await writeFile(input, `${sql}\ngo\nexit\n`);
  const started = monotonicMs();
  const code = await new Promise((resolve) => {
    const child = spawn('sh', ['-c', `tsql -S double -U ${DOUBLE_USER} -P "$P" -D ${DOUBLE_DATABASE} < "$IN" > "$OUT" 2>/dev/null`], {
      env: { ...process.env, FREETDSCONF: conf, P: PASSWORD, IN: input, OUT: path.join(dir, 'tsql.out') },
      stdio: 'ignore',
    });
    child.on('exit', resolve);
    child.on('error', () => resolve(-1));
  });
  return code === 0 ? (monotonicMs() - started) / 1000 : null;
}

const fixed = (value, digits = 3) => (value === null || value === undefined ? 'n/a' : value.toFixed(digits));

async function main() {
  const cases = option('cases', 24_000);
  const rounds = option('rounds', 1);
  const missing = appMissingReason() ?? doubleMissingReason();
  if (missing) {
    console.log(`page benchmark skipped: ${missing}`);
    return;
  }
  const server = await startDouble({ cases, startTimeoutMs: 120_000 });
  const display = await startDisplay();
  const home = await makeHome();
  let app = null;
  try {
    const { sql, rows } = await projectedQuery(server.fixture);
    console.log(`page benchmark: ${cases} cases, ${rows} export rows`);
    const floor = await tsqlSeconds(server.dir, server.port, sql);
    console.log(`tsql floor (same query, same double, output to a file): ${fixed(floor)} s`);

    // The dashboard loads the cases itself at start-up; that load is sent to a closed port
    // and fails at once, and the benchmark's loads find the double through a .env file,
    // which every load reads again.
    const closedPort = await freePort();
    app = await launchApp({
      display: display.display, home: home.home, dataHome: home.dataHome,
      env: { ...connectionEnv(closedPort), VANTREL_GUI_HEARTBEAT_MS: String(HEARTBEAT_MS) },
    });
    const page = await app.connect();
    const agentOn = process.argv.includes('--agent-on');
    if (!agentOn) await networkAgentOff(page);
    console.log(`DevTools network agent: ${agentOn ? 'on' : 'off'}`);
    const startUpLoad = new RegExp(`connecting to SQL Server at \\S*${closedPort}`);
    await waitFor(() => startUpLoad.test(app.stderr), { timeoutMs: 20_000, what: 'the start-up load' })
      .catch(() => undefined);  // a page without a start-up load
    await sleep(2000);
    const { MAXIENT_SQLSERVER_CONNECTION_STRING: connection } = connectionEnv(server.port);
    await writeFile(path.join(home.home, '.env'), `MAXIENT_SQLSERVER_CONNECTION_STRING="${connection}"\n`);
    for (let round = 1; round <= rounds; round += 1) {
      const memory = sampleMemory(app.child.pid);
      const from = monotonicMs();
      const load = await timedPageLoad(page);
      const to = monotonicMs();
      const peak = await memory.stop();
      // Lines come every half second; wait for the one that closes the load's window.
      await sleep(700);
      const stall = longestGuiStall(app.stderr, from, to);
      const backEnd = [...app.stderr.matchAll(/grouped into \d+ cases in (\S+)/g)].at(-1)?.[1];
      const jsonMiB = load.answerBytes ? load.answerBytes / 1048576 : null;
      console.log(`round ${round}: loadCases() to the parsed array: ${fixed(load.ms / 1000)} s for ${load.cases} cases`
        + (floor ? `, ${fixed(load.ms / 1000 / floor, 2)}x the tsql floor` : ''));
      console.log(`  the back end's own log: load and fold done in ${backEnd ?? 'n/a'}`);
      const st = load.stages;
      const s = (value) => (value === null ? 'n/a' : `${fixed(value / 1000)} s`);
      console.log(`  stages from the call: the back end's first part ${s(st.backEndMs)}, parts received ${s(st.receivedMs)}, `
        + `parsing done ${s(st.parsedMs)}, array handed over ${s(st.handedOverMs)}`);
      console.log(`  page thread: ${s(st.parseMs)} parsing in ${load.parts} parts (longest ${fixed(st.longestParseMs, 1)} ms`
        + `${st.completeMs ? `, of it ${s(st.completeMs)} putting the people back` : ''}), `
        + `parts read by ${st.reader ?? 'n/a'}${st.receiveMs === null ? '' : `, taking their texts in ${s(st.receiveMs)}`}`);
      console.log(`  the parse loop waited ${s(st.partWaitMs)} for parts to arrive and ${s(st.frameWaitMs)} for a frame before each part`);
      console.log(`  longest gap between animation frames: ${fixed(load.maxFrameGapMs, 1)} ms (${load.frames} frames)`);
      console.log(`  longest GUI-thread stall (${HEARTBEAT_MS} ms heartbeat): ${fixed(stall, 1)} ms`);
      console.log(`  page timer ticks: ${load.ticks}, of them between parsed parts: ${load.ticksWhileParsing} (${load.parses} array parses)`);
      const crossedMiB = st.bytes ? st.bytes / 1048576 : null;
      console.log(`  case JSON crossing to the page: ${fixed(crossedMiB, 1)} MiB, for an array whose JSON is ${fixed(jsonMiB, 1)} MiB`);
      console.log(`  case JSON: ${fixed(jsonMiB, 1)} MiB; peak resident memory during the load: main process `
        + `${fixed(peak.mainMiB, 0)} MiB${jsonMiB ? ` (${fixed(peak.mainMiB / jsonMiB, 2)}x the JSON)` : ''}, `
        + `with the engine's helper processes ${fixed(peak.groupMiB, 0)} MiB`
        + `${jsonMiB ? ` (${fixed(peak.groupMiB / jsonMiB, 2)}x)` : ''}; the main process held ${fixed(peak.mainAtStartMiB, 0)} MiB `
        + 'as the load began');
    }
  } finally {
    await app?.kill();
    await display.stop();
    await server.stop();
    await home.remove();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
