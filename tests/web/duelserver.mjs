// What the tests of games across two screens share: duelserver on 127.0.0.1 serving the built site, the
// duelpad keys as a keyboard sends them, and the result sign read from a canvas.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';
import { Picture, colours, pressKey, siteDir } from './support.mjs';

// The server program: DUEL_SERVER, else the native build's.
export const serverProgram = process.env.DUEL_SERVER || new URL('../../build/dev/duelserver/duelserver', import.meta.url).pathname;

// A free port on 127.0.0.1, found by binding one and letting it go.
export async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// duelserver on 127.0.0.1 serving the built site; it ends with the tests. The pages of its own origin and
// of each of `morePorts` on 127.0.0.1 (a relay's) may open its WebSocket.
export async function startServer(port, ...morePorts) {
  if (!existsSync(serverProgram)) {
    throw new Error(`duelserver not found at ${serverProgram} (build the native target duelserver, or set DUEL_SERVER)`);
  }
  const child = spawn(serverProgram, ['--listen', '127.0.0.1', '--port', String(port), '--site', siteDir,
    ...[port, ...morePorts].flatMap((p) => ['--origin', `http://127.0.0.1:${p}`])],
  { stdio: ['ignore', 'inherit', 'inherit'] });
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`duelserver ended at once (exit code ${child.exitCode})`);
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.destroy(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) return child;
    if (Date.now() > deadline) {
      child.kill();
      throw new Error('duelserver did not listen within 10 s');
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The duelpad keys, as a keyboard sends them: the left player's and the right player's choices, Enter.
export const keys = {
  Enter: ['Enter', 'Enter', 13],
  Z: ['KeyZ', 'z', 90], X: ['KeyX', 'x', 88], C: ['KeyC', 'c', 67],
  1: ['Numpad1', '1', 97], 2: ['Numpad2', '2', 98], 3: ['Numpad3', '3', 99],
};
export const press = (page, name) => pressKey(page, ...keys[name]);

// Both canvases the same, pixel for pixel, once both have settled on it (within 5 s).
export async function sameScreens(a, b, what) {
  const deadline = Date.now() + 5000;
  let pictures;
  for (;;) {
    pictures = await Promise.all([Picture.of(a), Picture.of(b)]);
    if (pictures[0].data.equals(pictures[1].data)) return pictures[0];
    if (Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${what}: the two screens differ`);
}

// Where each edition draws its result sign, and in which colour.
export const kPadSign = { box: { left: 255, top: 155, right: 365, bottom: 266 }, colour: colours.navy };
export const kPickSign = { box: { left: 290, top: 18, right: 345, bottom: 62 }, colour: colours.green };

// Waits until `page` shows `expected` as its result sign (within 10 s); consecutive games of a test end
// with different signs, so that the last game's sign is never taken for this one's.
export async function waitForSign(page, { box, colour }, expected) {
  const deadline = Date.now() + 10000;
  let sign;
  for (;;) {
    sign = (await Picture.of(page)).sign(box, colour);
    if (sign === expected) return;
    if (Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`the sign ${expected} did not come (the screen shows "${sign}")`);
}
