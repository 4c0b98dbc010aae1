// A desktop program and a browser page playing one room through duelserver on 127.0.0.1: the native
// duelpad, on a private X display (Xvfb), creates the room and prints its link; a Chromium page opens the
// link and joins. The page opens each game, the desktop player chooses with a key through XTest (xdotool)
// and the page's player with a key of its own; after the countdown both screens show the same result: the
// desktop window's pixels (xwd) against the page's canvas, its sign read and its scores and labels
// matched to the page's.
import assert from 'node:assert/strict';
import { execFile, spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { freePort, kPadSign, press, startServer, waitForSign } from './duelserver.mjs';
import { Picture, colours, launch, waitForFirstFrame } from './support.mjs';

const run = promisify(execFile);

// The native duelpad: DUEL_DESKTOP_DUELPAD, else the one scripts/test-web.sh builds next to duelserver.
const desktopProgram = process.env.DUEL_DESKTOP_DUELPAD ||
  new URL('../../build/server-build/duelpad/duelpad', import.meta.url).pathname;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves with what `wanted` gives once it gives something (tried every 100 ms), failing with `what`
// after `ms`.
async function waitFor(wanted, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await wanted();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} (waited ${ms / 1000} s)`);
    await sleep(100);
  }
}

// A private X server; -displayfd makes it pick a free display number and write it once it accepts
// connections.
async function startDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let written = '';
  server.stdio[3].on('data', (chunk) => { written += chunk; });
  const spawned = new Promise((resolve) => server.on('error', (error) => resolve(`Xvfb: ${error.message}`)));
  try {
    const number = await Promise.race([spawned, waitFor(() => /\d+\n/.exec(written)?.[0].trim(), 10000,
      'Xvfb did not start')]);
    if (!/^\d+$/.test(number)) throw new Error(number);
    return { server, display: `:${number}` };
  } catch (error) {
    server.kill();
    throw error;
  }
}

// The desktop window's pixels as a Picture (RGBA, as the page's): xwd's dump, a header of big-endian
// 32-bit fields, the colour map, then the rows of 32-bit pixels.
async function windowPicture(display, window) {
  const { stdout } = await run('xwd', ['-silent', '-id', window], { env: { ...process.env, DISPLAY: display },
    encoding: 'buffer', timeout: 10000, maxBuffer: 64 << 20 });
  const field = (index) => stdout.readUInt32BE(4 * index);
  const [headerSize, width, height, byteOrder, bitsPerPixel, bytesPerLine, colours] =
    [0, 4, 5, 7, 11, 12, 19].map(field);
  assert.equal(bitsPerPixel, 32, 'xwd gives 32-bit pixels');
  const start = headerSize + 12 * colours;
  const data = Buffer.alloc(4 * width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = start + y * bytesPerLine + 4 * x;
      const pixel = byteOrder === 0 ? stdout.readUInt32LE(at) : stdout.readUInt32BE(at);
      data.writeUInt32BE(((pixel & 0xffffff) << 8 | 0xff) >>> 0, 4 * (y * width + x));
    }
  }
  return new Picture(width, height, data);
}

// The texts each screen draws of a game: the scores and the choices' labels, each in its box and colour.
const kTexts = [
  { box: { left: 0, top: 0, right: 120, bottom: 75 }, colour: colours.green },       // the left score
  { box: { left: 500, top: 0, right: 640, bottom: 75 }, colour: colours.green },     // the right score
  { box: { left: 0, top: 90, right: 250, bottom: 160 }, colour: colours.navy },      // the left choice
  { box: { left: 350, top: 90, right: 640, bottom: 160 }, colour: colours.navy },    // the right choice
  kPadSign,
];

// The pixels of `box` nearer `colour` than the background, as "x,y" from their extent's corner, with
// the extent's size. The desktop draws its texts with FreeType, the page with the browser's rasterizer:
// the same text in the same face comes out alike, not the same pixel for pixel.
function ink(picture, box, colour) {
  const near = (c, to) => (c.r - to.r) ** 2 + (c.g - to.g) ** 2 + (c.b - to.b) ** 2;
  const points = [];
  for (let y = box.top; y < Math.min(box.bottom, picture.height); ++y) {
    for (let x = box.left; x < Math.min(box.right, picture.width); ++x) {
      const c = picture.at(x, y);
      if (near(c, colour) < near(c, colours.background)) points.push([x, y]);
    }
  }
  const left = Math.min(...points.map(([x]) => x));
  const top = Math.min(...points.map(([, y]) => y));
  return {
    width: Math.max(...points.map(([x]) => x)) + 1 - left,
    height: Math.max(...points.map(([, y]) => y)) + 1 - top,
    points: new Set(points.map(([x, y]) => `${x - left},${y - top}`)),
  };
}

// The same text: extents within 4 pixels of each other, and the inks overlapping by more than half
// (intersection over union, the best of shifts up to 2 pixels). Texts of the game that differ overlap
// by a quarter at most; one text from the two rasterizers by 0.7 and more.
function sameInk(a, b) {
  if (a.points.size === 0 || b.points.size === 0) return a.points.size === b.points.size;
  if (Math.abs(a.width - b.width) > 4 || Math.abs(a.height - b.height) > 4) return false;
  let best = 0;
  for (let dx = -2; dx <= 2; ++dx) {
    for (let dy = -2; dy <= 2; ++dy) {
      let common = 0;
      for (const point of a.points) {
        const [x, y] = point.split(',').map(Number);
        common += b.points.has(`${x + dx},${y + dy}`);
      }
      best = Math.max(best, common / (a.points.size + b.points.size - common));
    }
  }
  return best > 0.5;
}

describe('a desktop program and a page playing through duelserver', () => {
  let display;
  let server;
  let desktop;
  let browser;
  let port;
  const xdotool = (...args) => run('xdotool', args, { env: { ...process.env, DISPLAY: display.display },
    timeout: 10000 });

  before(async () => {
    for (const tool of ['Xvfb', 'xdotool', 'xwd']) {
      if (spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0) {
        throw new Error(`${tool} not found (scripts/setup.sh web-test installs it)`);
      }
    }
    if (!existsSync(desktopProgram)) {
      throw new Error(`the native duelpad not found at ${desktopProgram} (build the target duelpad, or set DUEL_DESKTOP_DUELPAD)`);
    }
    port = await freePort();
    server = await startServer(port);
    display = await startDisplay();
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    // The desktop program ends before its display does (within 5 s, else it is killed).
    if (desktop && desktop.exitCode === null && desktop.signalCode === null) {
      const ended = new Promise((resolve) => desktop.on('exit', resolve));
      desktop.kill();
      await Promise.race([ended, sleep(5000)]);
      desktop.kill('SIGKILL');
    }
    server?.kill();
    display?.server.kill();
  });

  test('duelpad: the desktop creates, the page joins, and both show the same games', async () => {
    desktop = spawn(desktopProgram, ['--create', `http://127.0.0.1:${port}`], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { ...process.env, DISPLAY: display.display, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy',
        WAYLAND_DISPLAY: '', LC_ALL: 'C', LANGUAGE: '' },
    });
    let printed = '';
    desktop.stdout.on('data', (chunk) => { printed += chunk; });
    const link = await waitFor(() => {
      if (desktop.exitCode !== null) throw new Error(`the desktop duelpad ended (exit code ${desktop.exitCode})`);
      return /^(http:\/\/\S+#room=[a-z2-7]{26})$/m.exec(printed)?.[1];
    }, 15000, 'the desktop duelpad printed no link');
    assert.equal(new URL(link).host, `127.0.0.1:${port}`);
    const window = await waitFor(async () => (await xdotool('search', '--onlyvisible', '--pid', String(desktop.pid))
      .catch(() => ({ stdout: '' }))).stdout.trim().split('\n')[0], 10000, 'the desktop duelpad showed no window');
    const caption = async () => (await xdotool('getwindowname', window)).stdout.trim();
    const waiting = await caption();

    const page = await browser.newPage({ type: 'window' });
    await page.goto(link);
    await waitForFirstFrame(page);
    // The desktop's caption changes once the other player has come.
    await waitFor(async () => (await caption()) !== waiting, 15000, 'the desktop never saw the page join');
    await xdotool('windowfocus', '--sync', window);

    // [the desktop's key (its own side's, the left), the page's key (its side's, the right), the sign].
    const games = [['z', 'X', '>'], ['x', 'Z', '<'], ['c', 'C', '=']];
    for (const [mine, theirs, sign] of games) {
      await press(page, 'Enter');
      await sleep(600);
      await xdotool('key', mine);
      await press(page, theirs);
      await waitForSign(page, kPadSign, sign);
      // The window shows what the page shows (within 5 s): its own sign, and each text in its place.
      await waitFor(async () => {
        const [mirror, original] = await Promise.all([windowPicture(display.display, window), Picture.of(page)]);
        assert.deepEqual([mirror.width, mirror.height], [original.width, original.height], 'the screens\' sizes');
        return mirror.sign(kPadSign.box, kPadSign.colour) === sign &&
          kTexts.every(({ box, colour }) => sameInk(ink(mirror, box, colour), ink(original, box, colour)));
      }, 5000, `after the game ending ${sign}, the desktop window does not show what the page shows`);
    }
    await page.close();
  });
});
