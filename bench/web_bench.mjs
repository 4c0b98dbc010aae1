// Measures the browser games against the minimal emscripten page and writes bench/web.md, which
// bench/report.py appends to docs/performance.md; the same section in docs/performance.md is replaced
// at once.
//
//   node bench/web_bench.mjs <site folder> <minimal page folder>     (scripts/bench-web.sh runs it)
//
// Sizes: each game's script and WebAssembly module, gzipped at level 9, without the face and the picture.
// Page load to first frame: `performance.mark('forms-first-frame')` (the first frame a game shows, the
// minimal page's one rectangle), in ms since navigation started, in headless Chromium, each load in a
// fresh browser context from a server on 127.0.0.1 that lets nothing be cached; the three pages
// interleaved, in a rotating order.
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web/support.mjs';

const [siteDir, minimalDir] = process.argv.slice(2);
if (!siteDir || !minimalDir) {
  console.error('usage: node bench/web_bench.mjs <site folder> <minimal page folder>');
  process.exit(2);
}
const runs = Number(process.env.RUNS || 21);
const here = path.dirname(new URL(import.meta.url).pathname);
const repo = path.resolve(here, '..');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const quartiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.round(q * (sorted.length - 1)))];
  return [at(0.25), at(0.75)];
};
const gz = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;

// --- sizes ---
const sizes = {};
for (const [name, dir] of [['duelpad', siteDir], ['duelpick', siteDir], ['minimal_web', minimalDir]]) {
  const js = path.join(dir, `${name}.js`);
  const wasm = path.join(dir, `${name}.wasm`);
  sizes[name] = { js: gz(js), wasm: gz(wasm), jsRaw: readFileSync(js).length, wasmRaw: readFileSync(wasm).length };
}
const assets = { face: gz(path.join(siteDir, 'tahoma.ttf')), picture: gz(path.join(siteDir, 'key.bmp')) };

// --- page load to first frame ---
const site = await serve(siteDir);
const minimal = await serve(minimalDir);
const browser = await launch();
const version = await browser.version();
const pages = [
  ['minimal', `${minimal.address}/minimal_web.html`],
  ['duelpad', `${site.address}/duelpad.html`],
  ['duelpick', `${site.address}/duelpick.html`],
];
const times = Object.fromEntries(pages.map(([name]) => [name, []]));
const load = os.loadavg().map((l) => l.toFixed(2)).join(' ');
for (let run = 0; run < runs + 1; ++run) {
  // Each round in another order, so that no page is always the first after a pause.
  for (const [name, url] of [...pages.slice(run % 3), ...pages.slice(0, run % 3)]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    const at = await page.waitForFunction(() => {
      const mark = performance.getEntriesByName('forms-first-frame')[0];
      return mark && mark.startTime;
    }, { timeout: 20000 });
    // The first round warms the browser itself up and is not counted.
    if (run > 0) times[name].push(await at.jsonValue());
    await context.close();
  }
}
await browser.close();
await site.close();
await minimal.close();

// --- the report ---
const lines = [];
const add = (line = '') => lines.push(line);
const targets = [];
add('## In a browser');
add();
add('Measured by `scripts/bench-web.sh` (`bench/web_bench.mjs`), which writes this section. The yardstick is the minimal');
add('emscripten page (`bench/minimal_web.cpp`): the same page and loader as the games, one canvas filled with the face');
add('colour and one rectangle, built with the same compiler and optimisation, without the layer.');
add();
add(`- Date: ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC`);
add(`- Machine: ${os.cpus().length} CPUs, ${os.cpus()[0].model.trim()}; ${version}, headless; emscripten ` +
  `${readFileSync('/usr/share/emscripten/emscripten-version.txt', 'utf8').trim().replace(/"/g, '')}; Node ${process.version}`);
add(`- Load average (1, 5, 15 min) when the runs started: ${load}`);
add(`- Runs: ${runs} loads of each page, interleaved, after one uncounted round`);
add();
add('### Download size');
add();
add('Gzipped at level 9, as a web server would send them. The face (Wine\'s tahoma.ttf) and the picture (key.bmp) are');
add(`fetched beside the games and are not counted: ${kb(assets.face)} and ${kb(assets.picture)} gzipped.`);
add();
add('| program | script | module | script + module | uncompressed |');
add('|---|---|---|---|---|');
for (const name of ['minimal_web', 'duelpad', 'duelpick']) {
  const s = sizes[name];
  add(`| ${name === 'minimal_web' ? 'minimal' : name} | ${kb(s.js)} | ${kb(s.wasm)} | **${kb(s.js + s.wasm)}** | ` +
    `${kb(s.jsRaw + s.wasmRaw)} |`);
}
add();
add('### Page load to first frame');
add();
add('From the start of the navigation to the moment the first frame is put on the canvas.');
add();
add('| page | first frame (median) | quartiles | × minimal |');
add('|---|---|---|---|');
const base = median(times.minimal);
for (const [name] of pages) {
  const [q1, q3] = quartiles(times[name]);
  add(`| ${name} | ${median(times[name]).toFixed(1)} ms | ${q1.toFixed(1)}–${q3.toFixed(1)} ms | ` +
    `${(median(times[name]) / base).toFixed(2)} |`);
}
add();
for (const name of ['duelpad', 'duelpick']) {
  const total = sizes[name].js + sizes[name].wasm;
  targets.push([`${name}: script + module ≤ 100 kB gzipped`, kb(total), total <= 100000]);
  const ratio = median(times[name]) / base;
  targets.push([`${name}: page load to first frame ≤ 1.5× minimal`, `${ratio.toFixed(2)}×`, ratio <= 1.5]);
}
add('### Targets');
add();
add('| target | measured | |');
add('|---|---|---|');
for (const [target, measured, met] of targets) add(`| ${target} | ${measured} | ${met ? 'met' : '**missed**'} |`);
add();
const notes = readFileSync(path.join(here, 'web_notes.md'), 'utf8').trimEnd();
const section = `${lines.join('\n')}\n${notes}\n`;
writeFileSync(path.join(here, 'web.md'), section);

// The same section in docs/performance.md, in place of the last one.
const report = path.join(repo, 'docs/performance.md');
const text = readFileSync(report, 'utf8');
const start = text.indexOf('## In a browser');
writeFileSync(report, `${start >= 0 ? text.slice(0, start) : `${text.trimEnd()}\n\n`}${section}`);
console.log(section);
