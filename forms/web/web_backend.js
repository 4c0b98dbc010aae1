// The browser side of the web backend: the page's canvas, the input events the program waits for, the
// wait itself, reading files beside the page, and the program's end.
//
// The program runs as on a desktop: its message loop waits for the next event or timer deadline. A wait
// suspends the program (Asyncify) and hands the thread back to the browser; an input event or the
// deadline resumes it. Input is queued here as it arrives and taken by the program one event at a time.

mergeInto(LibraryManager.library, {
  $FormsWeb__deps: ['$FormsWebFiles'],
  $FormsWeb: {
    queue: [],       // input not yet taken by the program
    resume: null,    // ends the program's current wait, while it waits
    canvas: null,    // the client area
    context: null,
    listeners: null, // aborts every listener when the program ends
    boxes: [],       // the open error boxes, the newest last: backdrop, canvas and the canvas's context
    shownOnce: false,

    // Runs `body` (which enters the program) from a browser callback. The program's end unwinds it with
    // 'unwind', which is no error.
    enter: function(body) {
      try {
        body();
      } catch (e) {
        if (e !== 'unwind') throw e;
      }
    },

    push: function(event) {
      FormsWeb.queue.push(event);
      if (FormsWeb.resume) FormsWeb.resume();
    },

    modifiers: function(e) {
      return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
    },

    // Keys the page would otherwise use itself (scrolling, moving the focus away from the game) are kept
    // from it; shortcuts with Ctrl, Alt or the system key, and the function keys, stay the browser's.
    keepFromPage: function(e) {
      if (e.ctrlKey || e.altKey || e.metaKey) return false;
      return !/^F\d+$/.test(e.code);
    },

    // A client position, in the canvas's pixels, from a mouse event on `element`, a canvas whose pixels
    // are `width` × `height` (CSS pixels times the screen's density).
    position: function(e, element, width, height) {
      var r = element.getBoundingClientRect();
      return [Math.floor((e.clientX - r.left) * width / r.width), Math.floor((e.clientY - r.top) * height / r.height)];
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

    listen: function() {
      var options = { signal: FormsWeb.listeners.signal };
      document.addEventListener('keydown', function(e) {
        if (FormsWeb.keepFromPage(e)) e.preventDefault();
        // Escape ends the program at once even while it waits for a file or the face, which keeps it
        // from taking events.
        if (e.code === 'Escape' && FormsWebFiles.waits > 0) return FormsWeb.end(0);
        FormsWeb.push({ kind: 1, code: e.code, key: e.key, modifiers: FormsWeb.modifiers(e) });
      }, options);
      var canvas = FormsWeb.canvas;
      canvas.addEventListener('mousedown', function(e) {
        // The middle button would start the page's scrolling.
        if (e.button === 1) e.preventDefault();
        if (e.button > 2) return;
        var at = FormsWeb.position(e, canvas, canvas.width, canvas.height);
        FormsWeb.push({ kind: 2, button: e.button, x: at[0], y: at[1], clicks: e.detail, modifiers: FormsWeb.modifiers(e) });
      }, options);
      // A right press is a press like any other; the page's menu would cover the game.
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); }, options);
      // A canvas whose memory the browser took back shows nothing until it is painted again.
      canvas.addEventListener('contextrestored', function() { FormsWeb.push({ kind: 3 }); }, options);
      // The device pixel ratio changes with the page's zoom, which resizes the page's viewport too, and
      // from one screen to another, which the resolution media query tells.
      var dpi = FormsWeb.dpi();
      var checkDensity = function() {
        if (FormsWeb.dpi() === dpi) return;
        dpi = FormsWeb.dpi();
        FormsWeb.push({ kind: 7, x: dpi });
        watchDensity();
      };
      var density = null;
      var watchDensity = function() {
        if (density) density.removeEventListener('change', checkDensity);
        density = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
        density.addEventListener('change', checkDensity, options);
      };
      watchDensity();
      window.addEventListener('resize', checkDensity, options);
    },

    // Ends the program: its listeners and its canvas go, and the page is told (Module.onHalt). A wait
    // it is suspended in is never resumed.
    end: function(code) {
      FormsWebFiles.ended = true;
      if (FormsWeb.listeners) FormsWeb.listeners.abort();
      FormsWeb.queue = [];
      FormsWeb.resume = null;
      if (FormsWeb.canvas) FormsWeb.canvas.remove();
      FormsWeb.boxes.forEach(function(box) { box.backdrop.remove(); });
      FormsWeb.boxes = [];
      if (typeof Module['onHalt'] === 'function') Module['onHalt'](code);
    },

    dpi: function() {
      return Math.round(96 * (window.devicePixelRatio || 1));
    },
  },

  forms_web_open_window__deps: ['$FormsWeb'],
  forms_web_open_window: function(caption, width, height, icon, iconSize) {
    var canvas = Module['canvas'] || document.querySelector('canvas');
    FormsWeb.canvas = canvas;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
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
    FormsWeb.listeners = new AbortController();
    FormsWeb.listen();
  },

  forms_web_dpi__deps: ['$FormsWeb'],
  forms_web_dpi: function() {
    return FormsWeb.dpi();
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
    }
    var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
    if (target === 0 && !FormsWeb.shownOnce) {
      FormsWeb.shownOnce = true;
      performance.mark('forms-first-frame');
    }
  },

  // Opens the error box: a small window centred over the game, with the title in its caption bar and a
  // `width` × `height` canvas as its client area, above a backdrop that keeps presses off the page. For
  // assistive technology it is an alert dialog named by the title and described by the text.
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
    canvas.style.cssText = 'display: block; width: ' + width + 'px; height: ' + height + 'px';
    box.setAttribute('aria-labelledby', caption.id);
    box.setAttribute('aria-describedby', message.id);
    box.append(caption, canvas, message);
    backdrop.append(box);
    document.body.append(backdrop);
    var game = FormsWeb.canvas.getBoundingClientRect();
    box.style.left = Math.max(0, game.left + (game.width - box.offsetWidth) / 2) + 'px';
    box.style.top = Math.max(0, game.top + (game.height - box.offsetHeight) / 2) + 'px';
    box.focus();
    // The left button works the box's button: a press on the client area, then the pointer's moves and
    // the release wherever they happen.
    var at = function(e) {
      var p = FormsWeb.position(e, canvas, canvas.width, canvas.height);
      return { x: p[0], y: p[1] };
    };
    var held = false;
    var options = { signal: FormsWeb.listeners.signal };
    canvas.addEventListener('mousedown', function(e) {
      if (e.button !== 0) return;
      held = true;
      FormsWeb.push(Object.assign({ kind: 4 }, at(e)));
    }, options);
    backdrop.addEventListener('mousemove', function(e) {
      if (held) FormsWeb.push(Object.assign({ kind: 5 }, at(e)));
    }, options);
    backdrop.addEventListener('mouseup', function(e) {
      if (e.button !== 0 || !held) return;
      held = false;
      FormsWeb.push(Object.assign({ kind: 6 }, at(e)));
    }, options);
    backdrop.addEventListener('contextmenu', function(e) { e.preventDefault(); }, options);
    FormsWeb.boxes.push({ backdrop: backdrop, canvas: canvas, context: canvas.getContext('2d', { alpha: false }) });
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

  // The program's file name, as the page gives it (the script's name), else "program".
  forms_web_program_name: function(buffer, size) {
    stringToUTF8(Module['thisProgram'] || 'program', buffer, size);
  },
});
