// The web backend's presses, as the page's side of it queues them for the program, driven by made-up
// pointer and mouse events on a made-up canvas under Node: the device pixel under a fractional pointer
// position, every finger a left press in the order they land, and the click series a finger's taps make
// (two taps within 500 ms at one place are a series; the program makes every second press of a series a
// double click, as for the mouse, whose series the browser counts).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

// The backend's page-side object, read from its library file, in a page of its own whose clock is
// `clock.now`.
function backend(clock = { now: 0 }) {
  const library = {};
  const context = {
    mergeInto: (_, entries) => Object.assign(library, entries),
    LibraryManager: { library: {} },
    document: { body: {}, documentElement: {} },
    performance: { now: () => clock.now },
  };
  vm.runInNewContext(readFileSync(new URL('../../forms/web/web_backend.js', import.meta.url), 'utf8'), context);
  context.FormsWeb = library.$FormsWeb;
  return context.FormsWeb;
}

// A canvas of 751 × 546 pixels shown at 600.8 × 436.8 CSS pixels from (30, 40): a screen at 125 %.
function canvas() {
  const handlers = {};
  return {
    width: 751,
    height: 546,
    handlers,
    addEventListener: (type, handler) => { handlers[type] = handler; },
    getBoundingClientRect: () => ({ left: 30, top: 40, width: 600.8, height: 436.8 }),
  };
}

function event(fields) {
  return { shiftKey: false, altKey: false, ctrlKey: false, preventDefault() {}, ...fields };
}

test('presses: the device pixel under the pointer, the button, and the click series', () => {
  const cases = [
    {
      // Whole CSS pixels would give (103 or 105, 5).
      name: 'a mouse press takes the fraction from the pointer event before it',
      events: [
        ['pointermove', { pointerType: 'mouse', clientX: 30 + 104.5 / 1.25, clientY: 40 + 4.5 / 1.25 }],
        ['mousedown', { button: 0, detail: 1, clientX: 114, clientY: 44 }],
      ],
      presses: [{ button: 0, x: 104, y: 4, clicks: 1 }],
    },
    {
      name: "a mouse's second button while the first is held, and the browser's count of the series",
      events: [
        ['pointerdown', { pointerType: 'mouse', clientX: 130.4, clientY: 60.4 }],
        ['mousedown', { button: 0, detail: 1, clientX: 130, clientY: 60 }],
        ['pointermove', { pointerType: 'mouse', clientX: 130.4, clientY: 60.4 }],
        ['mousedown', { button: 2, detail: 2, clientX: 130, clientY: 60 }],
      ],
      presses: [{ button: 0, x: 125, y: 25, clicks: 1 }, { button: 2, x: 125, y: 25, clicks: 2 }],
    },
    {
      name: 'two fingers at once: two left presses, in the order they land, each its own series',
      events: [
        ['pointerdown', { pointerType: 'touch', button: 0, clientX: 40, clientY: 50, at: 0 }],
        ['pointerdown', { pointerType: 'touch', button: 0, clientX: 500, clientY: 300, at: 0 }],
      ],
      presses: [{ button: 0, x: 12, y: 12, clicks: 1 }, { button: 0, x: 587, y: 325, clicks: 1 }],
    },
    {
      name: 'three quick taps at one place: a series of three',
      events: [0, 200, 400].map((at) => ['pointerdown', { pointerType: 'touch', button: 0, clientX: 40, clientY: 50, at }]),
      presses: [1, 2, 3].map((clicks) => ({ button: 0, x: 12, y: 12, clicks })),
    },
    {
      name: 'taps too far apart in time or place start new series',
      events: [
        ['pointerdown', { pointerType: 'pen', button: 0, clientX: 40, clientY: 50, at: 0 }],
        ['pointerdown', { pointerType: 'touch', button: 0, clientX: 40, clientY: 50, at: 501 }],
        ['pointerdown', { pointerType: 'touch', button: 0, clientX: 53, clientY: 50, at: 600 }],
        ['pointerdown', { pointerType: 'touch', button: 0, clientX: 53, clientY: 62, at: 700 }],
      ],
      presses: [{ x: 12, y: 12 }, { x: 12, y: 12 }, { x: 28, y: 12 }, { x: 28, y: 27 }]
        .map((p, i) => ({ button: 0, ...p, clicks: i === 3 ? 2 : 1 })),
    },
  ];
  for (const c of cases) {
    const clock = { now: 0 };
    const web = backend(clock);
    const target = canvas();
    web.listenToPresses(target, {});
    for (const [type, fields] of c.events) {
      clock.now = fields.at ?? 0;
      target.handlers[type](event(fields));
    }
    const presses = Array.from(web.queue, (p) => ({ button: p.button, x: p.x, y: p.y, clicks: p.clicks }));
    assert.deepEqual(presses, c.presses, c.name);
  }
});

test('keys: which the page keeps for itself, and which work a focused control', () => {
  const web = backend();
  const control = { matches: () => true };
  const cases = [
    { key: { code: 'Space', key: ' ' }, kept: true, control: false },
    { key: { code: 'ArrowDown', key: 'ArrowDown' }, kept: true, control: false },
    { key: { code: 'Tab', key: 'Tab' }, kept: false, control: false },
    { key: { code: 'Tab', key: 'Tab', shiftKey: true }, kept: false, control: false },
    { key: { code: 'F5', key: 'F5' }, kept: false, control: false },
    { key: { code: 'KeyR', key: 'r', ctrlKey: true }, kept: false, control: false },
    { key: { code: 'Enter', key: 'Enter', target: control }, kept: true, control: true },
    { key: { code: 'Space', key: ' ', target: control }, kept: true, control: true },
    { key: { code: 'KeyZ', key: 'z', target: control }, kept: true, control: false },
    { key: { code: 'Escape', key: 'Escape', target: control }, kept: true, control: false },
  ];
  for (const c of cases) {
    const e = event(c.key);
    assert.equal(web.keepFromPage(e), c.kept, `${c.key.code} kept from the page`);
    assert.equal(web.forControl(e), c.control, `${c.key.code} for a focused control`);
  }
});
