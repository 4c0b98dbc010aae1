// Game controllers in a browser. Chromium's Gamepad API cannot be driven from a script, so a stand-in for
// navigator.getGamepads is defined before the page's scripts run and a gamepadconnected event is fired,
// as a browser does once a pad's button is pressed. Both games played with two stand-in pads of the
// standard mapping; the page asks for animation frames (its polling of the pads) only while one is
// connected.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Picture, colours, newPage, siteAndBrowser, waitForFirstFrame } from './support.mjs';

// The standard mapping's buttons the games use.
const button = { south: 0, east: 1, west: 2, start: 9, dpadDown: 13, dpadRight: 15 };

// Installed before the page's scripts: no pad at first; requestAnimationFrame counted.
function standIn() {
  const frame = window.requestAnimationFrame.bind(window);
  window.padStandIn = { pads: [], frames: 0 };
  window.requestAnimationFrame = (callback) => {
    window.padStandIn.frames += 1;
    return frame(callback);
  };
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => window.padStandIn.pads.slice() });
}

async function openWithStandIn(browser, address, name) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(standIn);
  await page.goto(`${address}/${name}`);
  await waitForFirstFrame(page);
  return page;
}

// Animation frames the page asked for over `ms` milliseconds of doing nothing.
async function framesOver(page, ms) {
  const before = await page.evaluate(() => window.padStandIn.frames);
  await new Promise((resolve) => setTimeout(resolve, ms));
  return (await page.evaluate(() => window.padStandIn.frames)) - before;
}

async function connect(page, index) {
  await page.evaluate((i) => {
    window.padStandIn.pads[i] = {
      index: i, id: `stand-in pad ${i}`, connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.dispatchEvent(new Event('gamepadconnected'));
  }, index);
}

async function disconnect(page, index) {
  await page.evaluate((i) => {
    window.padStandIn.pads[i] = null;
    window.dispatchEvent(new Event('gamepaddisconnected'));
  }, index);
}

// Two animation frames and a task: one poll of the pads at least, and what it set off has run.
async function frames(page) {
  await page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))));
}

// Presses and releases a button of pad `index`, each held for a poll or more.
async function press(page, index, which) {
  for (const down of [true, false]) {
    await page.evaluate((i, b, d) => {
      Object.assign(window.padStandIn.pads[i].buttons[b], { pressed: d, touched: d, value: d ? 1 : 0 });
    }, index, which, down);
    await frames(page);
  }
}

describe('game controllers in a browser', () => {
  const site = siteAndBrowser();

  test('duelpad: no polling without a pad; a game played with two pads; the polling stops when they leave', async () => {
    const page = await openWithStandIn(site.browser, site.server.address, 'duelpad.html');
    assert.equal(await framesOver(page, 1000), 0, 'animation frames asked for with no pad connected');
    await connect(page, 0);
    await connect(page, 1);
    assert.ok(await framesOver(page, 300) > 0, 'the pads are polled once connected');

    // Left pad's Start opens the game; the left pad's west button (rock), the right pad's east (paper).
    const kSquare = { x: 300, y: 100 };
    const kSignArea = { left: 255, top: 155, right: 365, bottom: 266 };
    const kRightScore = { left: 500, top: 0, right: 617, bottom: 62 };
    const before = await Picture.of(page);
    await press(page, 0, button.start);
    await press(page, 0, button.west);
    await press(page, 1, button.east);
    await page.waitForFunction(({ x, y }) => {
      const d = document.querySelector('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === 0 && d[1] === 0 && d[2] === 255;
    }, { timeout: 15000 }, kSquare);
    const after = await Picture.of(page);
    assert.equal(after.sign(kSignArea, colours.navy), '<', 'paper on the right beats rock on the left');
    assert.notEqual(after.mask(kRightScore, colours.green), before.mask(kRightScore, colours.green),
      'the right score changes');

    await disconnect(page, 0);
    await disconnect(page, 1);
    await frames(page);
    assert.equal(await framesOver(page, 1000), 0, 'animation frames asked for after the pads left');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('duelpick: picks from pads in turn, a pick out of turn ignored, a third pad ignored', async () => {
    const page = await openWithStandIn(site.browser, site.server.address, 'duelpick.html');
    const kSignArea = { left: 290, top: 18, right: 345, bottom: 62 };
    const kLeftScore = { left: 0, top: 0, right: 110, bottom: 62 };
    for (const index of [0, 1, 2]) await connect(page, index);
    const start = await Picture.of(page);

    // The third pad's Start does nothing: the start bar stays.
    await press(page, 2, button.start);
    assert.ok((await Picture.of(page)).is(300, 380, colours.red), 'the start bar after the third pad\'s Start');
    // The left pad opens; the right pad's pick before the opener's is ignored; rock, then scissors.
    await press(page, 0, button.start);
    const opened = await Picture.of(page);
    await press(page, 1, button.east);
    assert.equal((await Picture.of(page)).mask(kSignArea, colours.green), opened.mask(kSignArea, colours.green),
      'the right pad\'s pick out of turn changed the board');
    await press(page, 0, button.west);
    await press(page, 1, button.dpadDown);
    const judged = await Picture.of(page);
    assert.equal(judged.sign(kSignArea, colours.green), '>', 'rock on the left beats scissors on the right');
    assert.notEqual(judged.mask(kLeftScore, colours.green), start.mask(kLeftScore, colours.green), 'left scores');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
