// What the pages show before and around the games: every page passes axe-core's checks (running, with the
// error box open, ended, with the on-screen controls, in other languages), has its main landmark, description and icon, and
// asks for nothing the site lacks; a game's canvas has its final place and size before the game starts,
// so that the page never scrolls sideways and does not move when the game does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { newPage, pressKey, siteAndBrowser, waitForFirstFrame } from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's violations in the page as it is now: "rule: the elements" for each.
async function violations(page) {
  await page.evaluate(axeSource);
  const found = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }).then((r) => r.violations));
  return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Opens `name`, noting every answer of 400 or more the page got (page.failures); the browser asks for
// `languages` where they are given.
async function open(browser, address, name, viewport = null, languages = null) {
  const page = await newPage(browser, viewport);
  if (languages) {
    await page.evaluateOnNewDocument((list) => {
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => list, configurable: true });
    }, languages);
  }
  page.failures = [];
  page.on('response', (response) => {
    if (response.status() >= 400) page.failures.push(`${response.status()} ${response.url()}`);
  });
  await page.goto(`${address}/${name}`);
  return page;
}

// The games' client sizes.
const design = { duelpad: [617, 266], duelpick: [601, 437] };
const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

describe('the pages\' marks', () => {
  const site = siteAndBrowser();

  test('every page: a main landmark, a description, its icon, nothing missing, and no axe-core violation', async () => {
    const states = [
      { name: 'index.html' },
      { name: 'duelpad.html', game: true },
      { name: 'duelpick.html', game: true },
      { name: 'duelpad.html', game: true, viewport: phone, what: 'with the on-screen controls' },
      { name: 'index.html', languages: ['de'], what: 'in German' },
      { name: 'duelpad.html', game: true, viewport: phone, languages: ['uk'], what: 'in Ukrainian, with the controls' },
      { name: 'duelpick.html', game: true, languages: ['fr'], what: 'in French' },
      { name: 'duelpad.html', game: true, what: 'ended', then: async (page) => {
        await pressKey(page, 'Escape', 'Escape', 27);
        await page.waitForSelector('#ended:not([hidden])');
      } },
      { name: 'duelpick.html', game: false, missing: '/key.bmp', what: 'with the error box open', then: async (page) => {
        await page.waitForSelector('[role="alertdialog"]', { timeout: 10000 });
      } },
    ];
    for (const state of states) {
      const what = `${state.name} ${state.what || ''}`.trim();
      if (state.missing) site.server.overrides[state.missing] = null;
      try {
        const page = await open(site.browser, site.server.address, state.name, state.viewport, state.languages);
        if (state.game) await waitForFirstFrame(page);
        if (state.then) await state.then(page);
        const marks = await page.evaluate(() => ({
          main: document.querySelectorAll('main').length,
          description: document.querySelector('meta[name="description"]')?.content || '',
          icon: document.querySelector('link[rel="icon"]')?.href || '',
        }));
        assert.equal(marks.main, 1, `${what}: one main landmark`);
        assert.ok(marks.description.length > 40, `${what}: a description`);
        assert.ok(marks.icon, `${what}: an icon`);
        if (!state.game) {
          const loaded = await page.evaluate(async (src) => {
            const image = new Image();
            image.src = src;
            return image.decode().then(() => image.width, () => 0);
          }, marks.icon);
          assert.ok(loaded > 0, `${what}: the icon loads`);
        }
        assert.deepEqual(await violations(page), [], `${what}: axe-core`);
        const failures = page.failures.filter((f) => !state.missing || !f.endsWith(state.missing));
        assert.deepEqual(failures, [], `${what}: nothing asked for that the site lacks (a favicon.ico)`);
        assert.deepEqual(page.errors, [], what);
        await page.close();
      } finally {
        if (state.missing) delete site.server.overrides[state.missing];
      }
    }
  });

  test('the canvas has its final place and size before the game starts: no sideways scroll, no shift', async () => {
    const screens = [
      { name: 'a desktop', viewport: { width: 1280, height: 800 } },
      { name: 'a narrow desktop window', viewport: { width: 412, height: 800 } },
      { name: 'a small window', viewport: { width: 320, height: 480 } },
      { name: 'a phone upright', viewport: phone },
      { name: 'a phone sideways', viewport: { ...phone, width: 915, height: 412 } },
      { name: 'a small phone', viewport: { ...phone, width: 320, height: 568, deviceScaleFactor: 2 } },
    ];
    for (const game of ['duelpad', 'duelpick']) {
      // The module comes late: the page is laid out long before the game starts.
      site.server.delays[`/${game}.wasm`] = 700;
      try {
        for (const screen of screens) {
          const what = `${game} on ${screen.name}`;
          const page = await newPage(site.browser, screen.viewport);
          await page.evaluateOnNewDocument(() => {
            window.shifts = 0;
            new PerformanceObserver((list) => {
              for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifts += entry.value;
            }).observe({ type: 'layout-shift', buffered: true });
          });
          const place = () => page.evaluate(() => {
            const r = document.querySelector('canvas#form').getBoundingClientRect();
            return { box: [r.left, r.top, r.width, r.height], scroll: document.scrollingElement.scrollWidth, width: innerWidth,
              started: performance.getEntriesByName('forms-first-frame').length > 0 };
          });
          await page.goto(`${site.server.address}/${game}.html`, { waitUntil: 'load' });
          const before = await place();
          assert.equal(before.started, false, `${what}: measured before the game started`);
          await waitForFirstFrame(page);
          const after = await place();
          for (const [when, at] of [['before the start', before], ['once started', after]]) {
            assert.ok(at.scroll <= at.width, `${what}, ${when}: nothing to scroll sideways (${at.scroll} > ${at.width})`);
          }
          // The game takes its density in whole dots per inch, down, and puts the canvas on a device pixel: it may
          // come out up to one dot per inch smaller than the box the page keeps, width / (96 × the device
          // pixel ratio) CSS pixels, centred in it.
          const slack = 1 + design[game][0] / (96 * (screen.viewport.deviceScaleFactor || 1));
          before.box.forEach((value, i) => {
            assert.ok(Math.abs(value - after.box[i]) <= slack, `${what}: the canvas ${before.box} became ${after.box}`);
          });
          const shifts = await page.evaluate(() => window.shifts);
          assert.ok(shifts < 0.1, `${what}: layout shift ${shifts}`);
          assert.deepEqual(page.errors, [], what);
          await page.close();
        }
      } finally {
        delete site.server.delays[`/${game}.wasm`];
      }
    }
  });
});
