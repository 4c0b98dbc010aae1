// A first visit on a phone network, for bench/web_bench.mjs: each game's page loaded in a fresh browser
// context (empty cache, no service worker yet) through a shaped link (1.6 Mbit/s down, shared; 150 ms round
// trip), the page's processor slowed four times, on a phone's screen; the site served by scripts/serve.py,
// as scripts/web.sh serves it (a build without compressed twins goes uncompressed). Measured for each site
// given (this build and, side by side, another), interleaved:
//   - the first frame (`forms-first-frame`), in ms since navigation started;
//   - the bytes the link carried down by then, and once the site's service worker had kept every file;
//   - the longest task of the page's main thread before the first frame (a tap waits for it), and how many
//     took over 100 ms; the page's layout shift over the whole visit (nothing is pressed).
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { shapedLink } from './shaped_link.mjs';

export const phoneNetwork = { down: 200000, rtt: 150, cpu: 4 };
const viewport = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// scripts/serve.py on a free port: { port, close }.
async function serveFolder(repo, dir) {
  const child = spawn('python3', [path.join(repo, 'scripts/serve.py'), '--quiet', '--port', '0', dir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    child.stdout.once('data', (line) => resolve(Number(String(line).match(/:(\d+)\/\s*$/)[1])));
    child.once('exit', (code) => reject(new Error(`scripts/serve.py ended (${code})`)));
  });
  return { port, close: () => new Promise((resolve) => { child.once('exit', resolve); child.kill(); }) };
}

// The number of files a site's service worker keeps (its list in sw.js).
const keptCount = (dir) => readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/var files = \[(.*)\];/)[1].split(',').length;

// sites: [[label, folder]]; games: page names. Returns { [game]: { [label]: [visit...] } }, a visit being
// { frame, bytesAtFrame, bytesAll, longest, over100, shift }.
export async function firstVisits({ repo, browser, sites, games, runs }) {
  const served = [];
  for (const [label, dir] of sites) {
    const server = await serveFolder(repo, dir);
    const link = await shapedLink({ port: server.port, ...phoneNetwork });
    served.push({ label, dir, server, link, kept: keptCount(dir) });
  }
  const visits = Object.fromEntries(games.map((game) => [game, Object.fromEntries(sites.map(([label]) => [label, []]))]));
  try {
    for (let run = 0; run < runs; ++run) {
      for (const game of games) {
        for (const site of run % 2 ? [...served].reverse() : served) {
          const context = await browser.createBrowserContext();
          try {
            const page = await context.newPage();
            await page.setViewport(viewport);
            const session = await page.createCDPSession();
            await session.send('Emulation.setCPUThrottlingRate', { rate: phoneNetwork.cpu });
            await page.evaluateOnNewDocument(() => {
              window.benchTasks = [];
              window.benchShift = 0;
              new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) window.benchTasks.push([entry.startTime, entry.duration]);
              }).observe({ type: 'longtask', buffered: true });
              new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.benchShift += entry.value;
              }).observe({ type: 'layout-shift', buffered: true });
            });
            site.link.carried.down = 0;
            await page.goto(`${site.link.address}/${game}.html`, { waitUntil: 'domcontentloaded', timeout: 60000 });
            const frame = await (await page.waitForFunction(() => {
              const mark = performance.getEntriesByName('forms-first-frame')[0];
              return mark && mark.startTime;
            }, { timeout: 60000, polling: 50 })).jsonValue();
            const bytesAtFrame = site.link.carried.down;
            await page.waitForFunction(async (count) => {
              const names = await caches.keys();
              return names.length === 1 && (await (await caches.open(names[0])).keys()).length === count;
            }, { timeout: 120000, polling: 200 }, site.kept);
            const bytesAll = site.link.carried.down;
            const { tasks, shift } = await page.evaluate(() => ({ tasks: window.benchTasks, shift: window.benchShift }));
            const before = tasks.filter(([start]) => start < frame).map(([, duration]) => duration);
            visits[game][site.label].push({ frame, bytesAtFrame, bytesAll, longest: Math.max(0, ...before),
              over100: before.filter((d) => d > 100).length, shift });
          } finally {
            await context.close();
          }
        }
      }
    }
  } finally {
    for (const site of served) {
      await site.link.close();
      await site.server.close();
    }
  }
  return visits;
}
