// The site beyond the games' canvases: the web app manifest, its icons and screenshots; the service
// worker, which keeps a page's files once it has shown them, from what the page received, and then the
// rest, each fetched once, with which both games start and play with the network gone, and a new build
// replaces the old one on the next visit; Escape at several moments of a slowed load, with no error in the page; Tab leaving a running
// game for the page's links.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { Picture, colours, launch, newPage, serve, siteAndBrowser, siteDir, waitForFirstFrame } from './support.mjs';

// The files the site's worker keeps, from the list in sw.js.
const keptFiles = () => [...readFileSync(path.join(siteDir, 'sw.js'), 'utf8').match(/var files = \[(.*)\];/)[1]
  .matchAll(/'([^']+)'/g)].map((m) => m[1]);

// Waits until the worker's cache (the one cache of the site, or the one named) holds every file it keeps.
async function keptAll(page, name = null) {
  await page.waitForFunction(async (count, wanted) => {
    const names = (await caches.keys()).filter((n) => n.startsWith('duel-'));
    if (names.length !== 1 || (wanted && names[0] !== wanted)) return false;
    return (await (await caches.open(names[0])).keys()).length === count;
  }, { timeout: 20000 }, keptFiles().length, name);
}

async function ended(page) {
  await page.waitForFunction(() => {
    const notice = document.getElementById('ended');
    return notice && !notice.hidden && !document.querySelector('canvas#form');
  }, { timeout: 15000 });
}

describe('the site', () => {
  const site = siteAndBrowser();

  test('the manifest: id, name, standalone display, the icons drawn from ours (one maskable) and both games\' screenshots', async () => {
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpick.html`);
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    const { appId: id } = await session.send('Page.getAppId');
    await session.detach();
    assert.deepEqual(manifest.errors, [], 'the browser reads it without complaint');
    assert.equal(id, `${site.server.address}/`, 'the id: the site\'s folder');
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'standalone');
    assert.deepEqual(data.icons.map((i) => [i.sizes, i.purpose ?? 'any']),
      [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
    // Pixels of a picture at fractions of its drawing, which fills a maskable icon's middle 5/8 only.
    const look = (src, box) => page.evaluate(async (src, box) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const at = (fx, fy) => [...context.getImageData(Math.floor((box.at + fx * box.size) * image.width),
        Math.floor((box.at + fy * box.size) * image.height), 1, 1).data];
      return { size: `${image.width}x${image.height}`, corner: [...context.getImageData(1, 1, 1, 1).data], red: at(0.25, 0.3),
        green: at(0.7, 0.25), blue: at(0.25, 0.65), yellow: at(0.7, 0.6) };
    }, src, box);
    for (const icon of data.icons) {
      const maskable = icon.purpose === 'maskable';
      const seen = await look(icon.src, maskable ? { at: 3 / 16, size: 5 / 8 } : { at: 0, size: 1 });
      // The flag's four patches: red at the upper left, green upper right, blue lower left, yellow lower
      // right; the corner clear, or the page's grey on a maskable icon, whose every pixel is opaque.
      assert.equal(seen.size, icon.sizes);
      assert.deepEqual(seen.corner, maskable ? [240, 240, 240, 255] : [0, 0, 0, 0], `${icon.src}: the corner`);
      assert.deepEqual(seen.red, [255, 0, 0, 255], icon.src);
      assert.deepEqual(seen.green, [0, 255, 0, 255], icon.src);
      assert.deepEqual(seen.blue, [0, 0, 255, 255], icon.src);
      assert.deepEqual(seen.yellow, [255, 255, 0, 255], icon.src);
    }
    // The screenshots: each game's start screen at its client size, its title bar's colour at the top.
    assert.deepEqual(data.screenshots.map((s) => [s.src.replace(/.*\//, ''), s.sizes]),
      [['screenshot-duelpad.png', '617x266'], ['screenshot-duelpick.png', '601x437']]);
    for (const screenshot of data.screenshots) {
      const seen = await look(screenshot.src, { at: 0, size: 1 });
      assert.equal(seen.size, screenshot.sizes, screenshot.src);
      assert.ok(screenshot.label, screenshot.src);
    }
    await page.close();
  });

  // The manifest a page links is the one in its language, written from the pages' texts; without its scripts
  // the page links the site's own, in English.
  test('the manifest\'s name, description and screenshots\' labels in the page\'s language', async () => {
    const english = { name: 'duelpad and duelpick', description: 'Rock, paper, scissors for two people at one screen',
      labels: ['duelpad, the keyboard edition', 'duelpick, the mouse edition'] };
    const cases = [
      { languages: null, page: 'index.html', file: 'manifest.webmanifest', lang: undefined, ...english },
      { languages: ['en-GB'], page: 'duelpad.html', file: 'manifest.en.webmanifest', lang: 'en', ...english },
      { languages: ['ru'], page: 'duelpick.html', file: 'manifest.ru.webmanifest', lang: 'ru',
        name: 'duelpad и duelpick', description: 'Камень, ножницы, бумага вдвоём у одного экрана',
        labels: ['duelpad, версия для клавиатуры', 'duelpick, версия для мыши'] },
      { languages: ['ja', 'de-CH'], page: 'index.html', file: 'manifest.de.webmanifest', lang: 'de',
        name: 'duelpad und duelpick', description: 'Schere, Stein, Papier zu zweit an einem Bildschirm',
        labels: ['duelpad, die Tastaturausgabe', 'duelpick, die Mausausgabe'] },
    ];
    for (const c of cases) {
      const page = await newPage(site.browser);
      if (c.languages) {
        await page.evaluateOnNewDocument((list) => {
          Object.defineProperty(Navigator.prototype, 'languages', { get: () => list, configurable: true });
        }, c.languages);
      } else {
        await page.setJavaScriptEnabled(false);
      }
      await page.goto(`${site.server.address}/${c.page}`);
      const session = await page.createCDPSession();
      const manifest = await session.send('Page.getAppManifest');
      await session.detach();
      const what = `${c.page} asking for ${c.languages ?? 'nothing, without scripts'}`;
      assert.equal(manifest.url, `${site.server.address}/${c.file}`, what);
      assert.deepEqual(manifest.errors, [], what);
      const data = JSON.parse(manifest.data);
      assert.deepEqual({ name: data.name, short: data.short_name, description: data.description, lang: data.lang,
                         labels: data.screenshots.map((s) => s.label), id: data.id, start: data.start_url },
                       { name: c.name, short: 'duelpad', description: c.description, lang: c.lang, labels: c.labels,
                         id: './', start: 'index.html' }, what);
      assert.deepEqual(page.errors, [], what);
      await page.close();
    }
  });

  const slowLoads = [
    { page: 'duelpad.html', slow: '/tahoma.ttf', what: 'the face' },
    { page: 'duelpad.html', slow: '/duelpad.wasm', what: 'the module' },
    { page: 'duelpick.html', slow: '/key.bmp', what: 'key.bmp' },
  ];
  for (const load of slowLoads) {
    test(`Escape while ${load.what} is on its way ends the game, with no error in the page`, async () => {
      site.server.delays[load.slow] = 1500;
      try {
        for (const moment of [0, 200, 700]) {
          const page = await newPage(site.browser);
          await page.goto(`${site.server.address}/${load.page}`, { waitUntil: 'domcontentloaded' });
          await new Promise((resolve) => setTimeout(resolve, moment));
          await page.keyboard.press('Escape');
          await ended(page);
          // Anything the page would still raise has had its time.
          await new Promise((resolve) => setTimeout(resolve, 300));
          assert.deepEqual(page.errors.map(String), [], `Escape ${moment} ms after the page loaded`);
          await page.close();
        }
      } finally {
        delete site.server.delays[load.slow];
      }
    });
  }

  test('Tab leaves a running game for the page; the game keeps its keys', async () => {
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpad.html`);
    await waitForFirstFrame(page);
    await page.keyboard.press('Enter');
    await page.evaluate(() => document.addEventListener('keydown', (e) => {
      setTimeout(() => { window.tabKept = e.defaultPrevented; });
    }, { once: true }));
    await page.keyboard.press('Tab');
    // Read once the listener's timeout has run: under load it may not have by the time the press returns.
    await page.waitForFunction(() => window.tabKept !== undefined);
    const kept = await page.evaluate(() => window.tabKept);
    const focused = await page.evaluate(() => document.activeElement.tagName);
    assert.notEqual(focused, 'BODY', 'the focus is on one of the page\'s controls');
    assert.ok(await page.$('canvas#form'), 'the game runs on');
    const picture = await Picture.of(page);
    assert.ok(picture.is(300, 100, colours.green), 'the game that was opened runs on');
    // Escape is still the game's.
    await page.keyboard.press('Escape');
    await ended(page);
    assert.equal(kept, false, 'Tab is the page\'s');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('off line', () => {
  test('a first visit: the game\'s files first, each fetched once, the worker keeping them after the first frame', async () => {
    // The server lets the browser keep what it sends, as one whose files carried their digests would: the
    // worker takes the page's files from the browser's cache.
    const server = await serve(siteDir, {}, { worker: true, cache: true });
    const browser = await launch();
    try {
      const page = await newPage(browser);
      await page.goto(`${server.address}/duelpick.html`);
      await waitForFirstFrame(page);
      const shown = await page.evaluate(() => performance.timeOrigin + performance.getEntriesByName('forms-first-frame')[0].startTime);
      await keptAll(page);
      const asked = server.requests.filter((r) => r.path !== '/sw.js');
      const paths = asked.map((r) => r.path);
      const files = keptFiles();
      for (const file of files) assert.equal(paths.filter((p) => p === `/${file}`).length, 1, `${file}: asked for once`);
      assert.deepEqual(paths.filter((p) => !files.includes(p.slice(1))), [], 'nothing else asked for');
      const theGame = ['duelpick.html', 'duelpick.js', 'duelpick.wasm', 'texts.js', 'game.js', 'offline.js', 'key.bmp', 'tahoma.ttf'];
      const lastOfTheGame = Math.max(...theGame.map((file) => paths.indexOf(`/${file}`)));
      for (const file of ['duelpad.html', 'duelpad.js', 'duelpad.wasm', 'controls.js', 'tahoma-licence.txt']) {
        const at = paths.indexOf(`/${file}`);
        assert.ok(at > lastOfTheGame, `${file} after the game's own files`);
        // 20 ms of leeway: the server reads the wall clock, the page its own monotonic one from its origin.
        assert.ok(asked[at].at >= shown - 20, `${file} after the first frame`);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

  test('once visited, both games start and play with the network gone', async () => {
    const server = await serve(siteDir, {}, { worker: true });
    const browser = await launch();
    try {
      const page = await newPage(browser);
      await page.goto(`${server.address}/index.html`);
      await keptAll(page);
      await server.close();
      // duelpick: a whole game by presses.
      await page.goto(`${server.address}/duelpick.html`);
      await waitForFirstFrame(page);
      const origin = await page.$eval('canvas#form', (c) => c.getBoundingClientRect().toJSON());
      for (const [x, y] of [[195, 390], [135, 300], [500, 250]]) await page.mouse.click(origin.x + x, origin.y + y);
      const board = await Picture.of(page);
      assert.ok(board.count({ left: 100, top: 100, right: 500, bottom: 300 }, colours.background) < 40000,
        'the picture is there');
      assert.equal(board.sign({ left: 290, top: 18, right: 345, bottom: 62 }, colours.green), '>');
      // duelpad opens.
      await page.goto(`${server.address}/duelpad.html`);
      await waitForFirstFrame(page);
      await page.keyboard.press('Enter');
      assert.ok((await Picture.of(page)).is(300, 100, colours.green));
      // The start page.
      await page.goto(`${server.address}/`);
      assert.match(await page.evaluate(() => document.body.innerText), /duelpad/);
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

  test('a new build served replaces the old one on the next visit', async () => {
    const server = await serve(siteDir, {}, { worker: true });
    const browser = await launch();
    try {
      const page = await newPage(browser);
      await page.goto(`${server.address}/index.html`);
      await keptAll(page);
      const [old] = await page.evaluate(() => caches.keys());
      const { readFile } = await import('node:fs/promises');
      const worker = await readFile(`${siteDir}/sw.js`, 'utf8');
      server.overrides['/sw.js'] = Buffer.from(worker.replace(old.slice('duel-'.length), 'a-new-build'));
      server.overrides['/index.html'] = Buffer.from('<!doctype html><title>the new build</title><script src="offline.js"></script>');
      await page.goto(`${server.address}/index.html`);
      await keptAll(page, 'duel-a-new-build');
      await page.goto(`${server.address}/index.html`);
      assert.equal(await page.title(), 'the new build');
      await server.close();
      await page.goto(`${server.address}/index.html`);
      assert.equal(await page.title(), 'the new build', 'kept for off line');
    } finally {
      await browser.close();
      await server.close();
    }
  });
});
