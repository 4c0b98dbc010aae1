// Both games on touch screens: a phone upright and sideways and a tablet, each at density 3. The game
// fitted to the screen and drawn at the density it is shown at; duelpick played by taps; duelpad opened
// by a tap on its title and played with both players' on-screen controls touched at the same moment; the
// controls' names, and that nothing on screen tells which was touched.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Picture, colours, openGame, settled, siteAndBrowser, touch } from './support.mjs';

const devices = [
  { name: 'a phone upright', viewport: { width: 390, height: 844 } },
  { name: 'a phone sideways', viewport: { width: 844, height: 390 } },
  { name: 'a tablet', viewport: { width: 820, height: 1180 } },
].map((d) => ({ ...d, viewport: { ...d.viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true } }));

const games = [
  { page: 'duelpad.html', width: 617, height: 266 },
  { page: 'duelpick.html', width: 601, height: 437 },
];

// Where the game and its room lie, in CSS pixels, and the canvas's pixels.
async function placement(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('canvas#form');
    const room = canvas.parentElement.getBoundingClientRect();
    const r = canvas.getBoundingClientRect();
    const controls = [...document.querySelectorAll('.controls button')].map((b) => {
      const q = b.getBoundingClientRect();
      return { name: b.getAttribute('aria-label'), left: q.left, top: q.top, right: q.right, bottom: q.bottom };
    });
    return {
      canvas: { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height },
      room: { width: room.width, height: room.height },
      pixels: { width: canvas.width, height: canvas.height },
      ratio: devicePixelRatio,
      viewport: { width: innerWidth, height: innerHeight },
      scroll: { width: document.documentElement.scrollWidth },
      controls,
    };
  });
}

// A point of the game, in its own pixels, as a page position.
function at(place, game, x, y) {
  return { x: place.canvas.left + (x + 0.5) * place.canvas.width / game.width,
    y: place.canvas.top + (y + 0.5) * place.canvas.height / game.height };
}

// A box of the game's pixels in the canvas's pixels.
function scaled(box, picture, game) {
  const s = picture.width / game.width;
  return { left: Math.floor(box.left * s), top: Math.floor(box.top * s), right: Math.ceil(box.right * s),
    bottom: Math.ceil(box.bottom * s) };
}

function centre(control) {
  return { x: (control.left + control.right) / 2, y: (control.top + control.bottom) / 2 };
}

describe('both games on touch screens', () => {
  const site = siteAndBrowser();

  for (const device of devices) {
    for (const game of games) {
      test(`${game.page} on ${device.name}: as large as the screen allows, drawn at the density shown`, async () => {
        const page = await openGame(site.browser, site.server.address, game.page, device.viewport);
        const place = await placement(page);
        assert.ok(place.scroll.width <= place.viewport.width, `nothing to scroll sideways: ${place.scroll.width}`);
        assert.ok(place.canvas.left >= 0 && place.canvas.right <= place.viewport.width + 0.01, 'inside the screen');
        assert.ok(place.canvas.top >= 0 && place.canvas.bottom <= place.viewport.height + 0.01, 'inside the screen');
        // The room's width or its height is taken, the other in proportion: short of it only by the
        // density's rounding to whole pixels per inch and the edges' to whole device pixels, which may
        // also take it past a room of a fraction of a device pixel by less than half of one.
        const fit = Math.min(place.room.width / game.width, place.room.height / game.height);
        for (const side of ['width', 'height']) {
          const ideal = game[side] * fit;
          const slack = game[side] / (96 * place.ratio) + 1 / place.ratio;
          const over = Math.min(0.5, Math.ceil(ideal * place.ratio) - ideal * place.ratio) / place.ratio;
          assert.ok(place.canvas[side] <= ideal + over + 0.01 && place.canvas[side] >= ideal - slack,
            `${side} ${place.canvas[side]}, ideally ${ideal}`);
        }
        // One pixel of the canvas for each pixel of the screen.
        assert.equal(place.pixels.width, Math.round(place.canvas.width * place.ratio));
        assert.equal(place.pixels.height, Math.round(place.canvas.height * place.ratio));
        assert.ok(place.pixels.width > game.width, 'drawn at more than the designed pixels');
        if (game.page === 'duelpad.html') {
          assert.equal(place.controls.length, 6);
          for (const c of place.controls) {
            assert.ok(c.right - c.left >= 48 && c.bottom - c.top >= 48, `${c.name}: at least 48 CSS pixels`);
            assert.ok(c.left >= 0 && c.right <= place.viewport.width && c.bottom <= place.viewport.height,
              `${c.name} on the screen`);
          }
          const left = place.controls.filter((c) => c.name.startsWith('Left'));
          const right = place.controls.filter((c) => c.name.startsWith('Right'));
          if (place.viewport.height > place.viewport.width) {
            // Upright: under the game, each player's at their side.
            for (const c of place.controls) assert.ok(c.top >= place.canvas.bottom, `${c.name} under the game`);
            assert.ok(Math.max(...left.map((c) => c.right)) <= Math.min(...right.map((c) => c.left)));
          } else {
            for (const c of left) assert.ok(c.right <= place.canvas.left, `${c.name} left of the game`);
            for (const c of right) assert.ok(c.left >= place.canvas.right, `${c.name} right of the game`);
          }
        }
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }

  test('turned from upright to sideways, the game follows and is drawn again at its new density', async () => {
    const game = games[1];
    const page = await openGame(site.browser, site.server.address, game.page, devices[0].viewport);
    const upright = await placement(page);
    await page.setViewport(devices[1].viewport);
    await page.waitForFunction((w) => document.querySelector('canvas#form').width !== w, { timeout: 15000 },
      upright.pixels.width);
    await settled(page);
    const sideways = await placement(page);
    assert.equal(sideways.pixels.width, Math.round(sideways.canvas.width * sideways.ratio));
    assert.ok(sideways.canvas.bottom <= sideways.viewport.height + 0.01);
    const picture = await Picture.of(page);
    const s = picture.width / game.width;
    assert.ok(picture.is(Math.floor(300 * s), Math.floor(380 * s), colours.red), 'the start bar drawn again');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('duelpick played by taps on a phone held sideways', async () => {
    const game = games[1];
    const page = await openGame(site.browser, site.server.address, game.page, devices[1].viewport);
    const place = await placement(page);
    const tap = async (x, y) => {
      await touch(page, [at(place, game, x, y)]);
      await settled(page);
    };
    const start = await Picture.of(page);
    // The left player opens; rock against scissors: the left player wins.
    await tap(195, 390);
    await tap(135, 300);
    await tap(500, 250);
    const first = await Picture.of(page);
    assert.equal(first.sign(scaled({ left: 290, top: 18, right: 345, bottom: 62 }, first, game), colours.green), '>');
    const leftScore = scaled({ left: 0, top: 0, right: 110, bottom: 62 }, first, game);
    assert.notEqual(first.mask(leftScore, colours.green), start.mask(leftScore, colours.green), 'left scores');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('duelpad on a phone upright: a tap on the title opens, both players touch at once', async () => {
    const game = games[0];
    const page = await openGame(site.browser, site.server.address, game.page, devices[0].viewport);
    const place = await placement(page);
    const control = (name) => centre(place.controls.find((c) => c.name === name));
    const square = async () => {
      const p = await Picture.of(page);
      const s = p.width / game.width;
      return p.at(Math.floor(300 * s), Math.floor(100 * s));
    };
    const before = await Picture.of(page);
    // Nothing counts before a game opens.
    await touch(page, [control('Левый игрок: бумага')]);
    await touch(page, [at(place, game, 300, 20)]);
    await settled(page);
    assert.deepEqual(await square(), colours.green, 'the tap on the title opened a game');
    // Left rock and right scissors at the same moment; later touches of a side do not count.
    await touch(page, [control('Левый игрок: камень'), control('Правый игрок: ножницы')]);
    await touch(page, [control('Левый игрок: бумага'), control('Правый игрок: камень')]);
    await page.waitForFunction((w) => {
      const canvas = document.querySelector('canvas#form');
      const s = canvas.width / w;
      const d = canvas.getContext('2d').getImageData(Math.floor(300 * s), Math.floor(100 * s), 1, 1).data;
      return d[0] === 0 && d[1] === 0 && d[2] === 255;
    }, { timeout: 15000 }, game.width);
    const after = await Picture.of(page);
    assert.equal(after.sign(scaled({ left: 255, top: 155, right: 365, bottom: 266 }, after, game), colours.navy), '>');
    const leftScore = scaled({ left: 0, top: 0, right: 110, bottom: 62 }, after, game);
    const rightScore = scaled({ left: 500, top: 0, right: 617, bottom: 62 }, after, game);
    assert.notEqual(after.mask(leftScore, colours.green), before.mask(leftScore, colours.green), 'left scores');
    assert.equal(after.mask(rightScore, colours.green), before.mask(rightScore, colours.green));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("duelpad's controls: buttons named by player and choice that give nothing away", async () => {
    const page = await openGame(site.browser, site.server.address, 'duelpad.html', devices[1].viewport);
    const controls = () => page.$$eval('.controls button', (buttons) => buttons.map((b) => {
      const style = getComputedStyle(b);
      return { tag: b.tagName, name: b.getAttribute('aria-label'),
        look: [style.backgroundColor, style.color, style.borderColor, style.outlineStyle, style.boxShadow].join() };
    }));
    const names = (await controls()).map((c) => `${c.tag} ${c.name}`);
    // Named in the page's language, Russian in the tests' browser.
    assert.deepEqual(names, ['камень', 'ножницы', 'бумага'].map((c) => `BUTTON Левый игрок: ${c}`)
      .concat(['камень', 'ножницы', 'бумага'].map((c) => `BUTTON Правый игрок: ${c}`)));
    const place = await placement(page);
    await touch(page, [centre(place.controls[0])]);
    await settled(page);
    const looks = (await controls()).map((c) => c.look);
    assert.equal(new Set(looks).size, 1, `every button looks the same after a touch: ${looks.join(' | ')}`);
    assert.equal(await page.evaluate(() => document.activeElement.closest('.controls')), null, 'no focus kept');
    // From the keyboard: Enter on a focused button works the button, sending its key, and is not the
    // game's (which would open a game).
    await page.evaluate(() => {
      window.keysSeen = [];
      document.addEventListener('keydown', (e) => window.keysSeen.push(e.code), { capture: true });
    });
    await page.focus('[aria-label="Правый игрок: бумага"]');
    await page.keyboard.press('Enter');
    await settled(page);
    assert.deepEqual(await page.evaluate(() => window.keysSeen), ['Enter', 'Numpad3']);
    const picture = await Picture.of(page);
    const s = picture.width / 617;
    assert.ok(picture.is(Math.floor(300 * s), Math.floor(100 * s), colours.blue), 'no game opened');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('with a mouse the controls are hidden, and the page says how to show them', async () => {
    const page = await openGame(site.browser, site.server.address, 'duelpad.html', { width: 1000, height: 700 });
    const shown = () => page.$$eval('.controls', (groups) => groups.map((g) => getComputedStyle(g).display !== 'none'));
    assert.deepEqual(await shown(), [false, false]);
    assert.match(await page.$eval('#controls-note', (p) => p.textContent), /Показать экранные кнопки/);
    await page.click('#show-controls');
    assert.deepEqual(await shown(), [true, true]);
    await page.close();
  });
});
