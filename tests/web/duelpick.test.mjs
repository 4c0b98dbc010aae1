// The mouse edition in a browser: whole games opened from each side and played with real presses, the
// sign and the scores read from the canvas; key.bmp missing or damaged, with the error box's text and
// OK; Escape.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Picture, canvasOrigin, click, colours, openGame, siteAndBrowser } from './support.mjs';

// Points inside the click areas, in client pixels.
const kLeftStart = { x: 195, y: 390 };
const kRightStart = { x: 435, y: 390 };
const kRock = { x: 135, y: 300 };
const kPaper = { x: 310, y: 150 };
const kScissors = { x: 500, y: 250 };
// The result sign at (295, 20), 26 points; the scores at y 5, 36 points; the words at y 30, 20 points.
const kSignArea = { left: 290, top: 18, right: 345, bottom: 62 };
const kLeftScore = { left: 0, top: 0, right: 110, bottom: 62 };
const kRightScore = { left: 500, top: 0, right: 601, bottom: 62 };
const kLeftWord = { left: 75, top: 28, right: 285, bottom: 62 };
const kRightWord = { left: 385, top: 28, right: 500, bottom: 62 };

// The error box: its title and text as the page names and describes it; OK is centred 11 pixels above
// its client area's bottom edge, 75 × 23 pixels.
async function errorBox(page) {
  await page.waitForSelector('[role="alertdialog"]', { timeout: 15000 });
  return page.$eval('[role="alertdialog"]', (box) => ({
    title: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
    text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
  }));
}

async function clickOk(page) {
  const ok = await page.$eval('[role="alertdialog"] canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.bottom - 11 - 23 / 2 };
  });
  await page.mouse.click(ok.x, ok.y);
}

async function gameShown(page) {
  await page.waitForFunction(() => {
    const canvas = document.querySelector('canvas#form');
    return canvas && canvas.style.visibility !== 'hidden' && performance.getEntriesByName('forms-first-frame').length;
  }, { timeout: 15000 });
}

describe('duelpick in a browser', () => {
  const site = siteAndBrowser();

  test('whole games opened from each side: picks, sign, words and scores', async () => {
    const page = await openGame(site.browser, site.server.address, 'duelpick.html');
    const origin = await canvasOrigin(page);
    assert.deepEqual([origin.width, origin.height], [601, 437], 'the canvas is the client size in CSS pixels');
    assert.equal(await page.evaluate(() => document.title), 'КАМЕНЬ НОЖНИЦЫ БУМАГА');
    const start = await Picture.of(page);
    assert.ok(start.is(300, 380, colours.red), 'the start bar is red');
    assert.equal(start.mask(kLeftScore, colours.green), start.mask(kRightScore, colours.green), 'both scores 0');

    // The left player opens; left rock, then right scissors: rock wins on the left.
    await click(page, kLeftStart.x, kLeftStart.y);
    await click(page, kRock.x, kRock.y);
    await click(page, kScissors.x, kScissors.y, { button: 'right' });
    const first = await Picture.of(page);
    assert.equal(first.sign(kSignArea, colours.green), '>');
    assert.ok(first.count(kLeftWord, colours.black) > 20, 'the left word');
    assert.ok(first.count(kRightWord, colours.black) > 20, 'the right word');
    assert.notEqual(first.mask(kLeftScore, colours.green), start.mask(kLeftScore, colours.green), 'left scores');
    assert.equal(first.mask(kRightScore, colours.green), start.mask(kRightScore, colours.green));

    // The right player opens and picks first: paper; the left player's paper makes a draw.
    await click(page, kRightStart.x, kRightStart.y);
    const opened = await Picture.of(page);
    assert.equal(opened.sign(kSignArea, colours.green), '', 'the board drawing covers the sign');
    await click(page, kPaper.x, kPaper.y);
    await click(page, kPaper.x, kPaper.y, { button: 'middle' });
    const second = await Picture.of(page);
    assert.equal(second.sign(kSignArea, colours.green), '=');
    assert.equal(second.mask(kLeftScore, colours.green), first.mask(kLeftScore, colours.green));
    assert.equal(second.mask(kRightScore, colours.green), first.mask(kRightScore, colours.green));

    // Escape ends the game; the page offers to start it again.
    await page.keyboard.press('Escape');
    assert.equal(await page.$('canvas'), null);
    await page.click('#ended button');
    await gameShown(page);
    await page.waitForFunction(() => document.querySelector('canvas').getContext('2d')
      .getImageData(300, 380, 1, 1).data[0] === 255, { timeout: 15000 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('on a screen of twice the density: the board in twice the pixels, presses where they are shown', async () => {
    const page = await site.browser.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error));
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 2 });
    await page.goto(`${site.server.address}/duelpick.html`);
    await gameShown(page);
    const origin = await canvasOrigin(page);
    assert.deepEqual([origin.width, origin.height], [601, 437], 'the same CSS size');
    assert.deepEqual([origin.pixelWidth, origin.pixelHeight], [1202, 874], 'twice the pixels');
    // A game in CSS pixels: the left player opens, rock against scissors.
    await click(page, kLeftStart.x, kLeftStart.y);
    await click(page, kRock.x, kRock.y);
    await click(page, kScissors.x, kScissors.y);
    const doubled = (box) => ({ left: 2 * box.left, top: 2 * box.top, right: 2 * box.right, bottom: 2 * box.bottom });
    assert.equal((await Picture.of(page)).sign(doubled(kSignArea), colours.green), '>');
    // Back to one pixel per CSS pixel (the page zoomed out, or moved to another screen): drawn again.
    await page.setViewport({ width: 900, height: 600, deviceScaleFactor: 1 });
    await page.waitForFunction(() => document.querySelector('canvas#form').width === 601, { timeout: 15000 });
    const board = await Picture.of(page);
    assert.ok(board.is(300, 380, colours.red), 'the start bar drawn again');
    assert.ok(board.count(kLeftWord, colours.black) > 20, 'the words of the last game');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  const failures = [
    { file: null, text: (address) => `Cannot open file "${address}/key.bmp". Not Found.` },
    { file: Buffer.from('PK\x03\x04 not a bitmap at all'), text: () => 'Bitmap image is not valid.' },
    { file: Buffer.from('BM\x10\x00\x00'), text: () => 'Stream read error.' },
  ];
  for (const [i, failure] of failures.entries()) {
    test(`key.bmp ${['missing', 'not a bitmap', 'cut short'][i]}: the error box, then the board without a picture`,
      async () => {
        site.server.overrides['/key.bmp'] = failure.file;
        const page = await site.browser.newPage();
        page.errors = [];
        page.on('pageerror', (error) => page.errors.push(error));
        try {
          await page.goto(`${site.server.address}/duelpick.html`);
          const box = await errorBox(page);
          assert.equal(box.title, 'duelpick');
          assert.equal(box.text, failure.text(site.server.address));
          // The box comes before the window.
          assert.equal(await page.$eval('canvas#form', (c) => c.style.visibility), 'hidden');
          if (i === 0) await clickOk(page);
          else await page.keyboard.press('Enter');
          await gameShown(page);
          assert.equal(await page.$('[role="alertdialog"]'), null, 'the box is gone');
          const board = await Picture.of(page);
          // No picture, and in this first drawing the start bar takes the face colour with black texts.
          assert.ok(board.is(100, 300, colours.background), 'no picture');
          assert.ok(board.is(300, 400, colours.background), 'the bar in the face colour');
          assert.ok(board.is(172, 390, colours.black), 'the bar outline');
          assert.ok(board.count({ left: 220, top: 372, right: 410, bottom: 408 }, colours.black) > 50, 'GAME');
          assert.deepEqual(page.errors, []);
        } finally {
          delete site.server.overrides['/key.bmp'];
          await page.close();
        }
      });
  }
});
