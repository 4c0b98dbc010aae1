// The page's full-screen button in Chromium: the canvas covers the screen one pixel per device pixel, the
// game drawn on it at the largest scale at which it fits, centred, the form's colour around it; presses
// act on the game's pixels there and do nothing around it; the pointer hides when it rests; the button
// again, or the browser's Escape, gives the page back with the game at its place and size.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Picture, canvasOrigin, colours, newPage, settled, siteAndBrowser, waitForFirstFrame } from './support.mjs';

const kScreen = { width: 1280, height: 720 };
const kClient = { width: 601, height: 437 };  // duelpick's client area
const kLeftStart = { x: 195, y: 390 };
const kRightStart = { x: 435, y: 390 };
const kRock = { x: 135, y: 300 };
const kScissors = { x: 500, y: 250 };
const kPaper = { x: 310, y: 150 };
const kSignArea = { left: 290, top: 18, right: 345, bottom: 62 };

// Where the game lies on a screen of kScreen device pixels: the largest whole density whose client area
// fits (an edge at x design pixels lies at round(x × dpi / 96)), centred by whole pixels.
function layout() {
  const edge = (x, dpi) => Math.round((x * dpi) / 96);
  let dpi = 96;
  while (edge(kClient.width, dpi + 1) <= kScreen.width && edge(kClient.height, dpi + 1) <= kScreen.height) ++dpi;
  const width = edge(kClient.width, dpi);
  const height = edge(kClient.height, dpi);
  return { dpi, width, height, left: Math.floor((kScreen.width - width) / 2),
    top: Math.floor((kScreen.height - height) / 2) };
}

// A design pixel's middle on the screen, and a design box on the screen.
const at = (l, p) => ({ x: l.left + Math.floor(((p.x + 0.5) * l.dpi) / 96), y: l.top + Math.floor(((p.y + 0.5) * l.dpi) / 96) });
const box = (l, b) => ({ left: l.left + Math.round((b.left * l.dpi) / 96), top: l.top + Math.round((b.top * l.dpi) / 96),
  right: l.left + Math.round((b.right * l.dpi) / 96), bottom: l.top + Math.round((b.bottom * l.dpi) / 96) });

async function waitForCanvasSize(page, width, height) {
  await page.waitForFunction((w, h) => {
    const canvas = document.querySelector('canvas#form');
    return canvas && canvas.width === w && canvas.height === h;
  }, { timeout: 15000 }, width, height);
  await settled(page);
}

describe('full screen in a browser', () => {
  const site = siteAndBrowser();

  test('the button: the whole screen, a game played on it, the pointer hidden at rest, and back', async () => {
    const page = await newPage(site.browser, { ...kScreen, deviceScaleFactor: 1 });
    await page.goto(`${site.server.address}/duelpick.html`);
    await waitForFirstFrame(page);
    const windowed = await canvasOrigin(page);
    assert.deepEqual([windowed.pixelWidth, windowed.pixelHeight], [kClient.width, kClient.height]);
    assert.equal(await page.$eval('#full', (b) => b.hidden), false, 'the button is shown');

    await page.click('#full');
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await waitForCanvasSize(page, kScreen.width, kScreen.height);
    const covering = await canvasOrigin(page);
    assert.deepEqual([covering.x, covering.y, covering.width, covering.height], [0, 0, kScreen.width, kScreen.height],
      'the canvas covers the screen');
    assert.equal(await page.$eval('#full', (b) => b.textContent), 'Выйти из полноэкранного режима');

    const l = layout();
    const start = await Picture.of(page);
    assert.ok(start.is(at(l, { x: 300, y: 380 }).x, at(l, { x: 300, y: 380 }).y, colours.red), 'the start bar, scaled');
    for (const x of [0, l.left - 1, l.left + l.width, kScreen.width - 1]) {
      assert.ok(start.is(x, kScreen.height >> 1, colours.background), `the form's colour at x ${x}`);
    }

    // A press around the game does nothing; presses on it play a game: left rock, right scissors.
    await page.mouse.click(5, kScreen.height / 2);
    await settled(page);
    assert.deepEqual((await Picture.of(page)).data, start.data, 'a press in the margin does nothing');
    for (const [p, button] of [[kLeftStart, 'left'], [kRock, 'left'], [kScissors, 'right']]) {
      const s = at(l, p);
      await page.mouse.click(s.x, s.y, { button });
    }
    await settled(page);
    assert.equal((await Picture.of(page)).sign(box(l, kSignArea), colours.green), '>', 'rock wins on the left');

    // At rest for two seconds the pointer hides, and the button with it; a move shows both.
    await page.waitForFunction(() => document.querySelector('canvas#form').style.cursor === 'none', { timeout: 5000 });
    assert.equal(await page.$eval('#full', (b) => getComputedStyle(b).visibility), 'hidden');
    await page.mouse.move(640, 300);
    await page.waitForFunction(() => document.querySelector('canvas#form').style.cursor === '', { timeout: 5000 });

    await page.click('#full');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    await waitForCanvasSize(page, kClient.width, kClient.height);
    assert.deepEqual(await canvasOrigin(page), windowed, 'the game is back at its place and size');
    assert.equal(await page.$eval('#full', (b) => b.textContent), 'Во весь экран');
    // Presses reach the design's pixels again: the right player opens and picks, a draw.
    const origin = await canvasOrigin(page);
    for (const [p, button] of [[kRightStart, 'left'], [kPaper, 'left'], [kPaper, 'middle']]) {
      await page.mouse.click(origin.x + p.x, origin.y + p.y, { button });
    }
    await settled(page);
    assert.equal((await Picture.of(page)).sign(kSignArea, colours.green), '=');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // A browser's own Escape leaves full screen before the page sees it; one that reaches the game (as the
  // headless browser's does) ends it, and the page leaves full screen with it.
  test('Escape that reaches the game ends it, and the page leaves full screen', async () => {
    const page = await newPage(site.browser, { ...kScreen, deviceScaleFactor: 1 });
    await page.goto(`${site.server.address}/duelpick.html`);
    await waitForFirstFrame(page);
    await page.click('#full');
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await waitForCanvasSize(page, kScreen.width, kScreen.height);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    assert.equal(await page.$('canvas#form'), null, 'the game has ended');
    assert.equal(await page.$eval('#full', (b) => b.textContent), 'Во весь экран');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
