// The games on a desktop scaled to 125, 150 and 175 %, as most laptops are: the canvas's pixels are the
// frame's and the screen's, one for one, and every edge pixel of duelpick's click areas and of duelpad's
// title acts as its game pixel does, a press on the device pixel just inside an area acting and one just
// outside not. The error box is drawn at the page's density too.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { newPage, settled, siteAndBrowser, waitForFirstFrame } from './support.mjs';

// The layer's rule for the edge at game coordinate v on a screen of `dpi` pixels per inch.
const edge = (v, dpi) => Math.floor((2 * v * dpi + 96) / 192);

// Areas whose bounds are strict: a press on the border pixel belongs to none.
const duelpickAreas = [
  { name: 'the left start box', left: 172, top: 370, right: 217, bottom: 410 },
  { name: 'the right start box', left: 412, top: 370, right: 457, bottom: 410 },
  { name: 'the paper', left: 220, top: 60, right: 400, bottom: 250 },
  { name: 'the rock', left: 50, top: 210, right: 220, bottom: 370 },
  { name: 'the scissors', left: 430, top: 130, right: 560, bottom: 370 },
];
const duelpadTitle = { name: 'the title', left: 215, top: 3, right: 394, bottom: 42 };

// The device pixels on either side of each edge of `area`, at the middle of the edge: { x, y, inside }.
function edgePixels(area, dpi) {
  const midX = edge(Math.floor((area.left + area.right) / 2), dpi);
  const midY = edge(Math.floor((area.top + area.bottom) / 2), dpi);
  const across = (low, high) => [
    { at: edge(low + 1, dpi) - 1, inside: false, side: 'low' }, { at: edge(low + 1, dpi), inside: true, side: 'low' },
    { at: edge(high, dpi) - 1, inside: true, side: 'high' }, { at: edge(high, dpi), inside: false, side: 'high' },
  ];
  return [
    ...across(area.left, area.right).map((p) => ({ x: p.at, y: midY, inside: p.inside, edge: p.side === 'low' ? 'left' : 'right' })),
    ...across(area.top, area.bottom).map((p) => ({ x: midX, y: p.at, inside: p.inside, edge: p.side === 'low' ? 'top' : 'bottom' })),
  ];
}

// Counts the frames shown on the game's canvas: a press that acts draws.
async function countFrames(page) {
  await page.evaluateOnNewDocument(() => {
    window.framesShown = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (this.canvas.id === 'form') window.framesShown += 1;
      return put.apply(this, args);
    };
  });
}

// A left press at the centre of the canvas's device pixel (x, y); whether the game drew in answer.
async function pressActs(page, x, y) {
  const before = await page.evaluate(() => window.framesShown);
  const to = await page.$eval('canvas#form', (c, [x, y]) => {
    const r = c.getBoundingClientRect();
    return { x: r.left + (x + 0.5) / devicePixelRatio, y: r.top + (y + 0.5) / devicePixelRatio };
  }, [x, y]);
  await page.mouse.click(to.x, to.y);
  await settled(page);
  return (await page.evaluate(() => window.framesShown)) > before;
}

// A press at a point of the game, in its own pixels.
async function pressGame(page, x, y, dpi) {
  await pressActs(page, edge(x, dpi), edge(y, dpi));
}

// The canvas's pixels, the device pixels the browser shows it in, and whether its corner lies on one.
async function canvasPixels(page, selector) {
  return page.$eval(selector, (c) => new Promise((resolve) => {
    const observer = new ResizeObserver(([entry]) => {
      observer.disconnect();
      const r = c.getBoundingClientRect();
      const onPixel = (v) => Math.abs(v * devicePixelRatio - Math.round(v * devicePixelRatio)) < 0.02;
      resolve({ pixels: [c.width, c.height],
        shown: [entry.devicePixelContentBoxSize[0].inlineSize, entry.devicePixelContentBoxSize[0].blockSize],
        corner: onPixel(r.left) && onPixel(r.top) });
    });
    observer.observe(c, { box: 'device-pixel-content-box' });
  }));
}

for (const ratio of [1.25, 1.5, 1.75]) {
  const dpi = Math.round(96 * ratio);
  describe(`on a desktop at ${ratio * 100} %`, () => {
    const site = siteAndBrowser({ args: [`--force-device-scale-factor=${ratio}`, '--window-size=1000,800'],
      options: { defaultViewport: null } });

    test("duelpick: the frame shown pixel for pixel; every edge pixel of its areas acts as its game pixel", async () => {
      const page = await newPage(site.browser);
      await countFrames(page);
      await page.goto(`${site.server.address}/duelpick.html`);
      await waitForFirstFrame(page);
      assert.equal(await page.evaluate(() => devicePixelRatio), ratio);
      const canvas = await canvasPixels(page, 'canvas#form');
      assert.deepEqual(canvas.pixels, [edge(601, dpi), edge(437, dpi)], 'the client area at the screen density');
      assert.deepEqual(canvas.shown, canvas.pixels, 'shown in as many device pixels');
      assert.ok(canvas.corner, 'the corner on a device pixel');
      const wrong = [];
      // A start box acts while no game is open: a press inside opens one, which two picks close again. A
      // pick area acts as the pick that reveals a game, once a game is open and its first pick made.
      let picked = false;
      for (const [i, area] of duelpickAreas.entries()) {
        const start = i < 2;
        for (const p of edgePixels(area, dpi)) {
          if (!start && !picked) {
            await pressGame(page, 194, 390, dpi);
            await pressGame(page, 495, 200, dpi);
            picked = true;
          }
          const acted = await pressActs(page, p.x, p.y);
          if (acted !== p.inside) wrong.push(`${area.name}, ${p.edge} edge, ${p.inside ? 'inside' : 'outside'} (${p.x}, ${p.y})`);
          if (acted && start) {
            await pressGame(page, 310, 150, dpi);
            await pressGame(page, 310, 150, dpi);
          }
          if (acted && !start) picked = false;
        }
      }
      assert.deepEqual(wrong, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test("duelpad: every edge pixel of the title acts as its game pixel", async () => {
      const page = await newPage(site.browser);
      await countFrames(page);
      await page.goto(`${site.server.address}/duelpad.html`);
      await waitForFirstFrame(page);
      const canvas = await canvasPixels(page, 'canvas#form');
      assert.deepEqual(canvas.pixels, [edge(617, dpi), edge(266, dpi)]);
      assert.deepEqual(canvas.shown, canvas.pixels);
      const wrong = [];
      for (const p of edgePixels(duelpadTitle, dpi)) {
        const acted = await pressActs(page, p.x, p.y);
        if (acted !== p.inside) wrong.push(`${p.edge} edge, ${p.inside ? 'inside' : 'outside'} (${p.x}, ${p.y})`);
        if (acted) {
          // The game that opened runs for seven seconds: a fresh one instead.
          await page.keyboard.press('Escape');
          await page.click('#ended button');
          await page.waitForFunction(() => {
            const c = document.querySelector('canvas#form');
            return c && c.style.visibility !== 'hidden' && window.framesShown > 0;
          }, { timeout: 15000 });
          await settled(page);
        }
      }
      assert.deepEqual(wrong, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('the error box at the page density, its button worked by a press', async () => {
      site.server.overrides['/key.bmp'] = null;
      const page = await newPage(site.browser);
      try {
        await page.goto(`${site.server.address}/duelpick.html`);
        await page.waitForSelector('[role="alertdialog"] canvas', { timeout: 15000 });
        const box = await canvasPixels(page, '[role="alertdialog"] canvas');
        assert.deepEqual(box.shown, box.pixels, 'shown pixel for pixel');
        assert.ok(box.corner, 'the corner on a device pixel');
        // OK: 75 × 23 game pixels, centred, 11 above the bottom edge.
        const ok = await page.$eval('[role="alertdialog"] canvas', (c) => {
          const r = c.getBoundingClientRect();
          const css = (c.width / r.width) / devicePixelRatio;  // CSS pixels per game pixel
          return { x: r.left + r.width / 2, y: r.bottom - (11 + 23 / 2) * css };
        });
        await page.mouse.click(ok.x, ok.y);
        await waitForFirstFrame(page);
        assert.equal(await page.$('[role="alertdialog"]'), null, 'dismissed');
        assert.deepEqual(page.errors, []);
      } finally {
        delete site.server.overrides['/key.bmp'];
        await page.close();
      }
    });
  });
}
