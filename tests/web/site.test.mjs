// The site beyond the games' canvases: the web app manifest and its icons; the service worker, with which
// both games start and play with the network gone and a new build replaces the old one on the next
// visit; Escape at several moments of a slowed load, with no error in the page; Tab leaving a running
// game for the page's links.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Picture, colours, launch, newPage, serve, siteAndBrowser, siteDir, waitForFirstFrame } from './support.mjs';

async function ended(page) {
  await page.waitForFunction(() => {
    const notice = document.getElementById('ended');
    return notice && !notice.hidden && !document.querySelector('canvas#form');
  }, { timeout: 15000 });
}

describe('the site', () => {
  const site = siteAndBrowser();

  test('the manifest: name, standalone display and the icons at 192 and 512 pixels, drawn from ours', async () => {
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpick.html`);
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    await session.detach();
    assert.deepEqual(manifest.errors, [], 'the browser reads it without complaint');
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'duelpad and duelpick');
    assert.equal(data.display, 'standalone');
    assert.deepEqual(data.icons.map((i) => i.sizes), ['192x192', '512x512']);
    for (const icon of data.icons) {
      // The flag's four patches: red at the upper left, green upper right, blue lower left, yellow lower
      // right; the corner is clear.
      const seen = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const at = (fx, fy) => [...context.getImageData(Math.floor(fx * image.width), Math.floor(fy * image.height), 1, 1).data];
        return { size: `${image.width}x${image.height}`, corner: at(0.01, 0.01), red: at(0.25, 0.3), green: at(0.7, 0.25),
          blue: at(0.25, 0.65), yellow: at(0.7, 0.6) };
      }, icon.src);
      assert.equal(seen.size, icon.sizes);
      assert.equal(seen.corner[3], 0, 'a clear corner');
      assert.deepEqual(seen.red, [255, 0, 0, 255]);
      assert.deepEqual(seen.green, [0, 255, 0, 255]);
      assert.deepEqual(seen.blue, [0, 0, 255, 255]);
      assert.deepEqual(seen.yellow, [255, 255, 0, 255]);
    }
    await page.close();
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
  test('once visited, both games start and play with the network gone', async () => {
    const server = await serve(siteDir, {}, { worker: true });
    const browser = await launch();
    try {
      const page = await newPage(browser);
      await page.goto(`${server.address}/index.html`);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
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
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      const [old] = await page.evaluate(() => caches.keys());
      const { readFile } = await import('node:fs/promises');
      const worker = await readFile(`${siteDir}/sw.js`, 'utf8');
      server.overrides['/sw.js'] = Buffer.from(worker.replace(old.slice('duel-'.length), 'a-new-build'));
      server.overrides['/index.html'] = Buffer.from('<!doctype html><title>the new build</title><script src="offline.js"></script>');
      await page.goto(`${server.address}/index.html`);
      await page.waitForFunction(async () => (await caches.keys()).join() === 'duel-a-new-build', { timeout: 15000 });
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
