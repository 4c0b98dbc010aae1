// The browser side of the web text engine: looks for Tahoma while the program loads, measures faces and
// draws glyphs, whose coverage the program blends itself (web_font_engine.cpp).
//
// Tahoma, best first: the browser's system's own; else tahoma.ttf beside the page (Wine's Tahoma-compatible
// face). Without either the program picks a face of the system to stand in for it.

mergeInto(LibraryManager.library, {
  $FormsWebText__deps: ['$FormsWebFiles'],
  $FormsWebText__postset: 'FormsWebText.load();',
  $FormsWebText: {
    family: 'sans-serif',  // the face drawn with, as the CSS font property names it
    tahoma: 0,             // 1 the system's Tahoma, 2 the file beside the page, 0 neither
    // The line's extent above and below the baseline and the em, in font units, when the face came from
    // the file; null otherwise.
    units: null,
    settled: false,  // the face is loaded, or known to be missing
    waiting: null,   // resumes the program waiting for the face
    surface: null,
    context2d: null,
    font: '',        // the font the context is set to
    pixels: null,    // the last glyphs drawn, for forms_web_glyph_pixels

    // Starts looking for the face as soon as the script runs, while the program loads; the program waits
    // for it when it first measures or draws text. Both candidates are asked for at once; the system's
    // Tahoma wins when it has one. A game started again in the same page finds the face its first run
    // added.
    load: function() {
      if (typeof document === 'undefined' || typeof FontFace === 'undefined') {
        FormsWebText.settled = true;
        return;
      }
      var use = function(face) {
        FormsWebText.family = '"' + face.family + '"';
        FormsWebText.tahoma = face.formsUnits === null ? 1 : 2;
        FormsWebText.units = face.formsUnits || null;
      };
      var settle = function() {
        // The start's timeline, read by the benchmark: the face is in hand (or known to be missing).
        performance.mark('forms-face-settled');
        FormsWebText.settled = true;
        if (FormsWebText.waiting) FormsWebText.waiting();
      };
      var found = null;
      document.fonts.forEach(function(face) {
        if (face.formsUnits !== undefined && face.status === 'loaded') found = face;
      });
      if (found) {
        use(found);
        return settle();
      }
      var add = function(face, units) {
        face.formsUnits = units;
        document.fonts.add(face);
        use(face);
      };
      // The page may have asked for both already, as it loaded (Module.faces); that is taken once, so that
      // a game started again asks afresh where they failed.
      var early = Module['faces'] && !Module['faces'].taken ? Module['faces'] : null;
      if (early) early.taken = true;
      var system = early ? early.system : new FontFace('forms-tahoma', 'local("Tahoma")').load();
      var file = (early ? early.file : FormsWebFiles.get(new URL('tahoma.ttf', document.baseURI).href).then(function(file) {
        if (!file.response.ok) throw new Error(file.response.status);
        return new FontFace('forms-tahoma-file', file.body).load().then(function(face) {
          return { face: face, body: file.body };
        });
      })).then(function(loaded) {
        return { face: loaded.face, units: FormsWebText.lineUnits(new DataView(loaded.body)) };
      });
      system.then(function(face) {
        add(face, null);
      }, function() {
        return file.then(function(loaded) {
          add(loaded.face, loaded.units);
        });
      }).catch(function() {
        // Neither: the browser's sans-serif stands in.
      }).finally(settle);
      // Not waited for when the system's face wins.
      file.catch(function() {});
    },

    // OS/2 usWinAscent and usWinDescent (hhea's ascender and descender when there is no OS/2 table) and
    // head's units per em, from a TrueType or OpenType file; null when the file lacks them.
    lineUnits: function(view) {
      var tables = {};
      var count = view.getUint16(4);
      for (var i = 0; i < count; ++i) {
        var record = 12 + 16 * i;
        var tag = String.fromCharCode(view.getUint8(record), view.getUint8(record + 1), view.getUint8(record + 2),
                                      view.getUint8(record + 3));
        tables[tag] = { offset: view.getUint32(record + 8), length: view.getUint32(record + 12) };
      }
      if (!tables.head || tables.head.length < 20) return null;
      var em = view.getUint16(tables.head.offset + 18);
      if (em === 0) return null;
      var os2 = tables['OS/2'];
      if (os2 && os2.length >= 78) {
        return { ascent: view.getUint16(os2.offset + 74), descent: view.getUint16(os2.offset + 76), em: em };
      }
      var hhea = tables.hhea;
      if (!hhea || hhea.length < 8) return null;
      return { ascent: view.getInt16(hhea.offset + 4), descent: -view.getInt16(hhea.offset + 6), em: em };
    },

    // The 2-D context glyphs are drawn in, of at least `width` × `height` pixels, with the font at `em`
    // pixels.
    context: function(width, height, em) {
      if (!FormsWebText.surface) {
        FormsWebText.surface = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                                      : document.createElement('canvas');
      }
      var surface = FormsWebText.surface;
      if (surface.width < width || surface.height < height || !FormsWebText.context2d) {
        // Sizing a surface resets its context.
        surface.width = Math.max(surface.width, width);
        surface.height = Math.max(surface.height, height);
        FormsWebText.context2d = surface.getContext('2d', { willReadFrequently: true });
        FormsWebText.font = '';
      }
      var context = FormsWebText.context2d;
      var font = em + 'px ' + FormsWebText.family;
      if (FormsWebText.font !== font) {
        context.font = font;
        context.fillStyle = '#fff';
        FormsWebText.font = font;
      }
      return context;
    },
  },

  // Which Tahoma the page found (FormsWebText.tahoma); for the file, writes its cell's ascent, descent and
  // units per em (zeros when its tables could not be read).
  forms_web_face__deps: ['$FormsWebText'],
  forms_web_face: function(units) {
    var u = FormsWebText.units || {};
    HEAP32[units >> 2] = u.ascent || 0;
    HEAP32[(units >> 2) + 1] = u.descent || 0;
    HEAP32[(units >> 2) + 2] = u.em || 0;
    return FormsWebText.tahoma;
  },

  // Whether the system has the family: text set in it, with either of two unlike fallbacks behind it,
  // measures the same, and not as the fallbacks alone measure it.
  forms_web_family_present__deps: ['$FormsWebText'],
  forms_web_family_present: function(family) {
    var name = UTF8ToString(family);
    if (name === 'sans-serif') return 1;
    var context = FormsWebText.context(1, 1, 40);
    var sample = 'mmmmmmmmmmlli WБЖЫ 0123';
    var width = function(font) {
      context.font = '40px ' + font;
      return context.measureText(sample).width;
    };
    var mono = width('monospace'), serif = width('serif');
    var withMono = width('"' + name + '", monospace'), withSerif = width('"' + name + '", serif');
    FormsWebText.font = '';
    return withMono === withSerif && (withMono !== mono || withSerif !== serif) ? 1 : 0;
  },

  // The family's advance for a character as a fraction of its em, or -1 when it has no glyph for it (the
  // browser would draw it from a fallback face, which the two unlike fallbacks tell).
  forms_web_family_advance__deps: ['$FormsWebText'],
  forms_web_family_advance: function(family, codepoint) {
    var name = UTF8ToString(family);
    var context = FormsWebText.context(1, 1, 100);
    var text = String.fromCodePoint(codepoint);
    var width = function(font) {
      context.font = '100px ' + font;
      return context.measureText(text).width;
    };
    FormsWebText.font = '';
    if (name === 'sans-serif') return width('sans-serif') / 100;
    var withMono = width('"' + name + '", monospace');
    return withMono === width('"' + name + '", serif') ? withMono / 100 : -1;
  },

  // Draws with the family from now on.
  forms_web_use_family: function(family) {
    var name = UTF8ToString(family);
    FormsWebText.family = name === 'sans-serif' ? name : '"' + name + '"';
    FormsWebText.font = '';
  },

  // A character's advance and ink at `em` pixels in the face drawn with: advance, then the ink's left
  // and right edges from the pen and its bottom and top from the baseline (up), in pixels.
  forms_web_measure_glyph__deps: ['$FormsWebText'],
  forms_web_measure_glyph: function(em, codepoint, out) {
    var m = FormsWebText.context(1, 1, em).measureText(String.fromCodePoint(codepoint));
    var o = out >> 3;
    HEAPF64[o] = m.width;
    HEAPF64[o + 1] = -m.actualBoundingBoxLeft;
    HEAPF64[o + 2] = m.actualBoundingBoxRight;
    HEAPF64[o + 3] = -m.actualBoundingBoxDescent;
    HEAPF64[o + 4] = m.actualBoundingBoxAscent;
  },

  // Draws `count` characters at `em` pixels side by side on one clear surface, each scaled by its x and
  // y scale about its pen point on the baseline and moved right by its x shift (`fits`, three doubles a
  // character), each in the box of its ink, by the browser's measure with a margin for anti-aliasing and
  // clipped to it; reads the surface back once and keeps its pixels for forms_web_glyph_pixels. Writes,
  // seven numbers a character, its advance (the browser's, rounded), its box's left edge from the pen, top
  // edge above the baseline, width and height (zero for a character without ink), and the box's place on
  // the surface; and the surface's width and height to `size` (zero when nothing was drawn).
  forms_web_render_glyphs__deps: ['$FormsWebText'],
  forms_web_render_glyphs: function(em, count, codepoints, fits, info, size) {
    var context = FormsWebText.context(1, 1, em);
    var margin = 2;
    var rowLimit = 2048;  // boxes go on a new row past this width
    var boxes = [];
    var x = 0, y = 0, rowHeight = 0, width = 0, height = 0;
    FormsWebText.pixels = null;
    for (var i = 0; i < count; ++i) {
      var codepoint = HEAPU32[(codepoints >> 2) + i];
      var text = codepoint <= 0x10FFFF ? String.fromCodePoint(codepoint) : '';
      var xScale = HEAPF64[(fits >> 3) + 3 * i], yScale = HEAPF64[(fits >> 3) + 3 * i + 1];
      var xShift = HEAPF64[(fits >> 3) + 3 * i + 2];
      var m = context.measureText(text);
      var n = (info >> 2) + 7 * i;
      HEAP32.fill(0, n, n + 7);
      HEAP32[n] = Math.round(m.width);
      var inkLeft = Math.floor(Math.min(-m.actualBoundingBoxLeft * xScale, m.actualBoundingBoxRight * xScale) + xShift) - margin;
      var inkRight = Math.ceil(Math.max(-m.actualBoundingBoxLeft * xScale, m.actualBoundingBoxRight * xScale) + xShift) + margin;
      var inkTop = Math.floor(-m.actualBoundingBoxAscent * yScale) - margin;
      var inkBottom = Math.ceil(m.actualBoundingBoxDescent * yScale) + margin;
      var w = inkRight - inkLeft, h = inkBottom - inkTop;
      if (!(w > 2 * margin && h > 2 * margin) || w > 8 * em || h > 8 * em) continue;
      if (x > 0 && x + w > rowLimit) {
        x = 0;
        y += rowHeight;
        rowHeight = 0;
      }
      boxes.push({ text: text, x: x, y: y, w: w, h: h, pen: [xScale, yScale, x + xShift - inkLeft, y - inkTop] });
      HEAP32[n + 1] = inkLeft;
      HEAP32[n + 2] = -inkTop;
      HEAP32[n + 3] = w;
      HEAP32[n + 4] = h;
      HEAP32[n + 5] = x;
      HEAP32[n + 6] = y;
      x += w;
      rowHeight = Math.max(rowHeight, h);
      width = Math.max(width, x);
      height = Math.max(height, y + rowHeight);
    }
    HEAP32[size >> 2] = HEAP32[(size >> 2) + 1] = 0;
    if (!boxes.length) return;
    context = FormsWebText.context(width, height, em);
    context.clearRect(0, 0, width, height);
    boxes.forEach(function(box) {
      context.save();
      context.beginPath();
      context.rect(box.x, box.y, box.w, box.h);
      context.clip();
      context.setTransform(box.pen[0], 0, 0, box.pen[1], box.pen[2], box.pen[3]);
      context.fillText(box.text, 0, 0);
      context.restore();
    });
    FormsWebText.pixels = context.getImageData(0, 0, width, height).data;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
  },

  // Copies the last glyphs' surface (RGBA, white on clear) to `pixels`.
  forms_web_glyph_pixels__deps: ['$FormsWebText'],
  forms_web_glyph_pixels: function(pixels) {
    if (FormsWebText.pixels) HEAPU8.set(FormsWebText.pixels, pixels);
    FormsWebText.pixels = null;
  },

  // Waits until the face is loaded or known to be missing. The first text waits even with the face in
  // hand, so that the program's start is cut there too (FormsWebFiles.wait resumes in a task of its own):
  // up to its first text, and from there to its first frame.
  forms_web_wait_face__deps: ['$FormsWebText', '$FormsWebFiles'],
  forms_web_wait_face: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // The start's timeline, read by the benchmark: the first text asks for the face.
      var first = !performance.getEntriesByName('forms-face-asked').length;
      if (first) performance.mark('forms-face-asked');
      if (FormsWebText.settled && !first) return wakeUp();
      // Resumed from the face's promise, through the waits Escape can end.
      FormsWebFiles.wait(FormsWebText.settled ? Promise.resolve() : new Promise(function(resolve) {
        FormsWebText.waiting = function() {
          FormsWebText.waiting = null;
          resolve();
        };
      }), wakeUp);
    });
  },

});
