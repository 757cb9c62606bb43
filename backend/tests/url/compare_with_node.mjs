// Differential test: every input of the corpus through Node's URL (which
// follows the URL Standard) and through our parser, which must agree.
// Known divergences (where Node's parser strays from the Standard) are listed
// with both answers, and must still read exactly so.
// Usage: node compare_with_node.mjs <url_dump binary> <corpus.jsonl> <known_divergences.json>
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';

const [dump, corpusPath, divergencePath] = process.argv.slice(2);
const divergences = new Map(JSON.parse(readFileSync(divergencePath, 'utf8')).map((d) => [d.input, d]));
const inputs = readFileSync(corpusPath, 'utf8')
  .split('\n')
  .filter((line) => line.trim() !== '' && !line.startsWith('//'))
  .map((line) => JSON.parse(line));

const run = spawnSync(dump, [], { input: inputs.map((i) => JSON.stringify(i)).join('\n') + '\n', maxBuffer: 1 << 26 });
if (run.status !== 0) {
  console.error(`url_dump failed: ${run.status} ${run.stderr}`);
  process.exit(2);
}
const ours = run.stdout.toString('utf8').split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
if (ours.length !== inputs.length) {
  console.error(`url_dump answered ${ours.length} lines for ${inputs.length} inputs`);
  process.exit(2);
}

let mismatches = 0;
inputs.forEach((input, i) => {
  let expected;
  try {
    expected = new URL(input).href;
  } catch {
    expected = null;
  }
  const actual = ours[i].failure ? null : ours[i].href;
  const known = divergences.get(input);
  if (known) {
    divergences.delete(input);
    if (known.node === expected && known.ours === actual) return;
    mismatches += 1;
    console.log(`CHANGED DIVERGENCE ${JSON.stringify(input)}\n   node: ${JSON.stringify(expected)}\n   ours: ${JSON.stringify(actual)}`);
    return;
  }
  if (expected !== actual) {
    mismatches += 1;
    console.log(`MISMATCH ${JSON.stringify(input)}\n   node: ${JSON.stringify(expected)}\n   ours: ${JSON.stringify(actual)}`);
  }
});
for (const input of divergences.keys()) {
  mismatches += 1;
  console.log(`DIVERGENCE NOT IN CORPUS ${JSON.stringify(input)}`);
}
console.log(`${inputs.length} inputs, ${mismatches} mismatches`);
process.exit(mismatches === 0 ? 0 : 1);
