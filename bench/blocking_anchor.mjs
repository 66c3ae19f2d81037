// The anchor engine of bench_blocking: @ghostery/adblocker in Node.js on the same lists and
// requests. Prints figure lines (name, unit, value, tab-separated) and writes its verdicts.
// Usage: node --expose-gc blocking_anchor.mjs <node_modules folder> <requests.tsv.gz> <verdicts out> <list>...
// The serialized engine goes next to the verdicts (<verdicts out>.engine); its memory is measured
// in a process of its own, so that nothing of the parse is on the heap:
//        node --expose-gc blocking_anchor.mjs --memory <node_modules folder> <requests.tsv.gz> <engine>
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import path from 'node:path';

const memoryOnly = process.argv[2] === '--memory';
const [modules, requestsPath, outPath, ...lists] = process.argv.slice(memoryOnly ? 3 : 2);
const require = createRequire(path.resolve(modules, 'x.js'));
const { FiltersEngine, Request } = require('@ghostery/adblocker');

const figure = (name, unit, value) => console.log(`figure\t${name}\t${unit}\t${value}`);
const ms = (from) => Number(process.hrtime.bigint() - from) / 1e6;
const types = { document: 'main_frame', subdocument: 'sub_frame' };
const rows = gunzipSync(readFileSync(requestsPath)).toString('utf8').split('\n').filter((l) => l);
const decide = (engine, row) => {
  const [type, page, url] = row.split('\t');
  return engine.match(Request.fromRawDetails({ type: types[type] || type, url, sourceUrl: page })).match;
};

if (memoryOnly) {
  // What the engine read from its serialized form adds to the heap once it has answered every
  // request (it builds parts of itself lazily).
  const used = () => {
    for (let i = 0; i < 4; ++i) global.gc();
    const u = process.memoryUsage();
    return u.heapUsed + u.external;
  };
  let bytes = new Uint8Array(readFileSync(outPath));
  const before = used() - bytes.byteLength;
  // Held by a global: an engine no longer used would be collected before the measure.
  globalThis.engine = FiltersEngine.deserialize(bytes);
  bytes = null;
  for (const row of rows) decide(globalThis.engine, row);
  figure('engine memory', 'KiB', (used() - before) / 1024);
  process.exit(0);
}

const text = lists.map((l) => readFileSync(l, 'utf8')).join('\n');
let engine;
const parses = [];
for (let round = 0; round < 3; ++round) {
  const t = process.hrtime.bigint();
  engine = FiltersEngine.parse(text, { loadCosmeticFilters: true, loadNetworkFilters: true });
  parses.push(ms(t));
}
parses.sort((a, b) => a - b);
figure('parse', 'ms', parses[1]);

const serialized = engine.serialize();
writeFileSync(outPath + '.engine', serialized);
const loads = [];
for (let round = 0; round < 5; ++round) {
  const t = process.hrtime.bigint();
  FiltersEngine.deserialize(serialized);
  loads.push(ms(t));
}
loads.sort((a, b) => a - b);
figure('cache load', 'ms', loads[2]);

const times = new Float64Array(rows.length);
const verdicts = new Array(rows.length).fill('0');
// The first pass warms the JIT; the second is measured.
for (let pass = 0; pass < 2; ++pass) {
  for (let i = 0; i < rows.length; ++i) {
    const t = process.hrtime.bigint();
    const match = decide(engine, rows[i]);
    times[i] = Number(process.hrtime.bigint() - t) / 1e3;
    verdicts[i] = match ? '1' : '0';
  }
}
const sorted = Array.from(times).sort((a, b) => a - b);
figure('decision median', 'us', sorted[Math.floor(sorted.length / 2)]);
figure('decision p99', 'us', sorted[Math.floor(sorted.length * 0.99)]);
figure('decision max', 'us', sorted[sorted.length - 1]);
writeFileSync(outPath, verdicts.join('\n') + '\n');
