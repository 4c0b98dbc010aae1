// Playing with someone elsewhere in the browser. The page side against the tests' static server: the
// address that creates or joins a room, the link shown with its Copy button, the status line that stays
// text whatever the caption holds. Then whole games against duelserver on 127.0.0.1 serving the built site:
// two pages, one creating a room and the other opening its link, play duelpad and duelpick, their canvases
// compared after each reveal; each player's keys and on-screen buttons count for their own side; a page
// whose connection drops comes back to its seat by itself (the second page reaches the server through a
// relay of the test's that can cut its connections).
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, describe, test } from 'node:test';
import {
  kPadSign, kPickSign, freePort, press, sameScreens, startServer, waitForSign,
} from './duelserver.mjs';
import { click, colours, launch, newPage, settled, siteAndBrowser, waitForFirstFrame } from './support.mjs';

const kCode = 'abcdefghijklmnopqrstuvwxyz'.slice(0, 26);
const kLinkPattern = /^http:\/\/127\.0\.0\.1:\d+\/duel(pad|pick)\.html#room=[a-z2-7]{26}$/;

// The page's network part as it stands.
function netState(page) {
  return page.evaluate(() => {
    const status = document.getElementById('net-status');
    return {
      status: status.textContent,
      statusElements: status.children.length,
      shareShown: !document.getElementById('net-share').hidden,
      link: document.getElementById('net-link').value,
      createShown: !document.getElementById('net-create').hidden,
      copied: document.getElementById('net-copied').textContent,
      focused: document.activeElement && document.activeElement.id,
      selected: (() => {
        const field = document.getElementById('net-link');
        return field.value.slice(field.selectionStart, field.selectionEnd);
      })(),
    };
  });
}

describe('the page side of playing elsewhere', () => {
  const site = siteAndBrowser();

  test('an address with no room code in it says so, as text, and the game plays at one computer', async () => {
    const planted = encodeURIComponent('<img id=planted src=x onerror="window.planted=1">');
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpad.html#room=${planted}`);
    await waitForFirstFrame(page);
    const state = await netState(page);
    assert.equal(state.status, await page.evaluate(() => duelTexts.text('net.badRoom')));
    assert.equal(state.statusElements, 0);
    assert.ok(state.createShown, 'the page still offers to create a room');
    assert.equal(await page.evaluate(() => !!document.getElementById('planted') || !!window.planted), false);
    await page.close();
  });

  test('the button starts the page again creating a room; the start page links each game that way', async () => {
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpick.html`);
    await waitForFirstFrame(page);
    await page.click('#net-create');
    // The page starts again (the address's change alone is a navigation of its own, within the page).
    await page.waitForFunction(() => location.hash === '#create' && document.getElementById('net-status')?.textContent,
      { timeout: 15000 });
    await waitForFirstFrame(page);
    const state = await netState(page);
    assert.equal(state.createShown, false);
    assert.ok(state.status.length > 0, 'the status line says what the page waits for');
    await page.goto(`${site.server.address}/index.html`);
    const links = await page.$$eval('a.net', (all) => all.map((a) => a.getAttribute('href')));
    assert.deepEqual(links, ['duelpad.html#create', 'duelpick.html#create']);
    await page.close();
  });

  // The caption may carry a detail that came over the network (a reason, a fault): the status line shows
  // it as the text it is.
  test('the status line follows the caption as text, never as markup', async () => {
    const page = await newPage(site.browser);
    await page.goto(`${site.server.address}/duelpad.html#create`);
    await waitForFirstFrame(page);
    const detail = 'peer fault: <img id="planted" src="x" onerror="window.planted=1"><b>bold</b>';
    await page.evaluate((text) => { document.title = text; }, detail);
    await settled(page);
    const state = await netState(page);
    assert.equal(state.status, detail);
    assert.equal(state.statusElements, 0);
    assert.equal(await page.evaluate(() => !!document.getElementById('planted') || !!window.planted), false);
    await page.close();
  });

  // The link, once the program prints it: shown, and copied to the clipboard where the page may write it,
  // else selected in its field for the player to copy. Only a room's link of this page's creation is shown.
  test('the link to share and its Copy button, with the clipboard and without', async () => {
    for (const clipboard of [true, false]) {
      const context = await site.browser.createBrowserContext();
      if (clipboard) {
        await context.overridePermissions(site.server.address, ['clipboard-read', 'clipboard-write',
          'clipboard-sanitized-write']);
      }
      const page = await context.newPage();
      await page.goto(`${site.server.address}/duelpad.html#create`);
      await waitForFirstFrame(page);
      if (!clipboard) await page.evaluate(() => { Object.defineProperty(navigator, 'clipboard', { value: undefined }); });
      const link = `${site.server.address}/duelpad.html#room=${kCode}`;
      await page.evaluate(() => duelNet.print('<b>not a link</b>'));
      assert.equal((await netState(page)).shareShown, false, 'a line that is no link is not shown');
      await page.evaluate((line) => duelNet.print(line), link);
      let state = await netState(page);
      assert.ok(state.shareShown);
      assert.equal(state.link, link);
      await page.click('#net-copy');
      await page.waitForFunction(() => document.getElementById('net-copied').textContent !== '');
      state = await netState(page);
      if (clipboard) {
        assert.equal(state.copied, await page.evaluate(() => duelTexts.text('net.copied')));
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
      } else {
        assert.equal(state.copied, await page.evaluate(() => duelTexts.text('net.selected')));
        assert.equal(state.focused, 'net-link');
        assert.equal(state.selected, link);
      }
      await context.close();
    }
  });
});

// --- Whole games against duelserver. ---

// A relay on 127.0.0.1 to `port`, whose connections the test can cut (cut()), as a network that drops.
async function relay(port) {
  const pairs = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    const pair = { client, upstream };
    pairs.add(pair);
    client.pipe(upstream);
    upstream.pipe(client);
    const end = () => {
      pairs.delete(pair);
      client.destroy();
      upstream.destroy();
    };
    client.on('error', end).on('close', end);
    upstream.on('error', end).on('close', end);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    cut: () => {
      for (const { client, upstream } of [...pairs]) {
        client.destroy();
        upstream.destroy();
      }
    },
    close: () => new Promise((resolve) => {
      for (const { client, upstream } of pairs) {
        client.destroy();
        upstream.destroy();
      }
      server.close(resolve);
    }),
  };
}

// Records, in the page, each colour duelpad's square takes and when, on the clock both pages share
// (performance.timeOrigin + performance.now(), in ms), looking at its centre at every frame for 20 s.
const kSquareCentre = { x: 300, y: 100 };
function recordSquare(page) {
  return page.evaluate(({ x, y }) => {
    const context = document.querySelector('canvas').getContext('2d');
    window.squareSteps = [];
    let last = '';
    const until = performance.now() + 20000;
    const sample = () => {
      if (performance.now() < until) requestAnimationFrame(sample);
      const d = context.getImageData(x, y, 1, 1).data;
      const colour = `${d[0]},${d[1]},${d[2]}`;
      if (colour === last) return;
      last = colour;
      window.squareSteps.push({ colour, at: performance.timeOrigin + performance.now() });
    };
    requestAnimationFrame(sample);
  }, kSquareCentre);
}

// The countdown's steps (yellow, red, and the reveal's blue) came on both screens, each within 50 ms of
// the other's.
async function countdownInStep(a, b) {
  const steps = await Promise.all([a, b].map((page) => page.evaluate(() => window.squareSteps)));
  const name = ({ r, g, b: blue }) => `${r},${g},${blue}`;
  // Each step is looked for after the one before it: the square is blue before the game too.
  const from = [0, 0];
  const differences = [colours.yellow, colours.red, colours.blue].map((colour) => {
    const at = steps.map((list, i) => {
      const found = list.findIndex((step, index) => index >= from[i] && step.colour === name(colour));
      from[i] = found + 1;
      return found < 0 ? undefined : list[found].at;
    });
    assert.ok(at[0] !== undefined && at[1] !== undefined, `both screens show the square ${name(colour)}`);
    return Math.round(Math.abs(at[0] - at[1]));
  });
  console.log(`the countdown's steps apart on the two screens (ms): ${differences.join(', ')}`);
  for (const difference of differences) assert.ok(difference <= 50, `steps ${differences} ms apart, 50 at most`);
}

describe('two pages playing through duelserver', () => {
  let server;
  let port;
  let through;
  let browser;
  before(async () => {
    port = await freePort();
    const upstreamPort = port;
    through = await relay(upstreamPort);
    server = await startServer(port, through.port);
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await through?.close();
    server?.kill();
  });

  // A page in a window of its own, shown as a screen is: a page in a background tab would not be drawn.
  const screenPage = () => browser.newPage({ type: 'window' });

  // The creator's page, and the joiner's opened from the link through the relay.
  async function pair(game) {
    const creator = await screenPage();
    await creator.goto(`http://127.0.0.1:${port}/${game}.html#create`);
    await waitForFirstFrame(creator);
    await creator.waitForFunction(() => !document.getElementById('net-share').hidden, { timeout: 15000 });
    const link = await creator.$eval('#net-link', (field) => field.value);
    assert.match(link, kLinkPattern);
    assert.equal(new URL(link).port, String(port));
    // The creator's status line says the room waits for the other player, until they come.
    const waiting = await creator.$eval('#net-status', (s) => s.textContent);
    const joiner = await screenPage();
    const joined = new URL(link);
    joined.port = String(through.port);
    await joiner.goto(joined.href);
    await waitForFirstFrame(joiner);
    await creator.waitForFunction((before) => document.getElementById('net-status').textContent !== before,
      { timeout: 15000 }, waiting);
    return { creator, joiner };
  }

  test('duelpad: whole games, each player choosing for their own side with any keys or buttons', async () => {
    const { creator, joiner } = await pair('duelpad');
    // The games: [who opens, the creator's input, the joiner's input, the sign both show]. Any choice
    // key counts for one's own side; so do the on-screen buttons of either side.
    const games = [
      [creator, ['key', 'Z'], ['key', 'X'], '>'],                    // rock against scissors
      [joiner, ['key', '2'], ['key', 'Z'], '<'],                     // scissors against rock
      [creator, ['button', '#right-controls button:nth-child(2)'], ['button', '#left-controls button:nth-child(2)'], '='],
    ];
    for (const [index, [opener, mine, theirs, sign]] of games.entries()) {
      if (index === 0) await Promise.all([creator, joiner].map(recordSquare));
      await press(opener, 'Enter');
      await new Promise((resolve) => setTimeout(resolve, 600));
      for (const [page, [how, what]] of [[creator, mine], [joiner, theirs]]) {
        if (how === 'key') {
          await press(page, what);
        } else {
          await page.evaluate(() => document.body.classList.add('show-controls'));
          await page.click(what);
        }
      }
      await waitForSign(creator, kPadSign, sign);
      await sameScreens(creator, joiner, `duelpad, sign ${sign}`);
      if (index === 0) await countdownInStep(creator, joiner);
    }
    await creator.close();
    await joiner.close();
  });

  test('duelpick: whole games from each side, and a dropped page back in its seat', async () => {
    const { creator, joiner } = await pair('duelpick');
    const kLeftStart = { x: 195, y: 390 };
    const kRightStart = { x: 435, y: 390 };
    const kRock = { x: 135, y: 300 };
    const kPaper = { x: 310, y: 150 };
    const kScissors = { x: 500, y: 250 };
    // [the opener and its start box, the opener's pick, the other's pick, the sign]: each pick is its own
    // side's, the joiner's the right's wherever it clicks.
    const games = [
      [creator, kLeftStart, kRock, kPaper, '<'],
      [joiner, kRightStart, kRock, kRock, '='],
      [creator, kLeftStart, kRock, kScissors, '>'],
    ];
    for (const [index, [opener, start, first, second, sign]] of games.entries()) {
      if (index === 1) {
        // The joiner's connection drops; its page comes back by itself to the same side.
        through.cut();
        await joiner.waitForFunction(() => /./.test(document.getElementById('net-status').textContent));
        await new Promise((resolve) => setTimeout(resolve, 3000));
      }
      const other = opener === creator ? joiner : creator;
      await click(opener, start.x, start.y);
      await new Promise((resolve) => setTimeout(resolve, 300));
      await click(opener, first.x, first.y);
      await new Promise((resolve) => setTimeout(resolve, 300));
      await click(other, second.x, second.y);
      await waitForSign(creator, kPickSign, sign);
      await sameScreens(creator, joiner, `duelpick game ${index + 1}`);
    }
    await creator.close();
    await joiner.close();
  });
});
