// What the browser tests share: a static server on 127.0.0.1 for the site, headless Chromium through
// puppeteer-core, and reading the game's canvas back as pictures.
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

// The site put together by the build (scripts/test-web.sh passes it); the browser to drive.
export const siteDir = process.env.DUEL_WEB_SITE || fileURLToPath(new URL('../../build/web', import.meta.url));
export const chromiumPath = process.env.DUEL_CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.bmp': 'image/bmp',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 at a free port. `overrides` (also the server's `overrides`, which can be
// changed between page loads) maps a path ("/key.bmp") to the bytes to send instead of the file, to null
// for a 404, or to a fault below, which answers for the file; the server's `delays` maps a path to the
// milliseconds its answer waits. Nothing is cached, so every page load reads afresh, unless `cache` is set
// (the benchmark's repeat visits), when the browser may keep every answer for an hour. The site's service
// worker, which would keep the files and so hide the overrides, is served only when `worker` is set. The
// server's `requests` lists the paths asked for, in order, each with the time it was asked for ({ path, at }).
export async function serve(root, overrides = {}, { worker = false, cache = false } = {}) {
  const delays = {};
  const requests = [];
  if (!worker) overrides['/sw.js'] = null;
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    requests.push({ path: name, at: Date.now() });
    const headers = { 'Cache-Control': cache ? 'max-age=3600' : 'no-store' };
    if (delays[name]) await new Promise((resolve) => setTimeout(resolve, delays[name]));
    let body;
    let fault = null;
    if (Object.hasOwn(overrides, name) && typeof overrides[name] !== 'function') {
      body = overrides[name];
    } else if (!name.includes('..')) {
      body = await readFile(path.join(root, name)).catch(() => null);
      if (Object.hasOwn(overrides, name)) fault = overrides[name];
    }
    if (body === null || body === undefined) {
      response.writeHead(404, headers);
      response.end();
      return;
    }
    headers['Content-Type'] = types[path.extname(name)] || 'application/octet-stream';
    if (fault) return fault(response, headers, body);
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${server.address().port}`;
  return {
    address, overrides, delays, requests,
    // Ends the server and every connection it holds: the site is then out of reach, as off line.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Faults the server can answer a file with.
export const faults = {
  // Sends the first `bytes` of the file, with the whole file's length, then holds the answer open; 0
  // holds it before any byte of the body.
  hold: (bytes = 0) => (response, headers, body) => {
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    if (bytes > 0) response.write(body.subarray(0, bytes));
  },
  // Sends the first `bytes` with the whole file's length, then closes the connection.
  cut: (bytes) => (response, headers, body) => {
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    response.write(body.subarray(0, bytes), () => response.socket.destroy());
  },
  // Sends the file `bytesPerSecond` at a time, once a second.
  slow: (bytesPerSecond) => (response, headers, body) => {
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    let sent = 0;
    const next = () => {
      if (response.destroyed) return;
      response.write(body.subarray(sent, sent + bytesPerSecond));
      sent += bytesPerSecond;
      if (sent >= body.length) return response.end();
      setTimeout(next, 1000);
    };
    next();
  },
  // Sends the file under another Content-Type.
  mistype: (type) => (response, headers, body) => {
    response.writeHead(200, { ...headers, 'Content-Type': type });
    response.end(body);
  },
};

// Headless Chromium with a fresh profile; nothing of it reaches out to the network. `args`: more switches.
export async function launch(args = [], options = {}) {
  if (!existsSync(chromiumPath)) throw new Error(`no browser at ${chromiumPath} (apt-get install chromium)`);
  const profile = mkdtempSync(path.join(os.tmpdir(), 'duel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
      // Timers keep their time in a page the headless browser considers hidden.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      // The browser asks for Russian (navigator.languages), so that the games speak their own language and
      // draw what they always drew; a test of another language sets navigator.languages itself.
      '--accept-lang=ru',
      ...args,
    ],
    ...options,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The site served and a browser, started before a file's tests and ended after them: the returned
// object's `server` and `browser`. `worker` serves the site's service worker; `args` are the browser's
// switches; `options` puppeteer's (defaultViewport: null gives pages the window's size and density).
export function siteAndBrowser({ worker = false, args = [], options = {} } = {}) {
  const fixture = {};
  before(async () => {
    fixture.server = await serve(siteDir, {}, { worker });
    fixture.browser = await launch(args, options);
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
  });
  return fixture;
}

// A new page whose errors are collected in `page.errors`; `viewport` as puppeteer's setViewport takes it.
export async function newPage(browser, viewport = null) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  if (viewport) await page.setViewport(viewport);
  return page;
}

// Opens a game's page (`address` may be a file: URL's folder too) and waits only until the page holds
// its scripts' tags: the game's script may be held back.
export async function openPage(browser, address, name, viewport = null) {
  const page = await newPage(browser, viewport);
  page.goto(`${address}/${name}`).catch(() => {});
  await page.waitForSelector('script[data-program]', { timeout: 20000 });
  return page;
}

// Opens `page` of the site and waits until the game has shown its first frame. Errors the page raises
// are collected in `page.errors`.
export async function openGame(browser, address, name, viewport = null) {
  const page = await newPage(browser, viewport);
  await page.goto(`${address}/${name}`);
  await waitForFirstFrame(page);
  return page;
}

// Touches the screen with one finger at each of `points` (page positions in CSS pixels) at the same
// moment, then lifts them all.
export async function touch(page, points) {
  const session = await page.createCDPSession();
  const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1, radiusX: 1, radiusY: 1, force: 1 }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// Waits until the page has run its tasks and painted once more: what a press set off has been drawn.
export async function settled(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('forms-first-frame').length > 0, { timeout: 20000 });
}

// The canvas's place on the page: a client position plus this is a page position.
export async function canvasOrigin(page) {
  return page.$eval('canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, pixelWidth: canvas.width,
      pixelHeight: canvas.height };
  });
}

export async function click(page, x, y, options = {}) {
  const origin = await canvasOrigin(page);
  await page.mouse.click(origin.x + x, origin.y + y, options);
}

// A key by its place (`code`) and what the layout and Num Lock make of it (`key`), as a real keyboard
// sends it; `keyCode` is the browser's legacy code.
export async function pressKey(page, code, key, keyCode) {
  const session = await page.createCDPSession();
  const event = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
    location: code.startsWith('Numpad') ? 3 : 0 };
  await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  await session.detach();
}

export const rgb = (r, g, b) => ({ r, g, b });
export const colours = {
  background: rgb(240, 240, 240),
  black: rgb(0, 0, 0),
  blue: rgb(0, 0, 255),
  green: rgb(0, 128, 0),
  yellow: rgb(255, 255, 0),
  red: rgb(255, 0, 0),
  navy: rgb(0, 0, 128),
};

// A picture of the game's canvas, read back from the page.
export class Picture {
  constructor(width, height, data) {
    this.width = width;
    this.height = height;
    this.data = data;
  }

  static async of(page) {
    const { width, height, base64 } = await page.$eval('canvas', (canvas) => {
      const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, base64: btoa(text) };
    });
    return new Picture(width, height, Buffer.from(base64, 'base64'));
  }

  at(x, y) {
    const i = 4 * (y * this.width + x);
    return rgb(this.data[i], this.data[i + 1], this.data[i + 2]);
  }

  is(x, y, colour) {
    const p = this.at(x, y);
    return p.r === colour.r && p.g === colour.g && p.b === colour.b;
  }

  // How many pixels of `box` ({left, top, right, bottom}, right and bottom excluded) have `colour`.
  count(box, colour) {
    let n = 0;
    for (let y = box.top; y < box.bottom; ++y) for (let x = box.left; x < box.right; ++x) n += this.is(x, y, colour);
    return n;
  }

  // The bounding box of the pixels of `colour` in `box`, or null.
  extent(box, colour) {
    let e = null;
    for (let y = box.top; y < box.bottom; ++y) {
      for (let x = box.left; x < box.right; ++x) {
        if (!this.is(x, y, colour)) continue;
        if (!e) e = { left: x, top: y, right: x + 1, bottom: y + 1 };
        e.left = Math.min(e.left, x);
        e.right = Math.max(e.right, x + 1);
        e.bottom = y + 1;
      }
    }
    return e;
  }

  // Which pixels of `box` have `colour`, as a string of 0 and 1, row by row from the box's extent: the
  // same shape drawn at another place in the box gives the same mask.
  mask(box, colour) {
    const e = this.extent(box, colour);
    if (!e) return '';
    let bits = `${e.right - e.left}:`;
    for (let y = e.top; y < e.bottom; ++y) for (let x = e.left; x < e.right; ++x) bits += this.is(x, y, colour) ? 1 : 0;
    return bits;
  }

  // The result sign in `box`, drawn in `colour`: '=', '<', '>', '' for none, '?' unreadable.
  sign(box, colour) {
    if (this.count(box, colour) < 20) return '';
    const e = this.extent(box, colour);
    const middle = Math.floor((e.top + e.bottom - 1) / 2);
    // "=": the rows about the middle of the sign are empty.
    if (this.count({ left: e.left, top: middle - 1, right: e.right, bottom: middle + 2 }, colour) === 0) return '=';
    // "<" or ">": the pixels on the middle row are the sign's point, at its left or right end.
    let sum = 0;
    let n = 0;
    for (let x = e.left; x < e.right; ++x) {
      if (this.is(x, middle, colour)) {
        sum += x;
        ++n;
      }
    }
    if (n === 0) return '?';
    const mean = sum / n;
    const third = (e.right - e.left) / 3;
    if (mean < e.left + third) return '<';
    if (mean > e.right - third) return '>';
    return '?';
  }
}
