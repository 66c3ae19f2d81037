// The anchor engine of bench_blocking: @ghostery/adblocker in Node.js on the same lists and
// requests. Prints figure lines (name, unit, value, tab-separated) and writes its verdicts.
// Usage: node --expose-gc blocking_anchor.mjs <node_modules folder> <requests.tsv.gz> <verdicts out> <list>...
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import path from 'node:path';

const [modules, requestsPath, verdictsPath, ...lists] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'x.js'));
const { FiltersEngine, Request } = require('@ghostery/adblocker');

const figure = (name, unit, value) => console.log(`figure\t${name}\t${unit}\t${value}`);
const ms = (from) => Number(process.hrtime.bigint() - from) / 1e6;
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
const loads = [];
for (let round = 0; round < 5; ++round) {
  const t = process.hrtime.bigint();
  FiltersEngine.deserialize(serialized);
  loads.push(ms(t));
}
loads.sort((a, b) => a - b);
figure('cache load', 'ms', loads[2]);

// The compiled engine's memory: what one more deserialized engine adds to the heap.
engine = null;
global.gc();
const used = () => process.memoryUsage().heapUsed + process.memoryUsage().arrayBuffers;
const before = used();
engine = FiltersEngine.deserialize(serialized);
global.gc();
figure('engine memory', 'KiB', (used() - before) / 1024);

const types = { document: 'main_frame', subdocument: 'sub_frame' };
const rows = gunzipSync(readFileSync(requestsPath)).toString('utf8').split('\n').filter((l) => l);
const times = new Float64Array(rows.length);
const verdicts = new Array(rows.length);
// The first pass warms the JIT; the second is measured.
for (let pass = 0; pass < 2; ++pass) {
  for (let i = 0; i < rows.length; ++i) {
    const [type, page, url] = rows[i].split('\t');
    const t = process.hrtime.bigint();
    const { match } = engine.match(Request.fromRawDetails({ type: types[type] || type, url, sourceUrl: page }));
    times[i] = Number(process.hrtime.bigint() - t) / 1e3;
    verdicts[i] = match ? '1' : '0';
  }
}
const sorted = Array.from(times).sort((a, b) => a - b);
figure('decision median', 'us', sorted[Math.floor(sorted.length / 2)]);
figure('decision p99', 'us', sorted[Math.floor(sorted.length * 0.99)]);
figure('decision max', 'us', sorted[sorted.length - 1]);
writeFileSync(verdictsPath, verdicts.join('\n') + '\n');
