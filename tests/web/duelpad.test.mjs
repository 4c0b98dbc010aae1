// The keyboard edition in a browser: whole games played with real key events, the countdown's colour
// steps read from the canvas at their times, the reveal and the scores; Escape and starting again.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Picture, colours, launch, openGame, pressKey, serve, siteDir } from './support.mjs';

const kSquareCentre = { x: 300, y: 100 };
const kLeftScore = { left: 0, top: 0, right: 110, bottom: 62 };
const kRightScore = { left: 500, top: 0, right: 617, bottom: 62 };
// One box per side around the words (x 40 and 380) and the "not moved" mark (x 30 and 370), at y 100.
const kLeftText = { left: 25, top: 90, right: 245, bottom: 165 };
const kRightText = { left: 365, top: 90, right: 585, bottom: 165 };
const kSignArea = { left: 255, top: 155, right: 365, bottom: 266 };
// What a side's text box shows: '' nothing, 'mark' the "not moved" mark, 'word' a choice's word. The
// mark's first letter starts a few pixels right of its origin (x 30 or 370); the words start 10 pixels
// further right or more (rock and paper carry leading spaces).
function sideText(picture, box, markX) {
  const e = picture.extent(box, colours.navy);
  if (!e || picture.count(box, colours.navy) < 20) return '';
  return e.left - markX < 8 ? 'mark' : 'word';
}

// Starts recording, in the page, each colour the square takes and when (ms after Enter went down).
async function recordSquare(page) {
  await page.evaluate(({ x, y }) => {
    const context = document.querySelector('canvas').getContext('2d');
    window.squareSteps = [];
    let last = '';
    window.enterAt = null;
    document.addEventListener('keydown', (e) => {
      if (e.code === 'Enter' && window.enterAt === null) window.enterAt = performance.now();
    }, { capture: true });
    clearInterval(window.squareSampler);
    window.squareSampler = setInterval(() => {
      const d = context.getImageData(x, y, 1, 1).data;
      const colour = `${d[0]},${d[1]},${d[2]}`;
      if (colour === last) return;
      last = colour;
      window.squareSteps.push({ colour, at: performance.now() });
    }, 1);
  }, kSquareCentre);
}

// The steps recorded since Enter, as [colour, ms after Enter].
async function squareSteps(page) {
  return page.evaluate(() => window.squareSteps.filter((s) => s.at >= window.enterAt)
    .map((s) => [s.colour, Math.round(s.at - window.enterAt)]));
}

const name = (c) => `${c.r},${c.g},${c.b}`;

// Plays one game: Enter, then the keys (each a function pressing one), then waits for the reveal.
// Returns the pictures before and after, and the square's steps.
async function playGame(page, presses) {
  const before = await Picture.of(page);
  await recordSquare(page);
  await page.keyboard.press('Enter');
  for (const press of presses) await press();
  await page.waitForFunction((blue) => window.squareSteps.some((s) => s.colour === blue && s.at > window.enterAt),
    { timeout: 15000 }, name(colours.blue));
  const after = await Picture.of(page);
  return { before, after, steps: await squareSteps(page) };
}

describe('duelpad in a browser', () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await serve(siteDir);
    browser = await launch();
    page = await openGame(browser, server.address, 'duelpad.html');
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('the page shows the window as designed', async () => {
    const canvas = await page.$eval('canvas', (c) => ({ css: [c.style.width, c.style.height],
      box: [c.getBoundingClientRect().width, c.getBoundingClientRect().height] }));
    assert.deepEqual(canvas.box, [617, 266], 'the canvas is the client size in CSS pixels');
    assert.equal(await page.evaluate(() => document.title), 'КАМЕНЬ-НОЖНИЦЫ-БУМАГА');
    // The icon follows the first frame.
    await page.waitForFunction(() => document.querySelector('link[rel="icon"]').href.startsWith('data:image/png;'));
    const picture = await Picture.of(page);
    assert.ok(picture.is(kSquareCentre.x, kSquareCentre.y, colours.blue), 'the square is blue');
    assert.ok(picture.is(5, 180, colours.background), 'the background is the face colour');
    assert.ok(picture.count({ left: 200, top: 0, right: 420, bottom: 45 }, colours.black) > 100, 'the title');
    assert.ok(picture.count({ left: 0, top: 215, right: 617, bottom: 266 }, colours.black) > 100, 'the legend');
    // Both scores read "0": the same digit in green.
    assert.equal(picture.mask(kLeftScore, colours.green), picture.mask(kRightScore, colours.green));
    assert.ok(picture.count(kLeftScore, colours.green) > 50);
    assert.deepEqual(page.errors, []);
  });

  test('the start page offers both games with how to play them', async () => {
    const index = await browser.newPage();
    await index.goto(`${server.address}/`);
    // The games' links; each game's link to play with someone elsewhere is netplay.test.mjs's.
    const links = await index.$$eval('a:not(.net)', (as) => as.map((a) => a.getAttribute('href')));
    assert.deepEqual(links, ['duelpad.html', 'duelpick.html']);
    const text = await index.evaluate(() => document.body.innerText);
    // In Russian, the language the tests' browser asks for, every text marked as Russian.
    assert.match(text, /Нажмите Enter \(или щёлкните заголовок\), чтобы начать партию/);
    assert.match(text, /Щёлкните поле \* на своей стороне полосы, чтобы начать партию/);
    assert.deepEqual(await index.evaluate(() => [document.documentElement.lang, document.title,
      ...[...document.querySelectorAll('[data-text]:not(meta)')].map((e) => e.lang)]),
    ['ru', 'duelpad и duelpick', ...Array(9).fill('ru')]);
    await index.close();
  });

  test('without Tahoma a face of the system stands in for it and keeps every character in its place', async () => {
    // The key legend's six characters, as runs of black columns: where each lies.
    const legendCharacters = (picture) => {
      const runs = [];
      for (let x = 0; x < picture.width; ++x) {
        const inked = picture.count({ left: x, top: 215, right: x + 1, bottom: 266 }, colours.black) > 0;
        if (inked && (runs.length === 0 || runs.at(-1).right < x)) runs.push({ left: x, right: x + 1 });
        else if (inked) runs.at(-1).right = x + 1;
      }
      return runs.map((r) => (r.left + r.right) / 2);
    };
    const withTahoma = legendCharacters(await Picture.of(page));
    server.overrides['/tahoma.ttf'] = null;
    try {
      const bare = await openGame(browser, server.address, 'duelpad.html');
      const picture = await Picture.of(bare);
      const standIn = legendCharacters(picture);
      assert.equal(withTahoma.length, 6);
      assert.equal(standIn.length, 6, `the legend's characters: ${standIn}`);
      standIn.forEach((x, i) => assert.ok(Math.abs(x - withTahoma[i]) <= 3, `character ${i} at ${x}, ${withTahoma[i]} with Tahoma`));
      assert.ok(picture.count({ left: 200, top: 0, right: 420, bottom: 45 }, colours.black) > 100, 'the title');
      assert.ok(picture.count(kLeftScore, colours.green) > 50, 'the left score');
      assert.deepEqual(bare.errors, []);
      await bare.close();
    } finally {
      delete server.overrides['/tahoma.ttf'];
    }
  });

  test('a whole game: Enter, the colour steps at their times, one key a side, the reveal and the score', async () => {
    // Left rock (Z), right paper (keypad 3 with Num Lock on): paper wins, the right player scores.
    const game = await playGame(page, [
      () => page.keyboard.press('KeyZ'),
      () => page.keyboard.press('Numpad3'),
      // Later keys of a side do not count.
      () => page.keyboard.press('KeyC'),
      () => page.keyboard.press('Numpad1'),
    ]);
    const colourSteps = game.steps.map(([colour]) => colour);
    assert.deepEqual(colourSteps, [colours.green, colours.yellow, colours.red, colours.blue].map(name));
    const ideal = [0, 2300, 4600, 6900];
    game.steps.forEach(([colour, at], i) => {
      // Sampled every few milliseconds; never early, and late only by the page's own delays.
      assert.ok(at >= ideal[i] - 5 && at <= ideal[i] + 300, `${colour} at ${at} ms, ideal ${ideal[i]} ms`);
    });
    assert.equal(sideText(game.after, kLeftText, 30), 'word');
    assert.equal(sideText(game.after, kRightText, 370), 'word');
    assert.equal(game.after.sign(kSignArea, colours.navy), '<');
    assert.equal(game.after.mask(kLeftScore, colours.green), game.before.mask(kLeftScore, colours.green),
      'the left score stays');
    assert.notEqual(game.after.mask(kRightScore, colours.green), game.before.mask(kRightScore, colours.green),
      'the right score changes');
  });

  test('a side that did not move is marked and the game is not judged', async () => {
    const game = await playGame(page, [() => page.keyboard.press('KeyX')]);
    assert.equal(sideText(game.after, kRightText, 370), 'mark');
    assert.equal(sideText(game.after, kLeftText, 30), '', 'the left word was wiped by the opening');
    assert.equal(game.after.sign(kSignArea, colours.navy), '');
    assert.equal(game.after.mask(kLeftScore, colours.green), game.before.mask(kLeftScore, colours.green));
    assert.equal(game.after.mask(kRightScore, colours.green), game.before.mask(kRightScore, colours.green));
  });

  test('keys count by their place: the keypad with Num Lock off, a Russian layout', async () => {
    // Left paper from the C key typing "с", right rock from keypad 1 typing End: paper wins on the left.
    const game = await playGame(page, [
      () => pressKey(page, 'KeyC', 'с', 67),
      () => pressKey(page, 'Numpad1', 'End', 35),
    ]);
    assert.equal(sideText(game.after, kLeftText, 30), 'word');
    assert.equal(sideText(game.after, kRightText, 370), 'word');
    assert.equal(game.after.sign(kSignArea, colours.navy), '>');
    assert.notEqual(game.after.mask(kLeftScore, colours.green), game.before.mask(kLeftScore, colours.green),
      'the left score changes');
    assert.deepEqual(page.errors, []);
  });

  test('Escape ends the game during a countdown; the page offers to start it again', async () => {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('canvas'), null, 'the canvas is gone');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
    await page.click('#ended button');
    await page.waitForFunction(() => {
      const canvas = document.querySelector('canvas');
      if (!canvas || canvas.style.visibility === 'hidden') return false;
      const d = canvas.getContext('2d').getImageData(300, 100, 1, 1).data;
      return d[2] === 255 && d[0] === 0;
    }, { timeout: 15000 });
    const picture = await Picture.of(page);
    assert.equal(picture.mask(kLeftScore, colours.green), picture.mask(kRightScore, colours.green),
      'a fresh game: both scores 0 again');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
    // The new game plays.
    await page.keyboard.press('Enter');
    assert.ok((await Picture.of(page)).is(kSquareCentre.x, kSquareCentre.y, colours.green));
    assert.deepEqual(page.errors, []);
  });
});
