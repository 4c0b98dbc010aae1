// Measures the browser games against the minimal emscripten page and writes bench/web.md, which
// bench/report.py appends to docs/performance.md; the same section in docs/performance.md is replaced
// at once.
//
//   node bench/web_bench.mjs <site folder> <minimal page folder>     (scripts/bench-web.sh runs it)
//   node bench/web_bench.mjs <site folder> <minimal page folder> <another site folder>
//
// The second form also loads the games of another build (one before a change), interleaved with the rest,
// and only prints its report.
//
// Then a first visit of each game on a phone network (bench/web_phone.mjs), PHONE_RUNS times (default 5),
// side by side with the build in DUEL_BEFORE_SITE when it is set (DUEL_BEFORE_NAME names it in the report).
//
// Sizes: each game's script and WebAssembly module, gzipped at level 9, without the face and the picture.
// Page load to first frame: `performance.mark('forms-first-frame')` (the first frame a game shows, the
// minimal page's one rectangle), in ms since navigation started, in headless Chromium from a server on
// 127.0.0.1: a first visit in a fresh browser context and a repeat visit in the same context, from its
// cache; the three pages interleaved, in a rotating order.
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web/support.mjs';
import { firstVisits, phoneNetwork } from './web_phone.mjs';

const [siteDir, minimalDir, otherDir] = process.argv.slice(2);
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
// Each round loads every page twice in a fresh browser context, whose cache starts empty: a first visit,
// then a repeat visit, which finds the script, the module and the files in the browser's cache (the
// server lets it keep them; the site's service worker is not served, so both pages load the same way).
const site = await serve(siteDir, {}, { cache: true });
const minimal = await serve(minimalDir, {}, { cache: true });
const other = otherDir ? await serve(otherDir, {}, { cache: true }) : null;
// Puppeteer's watch of the network is off: with it DevTools follows every request and keeps the bodies of
// the responses, which no visitor's browser does.
const browser = await launch([], { networkEnabled: false });
const version = await browser.version();
const pages = [
  ['minimal', `${minimal.address}/minimal_web.html`],
  ['duelpad', `${site.address}/duelpad.html`],
  ['duelpick', `${site.address}/duelpick.html`],
  ...(other ? [['duelpad (other build)', `${other.address}/duelpad.html`],
               ['duelpick (other build)', `${other.address}/duelpick.html`]] : []),
];
const visits = ['first', 'cached'];
const times = Object.fromEntries(visits.map((visit) => [visit, Object.fromEntries(pages.map(([name]) => [name, []]))]));
// The start's timeline on repeat visits: the marks the page, game.js and the layer set as they go (the first
// of each name), and when the module's bytes were in hand, in ms since navigation started.
const steps = [
  ['module', 'the module\'s bytes in hand'],
  ['forms-module-compiled', 'module compiled'],
  ['forms-instantiated', 'module instantiated'],
  ['forms-window-opened', 'window opened'],
  ['forms-face-asked', 'first text asks for the face'],
  ['forms-face-settled', 'face in hand'],
  ['forms-first-frame', 'first frame'],
];
const timeline = Object.fromEntries(pages.map(([name]) => [name, Object.fromEntries(steps.map(([step]) => [step, []]))]));
const readTimeline = (page) => page.evaluate(() => {
  const at = {};
  for (const mark of performance.getEntriesByType('mark')) at[mark.name] ??= mark.startTime;
  const module = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
  if (module) at.module = module.responseEnd;
  return at;
});
const firstFrame = async (page) => {
  const at = await page.waitForFunction(() => {
    const mark = performance.getEntriesByName('forms-first-frame')[0];
    return mark && mark.startTime;
  }, { timeout: 20000 });
  return at.jsonValue();
};
const load = os.loadavg().map((l) => l.toFixed(2)).join(' ');
for (let run = 0; run < runs + 1; ++run) {
  // Each round in another order, so that no page is always the first after a pause.
  for (const [name, url] of [...pages.slice(run % pages.length), ...pages.slice(0, run % pages.length)]) {
    const context = await browser.createBrowserContext();
    for (const visit of visits) {
      const page = await context.newPage();
      await page.goto(url);
      const at = await firstFrame(page);
      // The first round warms the browser itself up and is not counted.
      if (run > 0) times[visit][name].push(at);
      if (run > 0 && visit === 'cached') {
        const at = await readTimeline(page);
        for (const [step] of steps) if (at[step] !== undefined) timeline[name][step].push(at[step]);
      }
      await page.close();
    }
    await context.close();
  }
}
const phoneRuns = Number(process.env.PHONE_RUNS || 5);
const phoneSites = [['this build', siteDir]];
const beforeDir = process.env.DUEL_BEFORE_SITE;
if (beforeDir) phoneSites.push([process.env.DUEL_BEFORE_NAME || 'before', beforeDir]);
const phoneLoad = os.loadavg().map((l) => l.toFixed(2)).join(' ');
const phone = await firstVisits({ repo, browser, sites: phoneSites, games: ['duelpad', 'duelpick'], runs: phoneRuns });
await browser.close();
await site.close();
await minimal.close();
await other?.close();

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
add(`- Runs: ${runs} first and ${runs} repeat visits of each page, interleaved, after one uncounted round`);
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
add('From the start of the navigation to the moment the first frame is put on the canvas (`putImageData`), for');
add('a first visit (nothing cached) and a repeat visit (the script, module and files from the browser\'s cache).');
add();
add('| page | visit | first frame (median) | quartiles | × minimal |');
add('|---|---|---|---|---|');
const ratios = {};
for (const visit of visits) {
  const base = median(times[visit].minimal);
  ratios[visit] = {};
  for (const [name] of pages) {
    const [q1, q3] = quartiles(times[visit][name]);
    ratios[visit][name] = median(times[visit][name]) / base;
    add(`| ${name} | ${visit === 'first' ? 'first' : 'repeat (cached)'} | ${median(times[visit][name]).toFixed(1)} ms | ` +
      `${q1.toFixed(1)}–${q3.toFixed(1)} ms | ${ratios[visit][name].toFixed(2)} |`);
  }
}
add();
add('### Where a repeat visit\'s time goes');
add();
add('Medians over the repeat visits above of when each step of the start was reached, in ms since navigation started');
add('(`performance.mark` in the page, `game.js` and the layer; the module\'s bytes from its resource timing).');
add('The minimal page has no window or face of the layer\'s.');
add();
add(`| step | ${pages.map(([name]) => name).join(' | ')} |`);
add(`|---|${pages.map(() => '---|').join('')}`);
for (const [step, label] of steps) {
  add(`| ${label} | ${pages.map(([name]) => {
    const values = timeline[name][step];
    return values.length ? `${median(values).toFixed(1)} ms` : '–';
  }).join(' | ')} |`);
}
add();
for (const name of ['duelpad', 'duelpick']) {
  const total = sizes[name].js + sizes[name].wasm;
  targets.push([`${name}: script + module ≤ 100 kB gzipped`, kb(total), total <= 100000]);
  const ratio = ratios.cached[name];
  targets.push([`${name}: page load to first frame, cached, ≤ 1.25× minimal`, `${ratio.toFixed(2)}×`, ratio <= 1.25]);
}
add('### A first visit on a phone network');
add();
add(`Each game's page in a fresh browser context (empty cache, no service worker yet) on a phone's screen (412 × 915,`);
add(`density 2.625), the page's processor slowed ${phoneNetwork.cpu}× (DevTools' CPU throttling), through a link on loopback`);
add(`(\`bench/shaped_link.mjs\`) of ${(phoneNetwork.down * 8 / 1e6).toFixed(1)} Mbit/s down, shared by every connection, and ${phoneNetwork.rtt} ms round trip,`);
add('each connection\'s first bytes a round trip later; the site served by `scripts/serve.py`, which sends the compressed');
add('twins a build has (one without them goes uncompressed, as every server the project named did before).');
add(`Medians of ${phoneRuns} visits of each, the builds interleaved; load average when they started: ${phoneLoad}. Bytes: what`);
add('the link carried down (headers included) by the first frame, and by the time the service worker had kept every');
add('file of the site. Longest task: the longest task of the page\'s main thread before the first frame (a tap waits');
add('for it), with the number over 100 ms; layout shift: all the page\'s, to the worker\'s end (nothing is pressed), in the');
add('worst of the visits: it depends on whether the browser painted the page before the game started.');
add();
add('| page | build | first frame | quartiles | bytes by first frame | bytes, worker done | longest task | tasks > 100 ms | layout shift (worst) |');
add('|---|---|---|---|---|---|---|---|---|');
for (const game of ['duelpad', 'duelpick']) {
  for (const [label] of phoneSites) {
    const v = phone[game][label];
    const m = (key) => median(v.map((visit) => visit[key]));
    const [q1, q3] = quartiles(v.map((visit) => visit.frame));
    add(`| ${game} | ${label} | ${(m('frame') / 1000).toFixed(2)} s | ${(q1 / 1000).toFixed(2)}–${(q3 / 1000).toFixed(2)} s | ` +
      `${kb(m('bytesAtFrame'))} | ${kb(m('bytesAll'))} | ${m('longest').toFixed(0)} ms | ${m('over100')} | ` +
      `${Math.max(...v.map((visit) => visit.shift)).toFixed(3)} |`);
  }
}
add();
for (const [game, frameLimit, bytesLimit] of [['duelpad', 2500, 250000], ['duelpick', 3500, 600000]]) {
  const v = phone[game]['this build'];
  const frame = median(v.map((visit) => visit.frame));
  const bytes = median(v.map((visit) => visit.bytesAtFrame));
  targets.push([`${game}: first visit on the phone network, first frame ≤ ${frameLimit / 1000} s`, `${(frame / 1000).toFixed(2)} s`, frame <= frameLimit]);
  targets.push([`${game}: first visit on the phone network, bytes by the first frame ≤ ${bytesLimit / 1000} kB`, kb(bytes), bytes <= bytesLimit]);
  const shift = Math.max(...v.map((visit) => visit.shift));
  targets.push([`${game}: layout shift of a first visit, the worst, < 0.1`, shift.toFixed(3), shift < 0.1]);
}
add('### Targets');
add();
add('| target | measured | |');
add('|---|---|---|');
for (const [target, measured, met] of targets) add(`| ${target} | ${measured} | ${met ? 'met' : '**missed**'} |`);
add();
const notes = readFileSync(path.join(here, 'web_notes.md'), 'utf8').trimEnd();
const section = `${lines.join('\n')}\n${notes}\n`;
if (other) {
  console.log(lines.join('\n'));
  process.exit(0);
}
writeFileSync(path.join(here, 'web.md'), section);

// The same section in docs/performance.md, in place of the last one.
const report = path.join(repo, 'docs/performance.md');
const text = readFileSync(report, 'utf8');
const start = text.indexOf('## In a browser');
writeFileSync(report, `${start >= 0 ? text.slice(0, start) : `${text.trimEnd()}\n\n`}${section}`);
console.log(section);
