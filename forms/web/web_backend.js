// The browser side of the web backend: the page's canvas, the input events the program waits for, the
// wait itself, reading files beside the page, and the program's end.
//
// The program runs as on a desktop: its message loop waits for the next event or timer deadline. A wait
// suspends the program (Asyncify) and hands the thread back to the browser; an input event or the
// deadline resumes it. Input is queued here as it arrives and taken by the program one event at a time.

mergeInto(LibraryManager.library, {
  $FormsWeb__deps: ['$FormsWebEnter', '$FormsWebFiles'],
  $FormsWeb__postset: 'FormsWeb.listenToKeys(); FormsWeb.listenToPads();',
  $FormsWeb: {
    queue: [],       // input not yet taken by the program
    resume: null,    // ends the program's current wait, while it waits
    canvas: null,    // the client area
    context: null,
    listeners: null, // aborts every listener when the program ends
    boxes: [],       // the open error boxes, the newest last: backdrop, canvas and the canvas's context
    shownOnce: false,
    fullScreen: false,  // the room is on the whole screen, as the program was last told
    screen: [0, 0],     // the screen's size in device pixels, as the program was last told

    // Runs `body` (which enters the program) from a browser callback, inside the guard every wait
    // resumes through (web_files.js).
    enter: function(body) {
      FormsWebEnter(body);
    },

    push: function(event) {
      FormsWeb.queue.push(event);
      if (FormsWeb.resume) FormsWeb.resume();
    },

    modifiers: function(e) {
      return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
    },

    // Keys the page would otherwise use itself (scrolling) are kept from it; shortcuts with Ctrl, Alt or
    // the system key, the function keys, and Tab, which moves the focus to the page's links and buttons,
    // stay the browser's.
    keepFromPage: function(e) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.code === 'Tab') return false;
      return !/^F\d+$/.test(e.code);
    },

    // Enter and Space on a focused link or button work that control; every other key is the game's
    // wherever the focus is.
    forControl: function(e) {
      var target = e.target;
      if (!target || target === document.body || target === document.documentElement) return false;
      if (!target.matches || !target.matches('a[href], button, input, select, textarea, summary')) return false;
      return e.key === 'Enter' || e.key === ' ' || e.code === 'Tab';
    },

    // A press's position in the canvas's pixels, from a pointer event's client position (fractional where
    // the browser gives it so) on `element`, a canvas of `width` × `height` pixels: the pixel under it.
    position: function(clientX, clientY, element, width, height) {
      var r = element.getBoundingClientRect();
      return [Math.floor((clientX - r.left) * width / r.width), Math.floor((clientY - r.top) * height / r.height)];
    },

    // The reason a failed request gives. HTTP/2 and later carry no status text: the usual wording of
    // the common statuses stands in.
    statusText: function(response) {
      if (response.statusText) return response.statusText;
      var words = {
        400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found', 410: 'Gone',
        429: 'Too Many Requests', 500: 'Internal Server Error', 502: 'Bad Gateway', 503: 'Service Unavailable',
        504: 'Gateway Timeout',
      };
      return words[response.status] || 'HTTP status ' + response.status;
    },

    // The keyboard is the program's from the moment its script starts, so that a key pressed while the
    // program still loads (Escape above all) waits in the queue for it.
    listenToKeys: function() {
      if (typeof document === 'undefined') return;
      FormsWeb.listeners = new AbortController();
      document.addEventListener('keydown', function(e) {
        if (FormsWeb.forControl(e)) return;
        if (FormsWeb.keepFromPage(e)) e.preventDefault();
        // Escape ends the program at once while it loads: before its window is open, and while it waits
        // for a file or the face, which keeps it from taking events.
        if (e.code === 'Escape' && (!FormsWeb.canvas || FormsWebFiles.waits > 0)) return FormsWeb.end(0);
        FormsWeb.push({ kind: 1, code: e.code, key: e.key, modifiers: FormsWeb.modifiers(e) });
      }, { signal: FormsWeb.listeners.signal });
    },

    // Game controllers of the standard mapping, through the Gamepad API. The buttons are polled, once a
    // frame, only while a pad is connected, so that a page without one costs nothing. A browser
    // announces a pad only once one of its buttons is pressed after the page loaded, possibly before these
    // listeners exist: the pads are looked for at the start and at every announcement as well.
    pads: {},        // the connected pads' buttons as last seen, by index
    padFrame: 0,
    listenToPads: function() {
      if (typeof navigator === 'undefined' || typeof navigator.getGamepads !== 'function') return;
      var options = { signal: FormsWeb.listeners.signal };
      window.addEventListener('gamepadconnected', FormsWeb.lookForPads, options);
      window.addEventListener('gamepaddisconnected', FormsWeb.lookForPads, options);
      FormsWeb.listeners.signal.addEventListener('abort', function() { cancelAnimationFrame(FormsWeb.padFrame); });
      FormsWeb.lookForPads();
    },
    lookForPads: function() {
      var seen = {};
      Array.prototype.forEach.call(navigator.getGamepads() || [], function(pad) {
        if (!pad || !pad.connected || pad.mapping !== 'standard') return;
        seen[pad.index] = true;
        if (!FormsWeb.pads[pad.index]) {
          // Buttons held as the pad is first seen count as pressed then.
          FormsWeb.pads[pad.index] = [];
          FormsWeb.push({ kind: 10, x: pad.index });
        }
      });
      Object.keys(FormsWeb.pads).forEach(function(index) {
        if (seen[index]) return;
        delete FormsWeb.pads[index];
        FormsWeb.push({ kind: 11, x: Number(index) });
      });
      FormsWeb.pollPads();
    },
    pollPads: function() {
      cancelAnimationFrame(FormsWeb.padFrame);
      FormsWeb.padFrame = 0;
      if (Object.keys(FormsWeb.pads).length === 0 || FormsWeb.listeners.signal.aborted) return;
      Array.prototype.forEach.call(navigator.getGamepads() || [], function(pad) {
        if (!pad || !FormsWeb.pads[pad.index]) return;
        var before = FormsWeb.pads[pad.index];
        pad.buttons.forEach(function(button, i) {
          if (button.pressed && !before[i]) FormsWeb.push({ kind: 12, x: pad.index, button: i });
        });
        FormsWeb.pads[pad.index] = pad.buttons.map(function(button) { return button.pressed; });
      });
      FormsWeb.padFrame = requestAnimationFrame(FormsWeb.pollPads);
    },

    // Presses on the game's canvas. Every pointer is a press of its own where it lands, in the order
    // they land, so that two fingers touching at once are two presses. A mouse's presses come from its
    // mouse events, which tell every button (a pointer event only the first one held) and count the
    // clicks of a series as the system does; their position is the pointer event's, which the browser
    // gives in fractions of a CSS pixel. A finger's or a pen's press starts a series of its own or, when
    // it lands within the double-click time of the last one and at its place, continues it.
    listenToPresses: function(canvas, options) {
      var mouse = null;  // the mouse's last position, fractional
      var lastTap = null;
      var keepMouse = function(e) {
        if (e.pointerType === 'mouse') mouse = { x: e.clientX, y: e.clientY };
      };
      canvas.addEventListener('pointermove', function(e) {
        keepMouse(e);
        // On the whole screen the mouse's moves show the pointer again; one waiting move is enough.
        var last = FormsWeb.queue[FormsWeb.queue.length - 1];
        if (FormsWeb.fullScreen && e.pointerType === 'mouse' && !(last && last.kind === 9)) {
          FormsWeb.push({ kind: 9 });
        }
      }, options);
      canvas.addEventListener('pointerdown', function(e) {
        keepMouse(e);
        if (e.pointerType === 'mouse') return;
        // No scrolling, zooming, selection or emulated mouse events from this touch.
        e.preventDefault();
        var now = performance.now();
        var series = lastTap && now - lastTap.at <= FormsWeb.doubleClickTime &&
                     Math.abs(e.clientX - lastTap.x) <= FormsWeb.doubleClickReach &&
                     Math.abs(e.clientY - lastTap.y) <= FormsWeb.doubleClickReach;
        lastTap = { at: now, x: e.clientX, y: e.clientY, clicks: series ? lastTap.clicks + 1 : 1 };
        var at = FormsWeb.position(e.clientX, e.clientY, canvas, canvas.width, canvas.height);
        FormsWeb.push({ kind: 2, button: 0, x: at[0], y: at[1], clicks: lastTap.clicks,
                        modifiers: FormsWeb.modifiers(e) });
      }, options);
      canvas.addEventListener('mousedown', function(e) {
        // The middle button would start the page's scrolling.
        if (e.button === 1) e.preventDefault();
        if (e.button > 2) return;
        // The mouse event's position is whole CSS pixels; the pointer event before it, at the same place,
        // has the fraction.
        var exact = mouse && Math.abs(mouse.x - e.clientX) < 1 && Math.abs(mouse.y - e.clientY) < 1;
        var at = FormsWeb.position(exact ? mouse.x : e.clientX, exact ? mouse.y : e.clientY, canvas, canvas.width,
                                   canvas.height);
        FormsWeb.push({ kind: 2, button: e.button, x: at[0], y: at[1], clicks: e.detail,
                        modifiers: FormsWeb.modifiers(e) });
      }, options);
    },

    // Taps of a series: the system's usual double-click time, and how far apart (in CSS pixels) two taps
    // of one finger at one place land.
    doubleClickTime: 500,
    doubleClickReach: 12,

    listen: function() {
      var options = { signal: FormsWeb.listeners.signal };
      var canvas = FormsWeb.canvas;
      FormsWeb.listenToPresses(canvas, options);
      // A right press is a press like any other; the page's menu would cover the game.
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); }, options);
      // A canvas whose memory the browser took back shows nothing until it is painted again.
      canvas.addEventListener('contextrestored', function() { FormsWeb.push({ kind: 3 }); }, options);
      // The density changes with the page's zoom and from one screen to another (which the resolution
      // media query tells), and with the room the page gives the game (rotation, a resized window).
      var watch = null;
      var resolutionChanged = function() {
        watchResolution();
        FormsWeb.follow();
      };
      var watchResolution = function() {
        if (watch) watch.removeEventListener('change', resolutionChanged);
        watch = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
        watch.addEventListener('change', resolutionChanged, options);
      };
      watchResolution();
      window.addEventListener('resize', FormsWeb.follow, options);
      document.addEventListener('fullscreenchange', FormsWeb.fullScreenChanged, options);
      if (typeof ResizeObserver !== 'undefined') {
        var observer = new ResizeObserver(function(entries) {
          FormsWeb.follow();
          entries.forEach(function(entry) {
            if (entry.target === canvas) FormsWeb.matchDevicePixels(entry);
          });
        });
        try {
          observer.observe(canvas, { box: 'device-pixel-content-box' });
        } catch (e) {
          observer.observe(canvas);
        }
        if (FormsWeb.room()) observer.observe(FormsWeb.room());
        FormsWeb.listeners.signal.addEventListener('abort', function() { observer.disconnect(); });
      }
    },

    // Ends the program: its listeners and its canvas go, and the page is told (Module.onHalt). A wait
    // it is suspended in is never resumed.
    end: function(code) {
      FormsWebFiles.ended = true;
      if (FormsWeb.listeners) FormsWeb.listeners.abort();
      FormsWeb.queue = [];
      FormsWeb.resume = null;
      if (FormsWeb.canvas && FormsWeb.canvas.parentElement) {
        FormsWeb.canvas.parentElement.removeAttribute('data-pointer-idle');
      }
      if (FormsWeb.canvas) FormsWeb.canvas.remove();
      FormsWeb.boxes.forEach(function(box) { box.backdrop.remove(); });
      FormsWeb.boxes = [];
      if (typeof Module['onHalt'] === 'function') Module['onHalt'](code);
    },

    // --- Size and density ---
    design: [0, 0],  // the client size in the programs' pixels
    dpiShown: 96,    // the density the program draws at
    requested: 96,   // the density the game is shown at, before the layer's bounds

    // The room the page gives the game: the canvas's parent, when the page marks it with data-room; the
    // game is shown as large as it allows with its proportions kept. Without one the game keeps its
    // designed size.
    room: function() {
      var parent = FormsWeb.canvas && FormsWeb.canvas.parentElement;
      return parent && parent.hasAttribute('data-room') ? parent : null;
    },

    // How much larger than designed the game is shown: the room's content box over the client size.
    fit: function() {
      var room = FormsWeb.room();
      if (!room) return 1;
      var style = getComputedStyle(room);
      var width = room.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      var height = room.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      if (!(width > 0 && height > 0) || !(FormsWeb.design[0] > 0 && FormsWeb.design[1] > 0)) return 1;
      return Math.min(width / FormsWeb.design[0], height / FormsWeb.design[1]);
    },

    // The layer's density: the fit times the page's device pixel ratio, in whole pixels per inch, taken
    // down so that the game never outgrows its room.
    dpi: function() {
      return Math.max(1, Math.floor(96 * FormsWeb.fit() * (window.devicePixelRatio || 1) + 1e-6));
    },

    // The layer draws at 96 to 480 pixels per inch (forms/core/scale.h); a game shown smaller or larger
    // than that allows is stretched by the browser.
    boundedDpi: function(dpi) {
      return Math.min(Math.max(dpi, 96), 480);
    },

    // Sizes and places the canvas for its pixels: its CSS size is its pixels over the device pixel ratio
    // (times the stretch beyond the layer's bounds), and its top-left corner lies on a device pixel, so
    // that the browser shows every pixel of the frame as one pixel of the screen. Centred in the room.
    layout: function() {
      var canvas = FormsWeb.canvas;
      var ratio = window.devicePixelRatio || 1;
      if (FormsWeb.fullScreen) {
        // Over all of the room, from its corner.
        canvas.style.position = 'absolute';
        canvas.style.left = canvas.style.top = '0px';
        canvas.style.width = canvas.width / ratio + 'px';
        canvas.style.height = canvas.height / ratio + 'px';
        return;
      }
      var stretch = FormsWeb.requested / FormsWeb.boundedDpi(FormsWeb.requested);
      var width = canvas.width * stretch / ratio;
      var height = canvas.height * stretch / ratio;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      var room = FormsWeb.room();
      if (!room) return;
      var style = getComputedStyle(room);
      var box = room.getBoundingClientRect();
      // The offset from the room's padding box, which the canvas is placed in.
      var inner = function(start, size, before, after) {
        var origin = box[start] + room[start === 'left' ? 'clientLeft' : 'clientTop'];
        var free = size - parseFloat(before) - parseFloat(after);
        var at = origin + parseFloat(before) + Math.max(0, (free - (start === 'left' ? width : height)) / 2);
        return Math.round(at * ratio) / ratio - origin;
      };
      canvas.style.position = 'absolute';
      canvas.style.left = inner('left', room.clientWidth, style.paddingLeft, style.paddingRight) + 'px';
      canvas.style.top = inner('top', room.clientHeight, style.paddingTop, style.paddingBottom) + 'px';
    },

    // Where the browser's device-pixel box of the canvas differs from its pixels (its CSS size rounded
    // otherwise than the pixels), the CSS size is corrected by the difference.
    matchDevicePixels: function(entry) {
      var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      var canvas = FormsWeb.canvas;
      if (!box || (!FormsWeb.fullScreen && FormsWeb.requested !== FormsWeb.boundedDpi(FormsWeb.requested))) return;
      var ratio = window.devicePixelRatio || 1;
      var dx = canvas.width - box.inlineSize, dy = canvas.height - box.blockSize;
      if (dx === 0 && dy === 0) return;
      if (Math.abs(dx) > 2 || Math.abs(dy) > 2) return;  // not yet laid out at this size
      canvas.style.width = (parseFloat(canvas.style.width) + dx / ratio) + 'px';
      canvas.style.height = (parseFloat(canvas.style.height) + dy / ratio) + 'px';
    },

    // --- The whole screen ---
    // The page puts the game's room, or an element around it, on the whole screen; the program then
    // draws on all of the room, the canvas one pixel per device pixel over it, and the layer places the
    // game on it (forms/core/full_screen.h).
    inFullScreen: function() {
      var element = typeof document.fullscreenElement !== 'undefined' ? document.fullscreenElement : null;
      return !!(element && FormsWeb.canvas && element.contains(FormsWeb.canvas));
    },

    // The room's size on the whole screen in device pixels (the full-screen element's without a room).
    screenPixels: function() {
      var ratio = window.devicePixelRatio || 1;
      var box = (FormsWeb.room() || document.fullscreenElement).getBoundingClientRect();
      return [Math.round(box.width * ratio), Math.round(box.height * ratio)];
    },

    // Tells the program that the room took the whole screen, or a new size of it, or gave it back; back
    // in the room the density is followed again.
    fullScreenChanged: function() {
      if (!FormsWeb.canvas) return;
      var on = FormsWeb.inFullScreen();
      if (on) {
        var size = FormsWeb.screenPixels();
        if (FormsWeb.fullScreen && size[0] === FormsWeb.screen[0] && size[1] === FormsWeb.screen[1]) return;
        FormsWeb.fullScreen = true;
        FormsWeb.screen = size;
        FormsWeb.push({ kind: 8, button: 1, x: size[0], y: size[1] });
        return;
      }
      if (!FormsWeb.fullScreen) return;
      FormsWeb.fullScreen = false;
      FormsWeb.screen = [0, 0];
      FormsWeb.push({ kind: 8, button: 0 });
      FormsWeb.follow();
    },

    // Follows a change of density or of the room: a new density is the program's to draw at (the
    // canvas takes the new frame's pixels when it comes); the same density keeps the frame and places
    // the canvas again.
    follow: function() {
      if (!FormsWeb.canvas) return;
      // On the whole screen, and on the way to or from it, the screen's size is what counts.
      if (FormsWeb.fullScreen || FormsWeb.inFullScreen()) return FormsWeb.fullScreenChanged();
      var dpi = FormsWeb.dpi();
      if (dpi !== FormsWeb.requested) {
        FormsWeb.requested = dpi;
        var bounded = FormsWeb.boundedDpi(dpi);
        if (bounded !== FormsWeb.dpiShown) {
          FormsWeb.dpiShown = bounded;
          FormsWeb.push({ kind: 7, x: bounded });
          return;
        }
      }
      FormsWeb.layout();
    },
  },

  forms_web_open_window__deps: ['$FormsWeb'],
  forms_web_open_window: function(caption, width, height, icon, iconSize) {
    // The start's timeline, read by the benchmark: the program has come as far as its window.
    performance.mark('forms-window-opened');
    var canvas = Module['canvas'] || document.querySelector('canvas');
    FormsWeb.canvas = canvas;
    FormsWeb.design = [width, height];
    // No scrolling, zooming, selection or callout over the game.
    canvas.style.touchAction = 'none';
    canvas.style.userSelect = canvas.style.webkitUserSelect = 'none';
    canvas.style.webkitTouchCallout = 'none';
    canvas.style.webkitTapHighlightColor = 'transparent';
    FormsWeb.requested = FormsWeb.dpi();
    canvas.width = Math.round(width * FormsWeb.boundedDpi(FormsWeb.requested) / 96);
    canvas.height = Math.round(height * FormsWeb.boundedDpi(FormsWeb.requested) / 96);
    FormsWeb.layout();
    // Hidden until the window is shown: what is drawn before never reaches the screen.
    canvas.style.visibility = 'hidden';
    FormsWeb.context = canvas.getContext('2d', { alpha: false });
    document.title = UTF8ToString(caption);
    // The favicon after the first frame: it is not urgent.
    if (iconSize > 0) {
      var argb = HEAPU32.slice(icon >> 2, (icon >> 2) + iconSize * iconSize);
      setTimeout(function() {
        var picture = document.createElement('canvas');
        picture.width = picture.height = iconSize;
        var pictureContext = picture.getContext('2d');
        var image = pictureContext.createImageData(iconSize, iconSize);
        for (var i = 0; i < argb.length; ++i) {
          var p = argb[i];
          image.data[4 * i] = (p >>> 16) & 255;
          image.data[4 * i + 1] = (p >>> 8) & 255;
          image.data[4 * i + 2] = p & 255;
          image.data[4 * i + 3] = p >>> 24;
        }
        pictureContext.putImageData(image, 0, 0);
        var link = document.querySelector('link[rel="icon"]') || document.head.appendChild(document.createElement('link'));
        link.rel = 'icon';
        link.href = picture.toDataURL('image/png');
      });
    }
    FormsWeb.listen();
    // A game started again while its room is on the whole screen starts there.
    FormsWeb.fullScreenChanged();
  },

  // The density the program draws at, from now on: the density the game is shown at, within the layer's
  // bounds.
  forms_web_dpi__deps: ['$FormsWeb'],
  forms_web_dpi: function() {
    FormsWeb.requested = FormsWeb.dpi();
    FormsWeb.dpiShown = FormsWeb.boundedDpi(FormsWeb.requested);
    return FormsWeb.dpiShown;
  },

  forms_web_show_window__deps: ['$FormsWeb'],
  forms_web_show_window: function() {
    FormsWeb.canvas.style.visibility = '';
  },

  // Shows the part (x, y, w, h) of a frame of RGBA pixels, `width` × `height`, at `pixels`, on the game's
  // canvas (0) or the newest error box's (1).
  forms_web_present__deps: ['$FormsWeb'],
  forms_web_present: function(target, pixels, width, height, x, y, w, h) {
    var box = FormsWeb.boxes[FormsWeb.boxes.length - 1];
    var canvas = target === 0 ? FormsWeb.canvas : box.canvas;
    var context = target === 0 ? FormsWeb.context : box.context;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      x = 0; y = 0; w = width; h = height;
      if (target === 0) FormsWeb.layout();
    }
    var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
    if (target === 0 && !FormsWeb.shownOnce) {
      FormsWeb.shownOnce = true;
      performance.mark('forms-first-frame');
    }
  },

  // The page's own density, which the error box is drawn at: its device pixel ratio, in pixels per inch.
  forms_web_page_dpi__deps: ['$FormsWeb'],
  forms_web_page_dpi: function() {
    return FormsWeb.boundedDpi(Math.round(96 * (window.devicePixelRatio || 1)));
  },

  // Opens the error box: a small window centred over the game, with the title in its caption bar and a
  // canvas of `width` × `height` device pixels as its client area, above a backdrop that keeps presses off
  // the page. For assistive technology it is an alert dialog named by the title and described by the text.
  forms_web_open_box__deps: ['$FormsWeb'],
  forms_web_open_box: function(title, text, width, height) {
    var backdrop = document.createElement('div');
    backdrop.style.cssText = 'position: fixed; inset: 0; z-index: 2147483647';
    var box = document.createElement('div');
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.tabIndex = -1;
    box.style.cssText = 'position: absolute; border: 1px solid #646464; background: #f0f0f0; ' +
                        'box-shadow: 2px 2px 8px rgba(0, 0, 0, 0.35); outline: none';
    var caption = document.createElement('div');
    caption.id = 'forms-box-title-' + FormsWeb.boxes.length;
    caption.textContent = UTF8ToString(title);
    caption.style.cssText = 'padding: 4px 8px; background: #fff; font: 12px sans-serif; white-space: pre; ' +
                            'user-select: none';
    var message = document.createElement('div');
    message.id = 'forms-box-text-' + FormsWeb.boxes.length;
    message.textContent = UTF8ToString(text);
    // Read out, not shown: the canvas shows it.
    message.style.cssText = 'position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%)';
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var ratio = window.devicePixelRatio || 1;
    canvas.style.cssText = 'display: block; width: ' + width / ratio + 'px; height: ' + height / ratio + 'px';
    box.setAttribute('aria-labelledby', caption.id);
    box.setAttribute('aria-describedby', message.id);
    box.append(caption, canvas, message);
    backdrop.append(box);
    document.body.append(backdrop);
    // Centred over the game, its client area on a device pixel.
    var game = FormsWeb.canvas.getBoundingClientRect();
    box.style.left = Math.max(0, game.left + (game.width - box.offsetWidth) / 2) + 'px';
    box.style.top = Math.max(0, game.top + (game.height - box.offsetHeight) / 2) + 'px';
    var client = canvas.getBoundingClientRect();
    var snap = function(v) { return Math.round(v * ratio) / ratio - v; };
    box.style.left = parseFloat(box.style.left) + snap(client.left) + 'px';
    box.style.top = parseFloat(box.style.top) + snap(client.top) + 'px';
    box.focus();
    // The left button, a finger or a pen works the box's button: a press on the client area, then the
    // pointer's moves and its release wherever they happen.
    var at = function(e) {
      var p = FormsWeb.position(e.clientX, e.clientY, canvas, canvas.width, canvas.height);
      return { x: p[0], y: p[1] };
    };
    var held = null;  // the pointer holding the button down
    var options = { signal: FormsWeb.listeners.signal };
    canvas.style.touchAction = 'none';
    canvas.addEventListener('pointerdown', function(e) {
      if (e.button !== 0 || !e.isPrimary) return;
      e.preventDefault();
      held = e.pointerId;
      FormsWeb.push(Object.assign({ kind: 4 }, at(e)));
    }, options);
    backdrop.addEventListener('pointermove', function(e) {
      if (e.pointerId === held) FormsWeb.push(Object.assign({ kind: 5 }, at(e)));
    }, options);
    var release = function(e) {
      if (e.pointerId !== held) return;
      held = null;
      FormsWeb.push(Object.assign({ kind: 6 }, at(e)));
    };
    backdrop.addEventListener('pointerup', release, options);
    backdrop.addEventListener('pointercancel', release, options);
    backdrop.addEventListener('contextmenu', function(e) { e.preventDefault(); }, options);
    FormsWeb.boxes.push({ backdrop: backdrop, canvas: canvas, context: canvas.getContext('2d', { alpha: false }) });
  },

  // Shows or hides the pointer over the game; the room says which (data-pointer-idle), so that the page
  // can hide its own controls over the game with it.
  forms_web_show_pointer__deps: ['$FormsWeb'],
  forms_web_show_pointer: function(shown) {
    var canvas = FormsWeb.canvas;
    if (!canvas) return;
    canvas.style.cursor = shown ? '' : 'none';
    if (canvas.parentElement) canvas.parentElement.toggleAttribute('data-pointer-idle', !shown);
  },

  forms_web_close_box__deps: ['$FormsWeb'],
  forms_web_close_box: function() {
    var box = FormsWeb.boxes.pop();
    if (box) box.backdrop.remove();
  },

  // Takes the next input event: returns its kind (0 when there is none) and writes its numbers
  // (button, x, y, clicks, modifiers) and, for a key, its code and key texts.
  forms_web_take_event__deps: ['$FormsWeb'],
  forms_web_take_event: function(numbers, code, codeSize, key, keySize) {
    var e = FormsWeb.queue.shift();
    if (!e) return 0;
    var n = numbers >> 2;
    HEAP32[n] = e.button || 0;
    HEAP32[n + 1] = e.x || 0;
    HEAP32[n + 2] = e.y || 0;
    HEAP32[n + 3] = e.clicks || 0;
    HEAP32[n + 4] = e.modifiers || 0;
    stringToUTF8(e.code || '', code, codeSize);
    stringToUTF8(e.key || '', key, keySize);
    return e.kind;
  },

  forms_web_link_posted__deps: ['$FormsWeb'],
  forms_web_link_posted: function() {
    queueMicrotask(function() { FormsWeb.push({ kind: 13 }); });
  },

  forms_web_set_title: function(caption) {
    document.title = UTF8ToString(caption);
  },

  // Waits until an event is queued or the clock (performance.now()) reaches `until`; a negative `until`
  // waits for an event alone.
  forms_web_wait__deps: ['$FormsWeb'],
  forms_web_wait: function(until) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (FormsWeb.queue.length > 0) {
        wakeUp();
        return;
      }
      var timer = 0;
      FormsWeb.resume = function() {
        clearTimeout(timer);
        FormsWeb.resume = null;
        FormsWeb.enter(wakeUp);
      };
      if (until >= 0) timer = setTimeout(FormsWeb.resume, Math.max(0, until - performance.now()));
    });
  },

  // Reads the file `name`, resolved against the page's address, into memory from malloc. Writes its
  // size, or -1 and the reason, to `result` (pointer, size) and `reason`; returns the full address.
  // The reason is the HTTP status text, or what the page's reader says ("Timed out", "The transfer was
  // cut off"), else "The server could not be reached".
  forms_web_fetch__deps: ['$FormsWeb', '$FormsWebFiles', 'malloc'],
  forms_web_fetch: function(name, result, reason, reasonSize, address, addressSize) {
    return Asyncify.handleSleep(function(wakeUp) {
      var url = new URL(UTF8ToString(name), document.baseURI);
      stringToUTF8(url.href, address, addressSize);
      var r = result >> 2;
      var fail = function(text) {
        HEAP32[r] = 0;
        HEAP32[r + 1] = -1;
        // As a system describes an error: trailing blanks, line breaks and full stops cut.
        stringToUTF8(text.replace(/[\s.]+$/, ''), reason, reasonSize);
        wakeUp();
      };
      FormsWebFiles.wait(FormsWebFiles.get(url.href), function(file) {
        if (!file.response.ok) return fail(FormsWeb.statusText(file.response));
        // The programs read nothing near this size.
        if (file.body.byteLength > 512 * 1024 * 1024) return fail('File too large');
        var bytes = new Uint8Array(file.body);
        var p = bytes.length > 0 ? _malloc(bytes.length) : 0;
        if (bytes.length > 0 && !p) return fail('Not enough memory');
        HEAPU8.set(bytes, p);
        HEAP32[r] = p;
        HEAP32[r + 1] = bytes.length;
        wakeUp();
      }, function(error) {
        fail((error && error.formsReason) || 'The server could not be reached');
      });
    });
  },

  // Ends the program: its listeners and its canvas go, the page is told, and the program's stack is
  // unwound, never to be resumed.
  forms_web_halt__deps: ['$FormsWeb'],
  forms_web_halt: function(code) {
    FormsWeb.end(code);
    throw 'unwind';
  },

  // Says `text` in the page's live region (Module.liveRegion), as a new paragraph, so that the same
  // sentence twice is read out twice; a page without one hears nothing.
  forms_web_announce: function(text) {
    var region = Module['liveRegion'];
    if (!region) return;
    var line = document.createElement('p');
    line.textContent = UTF8ToString(text);
    region.replaceChildren(line);
  },

  // The user's languages, most preferred first, one a line: the page's (Module.languages: the language its
  // chooser keeps, else the browser's), else the browser's own (navigator.languages).
  forms_web_languages: function(buffer, size) {
    var languages = Module['languages'] || navigator.languages || [navigator.language || ''];
    stringToUTF8(Array.prototype.join.call(languages, '\n'), buffer, size);
  },

  // The program's file name, as the page gives it (the script's name), else "program".
  forms_web_program_name: function(buffer, size) {
    stringToUTF8(Module['thisProgram'] || 'program', buffer, size);
  },
});
