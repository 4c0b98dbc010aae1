// The site as servers send it: scripts/serve.py (what scripts/web.sh runs) and nginx with the README's own
// configuration block, both on 127.0.0.1. Each file goes with its type; where the build left compressed
// twins the one Accept-Encoding takes is sent, with Content-Encoding and Vary, and decodes to the file;
// every answer says no-cache with an ETag that a repeat request turns into a 304. scripts/serve.py also
// leaves aside a twin older than its file (a key.bmp replaced after the build).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { siteDir } from './support.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
// nginx and its Brotli module as scripts/test-web.sh unpacks them (DUEL_NGINX_ROOT), never the system's.
const nginxRoot = process.env.DUEL_NGINX_ROOT ?? '';
const nginxProgram = path.join(nginxRoot, 'usr/sbin/nginx');
const nginxModule = path.join(nginxRoot, 'usr/lib/nginx/modules/ngx_http_brotli_static_module.so');

// One request without any decoding: { status, headers, body (the bytes as sent) }. The path goes as it is
// written, ".." included.
function get(address, name, headers = {}) {
  const { hostname, port } = new URL(address);
  return new Promise((resolve, reject) => {
    http.get({ hostname, port, path: `/${name}`, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (body) => body };

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Starts `command` and waits until 127.0.0.1:`port` answers; the child is returned, to be killed.
async function startServer(command, args, port) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`${command} ended at once: ${errors.trim()}`);
    const up = await get(`http://127.0.0.1:${port}`, '').then(() => true, () => false);
    if (up) return child;
    if (Date.now() > deadline) {
      child.kill();
      throw new Error(`${command} did not answer on port ${port}: ${errors.trim()}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function stop(child) {
  if (!child || child.exitCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill();
  });
}

// Files, their types, and whether the build gave them twins.
const files = [
  { name: 'key.bmp', type: 'image/bmp', twins: true },
  { name: 'duelpick.wasm', type: 'application/wasm', twins: true },
  { name: 'duelpad.js', type: 'text/javascript', twins: true },
  { name: 'tahoma.ttf', type: 'font/ttf', twins: true },
  { name: 'manifest.webmanifest', type: 'application/manifest+json', twins: true },
  { name: 'duelpick.html', type: 'text/html', twins: true },
  { name: 'controls.css', type: 'text/css', twins: true },
  { name: 'icon-192.png', type: 'image/png', twins: false },
];
// What Accept-Encoding takes, and the encoding sent for a file with twins.
const asks = [
  { accept: 'gzip, deflate, br', sent: 'br' },
  { accept: 'gzip', sent: 'gzip' },
  { accept: 'br;q=0, gzip;q=0.5', sent: 'gzip' },
  { accept: '', sent: undefined },
  { accept: 'identity', sent: undefined },
];

// The same checks for any server that claims the README's behaviour.
async function checkAnswers(address) {
  for (const file of files) {
    const bytes = readFileSync(path.join(siteDir, file.name));
    for (const ask of asks) {
      const what = `${file.name} with Accept-Encoding "${ask.accept}"`;
      const answer = await get(address, file.name, ask.accept ? { 'Accept-Encoding': ask.accept } : {});
      assert.equal(answer.status, 200, what);
      assert.equal(answer.headers['content-type'].split(';')[0], file.type, what);
      const sent = file.twins ? ask.sent : undefined;
      assert.equal(answer.headers['content-encoding'], sent, what);
      assert.ok(decode[sent](answer.body).equals(bytes), `${what}: the body decodes to the file`);
      if (file.twins) assert.match(answer.headers.vary || '', /Accept-Encoding/i, what);
      assert.match(answer.headers['cache-control'] || '', /no-cache/, what);
      assert.ok(answer.headers.etag, `${what}: an ETag`);
      const again = await get(address, file.name, { 'Accept-Encoding': ask.accept, 'If-None-Match': answer.headers.etag });
      assert.equal(again.status, 304, `${what}: asked again`);
      assert.equal(again.body.length, 0, what);
    }
  }
  const start = await get(address, '', { 'Accept-Encoding': 'br' });
  assert.equal(start.status, 200);
  assert.match(brotliDecompressSync(start.body).toString(), /<title>duelpad and duelpick<\/title>/, 'the folder is its start page');
  assert.equal((await get(address, 'no-such-file.js')).status, 404);
}

// A server started before a suite's tests and ended after them, and the test every server must pass.
// `start(fixture)` starts it and returns its process, having set fixture.address (and fixture.scratch, a
// folder removed at the end).
function servedBy(start) {
  const fixture = {};
  before(async () => {
    fixture.child = await start(fixture);
  });
  after(async () => {
    await stop(fixture.child);
    if (fixture.scratch) rmSync(fixture.scratch, { recursive: true, force: true });
  });
  test('sends each file with its type, the twin Accept-Encoding takes, Vary, no-cache and a 304 when unchanged', async () => {
    await checkAnswers(fixture.address);
  });
  return fixture;
}

describe('scripts/serve.py', () => {
  servedBy(async (fixture) => {
    const port = await freePort();
    fixture.address = `http://127.0.0.1:${port}`;
    return startServer('python3', [path.join(repo, 'scripts/serve.py'), '--quiet', '--port', String(port), siteDir], port);
  });

  test('a key.bmp newer than its twins is sent as it is; nothing outside the folder is served', async () => {
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'duel-serve-'));
    for (const name of ['key.bmp', 'key.bmp.gz', 'key.bmp.br']) copyFileSync(path.join(siteDir, name), path.join(scratch, name));
    const older = new Date(Date.now() - 60000);
    for (const name of ['key.bmp.gz', 'key.bmp.br']) utimesSync(path.join(scratch, name), older, older);
    const replaced = Buffer.from('BM a picture of the user\'s own');
    writeFileSync(path.join(scratch, 'key.bmp'), replaced);
    const port = await freePort();
    const own = await startServer('python3', [path.join(repo, 'scripts/serve.py'), '--quiet', '--port', String(port), scratch], port);
    try {
      const answer = await get(`http://127.0.0.1:${port}`, 'key.bmp', { 'Accept-Encoding': 'br, gzip' });
      assert.equal(answer.headers['content-encoding'], undefined);
      assert.ok(answer.body.equals(replaced));
      for (const name of ['../key.bmp', '%2e%2e/key.bmp', 'key.bmp/..']) {
        assert.equal((await get(`http://127.0.0.1:${port}`, name)).status, 404, name);
      }
    } finally {
      await stop(own);
      rmSync(scratch, { recursive: true, force: true });
    }
  });
});

describe('nginx with the README\'s configuration', () => {
  servedBy(async (fixture) => {
    assert.ok(nginxRoot, 'DUEL_NGINX_ROOT is not set: run the suite through scripts/test-web.sh, which unpacks nginx');
    assert.ok(existsSync(nginxProgram), `nginx is missing in ${nginxRoot} (scripts/unpack-packages.sh)`);
    assert.ok(existsSync(nginxModule), `nginx's Brotli module is missing in ${nginxRoot} (scripts/unpack-packages.sh)`);
    const readme = readFileSync(path.join(repo, 'README.md'), 'utf8');
    const block = readme.match(/```nginx\n([\s\S]*?)```/);
    assert.ok(block, 'the README has an nginx block');
    const port = await freePort();
    const server = block[1].replace('listen 127.0.0.1:8000;', `listen 127.0.0.1:${port};`)
      .replace('root /path/to/build/web;', `root ${siteDir};`);
    assert.ok(server.includes(`root ${siteDir};`) && server.includes(`:${port};`), 'the block names its folder and port as the test expects');
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'duel-nginx-'));
    fixture.scratch = scratch;
    // The rest of a configuration of its own: no file of the system's nginx is read or written.
    const temp = (name) => `${name}_temp_path ${scratch}/${name};`;
    writeFileSync(path.join(scratch, 'nginx.conf'), [
      `load_module ${nginxModule};`,
      process.getuid?.() === 0 ? 'user root;' : '',
      'daemon off;', 'worker_processes 1;', `pid ${scratch}/nginx.pid;`, `error_log ${scratch}/error.log;`,
      'events {}',
      'http {', 'access_log off;', temp('client_body'), temp('proxy'), temp('fastcgi'), temp('uwsgi'), temp('scgi'),
      server, '}', '',
    ].join('\n'));
    fixture.address = `http://127.0.0.1:${port}`;
    return startServer(nginxProgram, ['-p', scratch, '-e', `${scratch}/error.log`, '-c', `${scratch}/nginx.conf`], port);
  });
});
