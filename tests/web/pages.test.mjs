// The game pages while their files come, and when they do not: a server that holds, slows, cuts and
// mistypes its answers. The page says what it waits for, with the bytes so far; Escape during the wait
// ends the game; a file that does not come gives the error box a file that cannot be read gives, and the
// game goes on; opened from disk, or without its module or script, the page says why; no page error in
// any of it. And the pages' words for assistive technology: names, how to play, languages, and the live
// region after a reveal.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { afterEach, before, beforeEach, describe, test } from 'node:test';
import { click, faults, openPage, pressKey, siteAndBrowser, siteDir, waitForFirstFrame } from './support.mjs';

// How long the page waits for a byte before it gives a request up (gameIdleLimit in game.html.in).
const kIdleLimit = 15000;

// A count as the pages write it in Russian, the language the tests' browser asks for: thousands apart by a
// no-break space.
const grouped = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, '\u00a0');

const text = (page, selector) => page.$eval(selector, (element) => (element.hidden ? null : element.textContent));

async function errorBoxText(page, timeout) {
  await page.waitForSelector('[role="alertdialog"]', { timeout });
  return page.$eval('[role="alertdialog"]', (box) => document.getElementById(box.getAttribute('aria-describedby')).textContent);
}

async function waitForText(page, selector, pattern, timeout = 10000) {
  try {
    await page.waitForFunction((s, source) => {
      const element = document.querySelector(s);
      return element && !element.hidden && new RegExp(source).test(element.textContent);
    }, { timeout }, selector, pattern.source);
  } catch (error) {
    throw new Error(`${selector} never said ${pattern}; it says ${JSON.stringify(await text(page, selector))}`);
  }
  return text(page, selector);
}

describe('the game pages', () => {
  const site = siteAndBrowser();
  let bmpSize;

  before(async () => {
    bmpSize = (await readFile(path.join(siteDir, 'key.bmp'))).length;
  });
  // Each test's faults are its own (the service worker stays away), and a page a failed test left open
  // holds none of the browser's connections to the server.
  beforeEach(() => {
    for (const file of Object.keys(site.server.overrides)) if (file !== '/sw.js') delete site.server.overrides[file];
  });
  afterEach(async () => {
    for (const page of await site.browser.pages()) await page.close();
  });

  test('the waiting text names what is on its way, with the bytes so far; Escape then ends the game', async () => {
    const cases = [
      { file: '/key.bmp', page: 'duelpick.html', fault: faults.hold(10000),
        says: new RegExp(`^Игра загружается, ждём: .*key\\.bmp \\(пока 10\u00a0000 из ${grouped(bmpSize)} байт\\)`) },
      { file: '/tahoma.ttf', page: 'duelpad.html', fault: faults.hold(4096),
        says: /tahoma\.ttf \(пока 4\u00a0096 из [\d\u00a0]+ байт\)/ },
      { file: '/duelpad.wasm', page: 'duelpad.html', fault: faults.hold(0), says: /duelpad\.wasm \(пока 0 байт\)/ },
      { file: '/duelpick.js', page: 'duelpick.html', fault: faults.hold(0), says: /^Игра загружается, ждём: duelpick\.js/ },
    ];
    for (const c of cases) {
      site.server.overrides[c.file] = c.fault;
      const page = await openPage(site.browser, site.server.address, c.page);
      await waitForText(page, '#waiting', c.says);
      await pressKey(page, 'Escape', 'Escape', 27);
      await page.waitForSelector('#ended:not([hidden])', { timeout: 2000 });
      assert.equal(await text(page, '#waiting'), null, c.file);
      assert.equal(await page.$('canvas'), null, `${c.file}: the game's canvas stays`);
      assert.deepEqual(page.errors, [], c.file);
      delete site.server.overrides[c.file];
      await page.close();
    }
  });

  test('a slow key.bmp: the bytes count up, the picture comes and the waiting text goes', async () => {
    site.server.overrides['/key.bmp'] = faults.slow(200000);
    const page = await openPage(site.browser, site.server.address, 'duelpick.html');
    await waitForText(page, '#waiting', /key\.bmp \(пока (200|400)\u00a0000 из/);
    await waitForText(page, '#waiting', /key\.bmp \(пока (400|600)\u00a0000 из/);
    await waitForFirstFrame(page);
    assert.equal(await text(page, '#waiting'), null);
    delete site.server.overrides['/key.bmp'];
    assert.equal(await page.$('[role="alertdialog"]'), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('key.bmp held or cut off gives the error box with the reason; after OK the game goes on', async () => {
    const cases = [
      { fault: faults.hold(0), reason: 'Timed out', within: kIdleLimit + 10000 },
      { fault: faults.hold(5000), reason: 'Timed out', within: kIdleLimit + 10000 },
      { fault: faults.cut(5000), reason: 'The transfer was cut off', within: 10000 },
    ];
    for (const c of cases) {
      site.server.overrides['/key.bmp'] = c.fault;
      const started = Date.now();
      const page = await openPage(site.browser, site.server.address, 'duelpick.html');
      assert.equal(await errorBoxText(page, c.within), `Cannot open file "${site.server.address}/key.bmp". ${c.reason}.`);
      if (c.reason === 'Timed out') assert.ok(Date.now() - started >= kIdleLimit - 1000, 'gave up too soon');
      assert.equal(await text(page, '#waiting'), null, c.reason);
      await pressKey(page, 'Enter', 'Enter', 13);
      await waitForFirstFrame(page);
      // The game goes on as after any failed load: the first game needs no opening.
      await click(page, 135, 300);
      await click(page, 500, 250);
      await page.waitForFunction(() => document.querySelector('#announce').textContent !== '', { timeout: 5000 });
      assert.deepEqual(page.errors, [], c.reason);
      delete site.server.overrides['/key.bmp'];
      await page.close();
    }
  });

  test('a face that does not come is given up: the game starts with a stand-in', async () => {
    site.server.overrides['/tahoma.ttf'] = faults.hold(0);
    const page = await openPage(site.browser, site.server.address, 'duelpad.html');
    await waitForFirstFrame(page);
    assert.equal(await page.$('[role="alertdialog"]'), null);
    assert.equal(await text(page, '#waiting'), null);
    assert.deepEqual(page.errors, []);
    delete site.server.overrides['/tahoma.ttf'];
    await page.close();
  });

  test('without its module or script the page says so; a mistyped module still plays', async () => {
    const cases = [
      { file: '/duelpad.wasm', with: null, says: /^Не удалось загрузить игру: её модуль duelpad\.wasm недоступен \(Not Found\)\.$/ },
      { file: '/duelpad.wasm', with: Buffer.from('<!doctype html>'), says: /её модуль duelpad\.wasm недоступен/ },
      { file: '/duelpad.wasm', with: faults.cut(1000), says: /недоступен \(Передача оборвалась\)/ },
      { file: '/duelpad.js', with: null, says: /^Не удалось загрузить игру: её скрипт duelpad\.js недоступен\.$/ },
      { file: '/duelpad.wasm', with: faults.mistype('application/octet-stream'), says: null },
    ];
    for (const c of cases) {
      site.server.overrides[c.file] = c.with;
      const page = await openPage(site.browser, site.server.address, 'duelpad.html');
      if (c.says) {
        await waitForText(page, '#problem', c.says);
        assert.equal(await text(page, '#waiting'), null, c.file);
      } else {
        await waitForFirstFrame(page);
        assert.equal(await text(page, '#problem'), null);
      }
      assert.deepEqual(page.errors, [], String(c.says));
      delete site.server.overrides[c.file];
      await page.close();
    }
  });

  test('opened from disk, the page says to serve its folder', async () => {
    for (const name of ['duelpad.html', 'duelpick.html']) {
      const page = await openPage(site.browser, pathToFileURL(siteDir).href, name);
      const said = await waitForText(page, '#problem', /scripts\/web\.sh/);
      assert.match(said, /^Эта страница открыта с диска.*любой статический веб-сервер/, name);
      assert.equal(await text(page, '#waiting'), null, name);
      assert.deepEqual(page.errors, [], name);
      await page.close();
    }
  });

  test('each page names its game and tells how to play, in Russian, and marks the language of its texts', async () => {
    for (const name of ['duelpad', 'duelpick']) {
      const page = await openPage(site.browser, site.server.address, `${name}.html`);
      const facts = await page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const russian = [...document.querySelectorAll('body *')].filter((e) => e.children.length === 0 &&
          /[А-Яа-яЁё]/.test(e.textContent));
        return {
          heading: document.querySelector('h1').textContent,
          label: [canvas.getAttribute('aria-label'), canvas.lang],
          html: document.documentElement.lang,
          described: document.getElementById(canvas.getAttribute('aria-describedby'))?.textContent || '',
          unmarked: russian.filter((e) => !['ru', 'uk'].includes(e.closest('[lang]').lang)).map((e) => e.textContent),
          live: document.querySelector('[aria-live="polite"]')?.lang,
        };
      });
      assert.match(facts.heading, new RegExp(`^${name}: камень, ножницы, бумага `), name);
      assert.deepEqual(facts.label, [`Окно ${name}`, 'ru'], name);
      assert.equal(facts.html, 'ru', name);
      assert.match(facts.described, /^(Нажмите|Щёлкните) .* Escape закрывает игру\.$/s, name);
      assert.deepEqual(facts.unmarked, [], `${name}: Cyrillic text outside lang="ru" (or "uk")`);
      assert.equal(facts.live, 'ru', name);
      await page.close();
    }
  });

  test('the live region says the choices, the result and the scores after the reveal, never before', async () => {
    const page = await openPage(site.browser, site.server.address, 'duelpick.html');
    await waitForFirstFrame(page);
    const live = () => page.$eval('#announce', (region) => region.textContent);
    await click(page, 195, 390);  // the left start box
    await click(page, 135, 300);  // rock
    assert.equal(await live(), '');
    await click(page, 500, 250);  // scissors
    await page.waitForFunction(() => document.querySelector('#announce').textContent !== '', { timeout: 5000 });
    assert.equal(await live(), 'Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 1, правый 0.');
    assert.deepEqual(page.errors, []);
    await page.close();

    const keys = await openPage(site.browser, site.server.address, 'duelpad.html');
    await waitForFirstFrame(keys);
    await pressKey(keys, 'Enter', 'Enter', 13);
    await pressKey(keys, 'KeyZ', 'z', 90);
    await pressKey(keys, 'Numpad3', '3', 99);
    assert.equal(await keys.$eval('#announce', (region) => region.textContent), '');
    await keys.waitForFunction(() => document.querySelector('#announce').textContent !== '', { timeout: 10000 });
    assert.equal(await keys.$eval('#announce', (region) => region.textContent),
      'Слева КАМЕНЬ, справа БУМАГА. Выиграл правый игрок. Счёт: левый 0, правый 1.');
    assert.deepEqual(keys.errors, []);
    await keys.close();
  });
});
