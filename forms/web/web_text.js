// The browser side of the web text engine: looks for Tahoma while the program loads, measures faces and
// draws single glyphs, whose coverage the program blends itself (web_font_engine.cpp).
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
    pixels: null,    // the last glyph drawn, for forms_web_glyph_pixels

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
      var system = new FontFace('forms-tahoma', 'local("Tahoma")').load();
      var file = FormsWebFiles.get(new URL('tahoma.ttf', document.baseURI).href).then(function(file) {
        if (!file.response.ok) throw new Error(file.response.status);
        return file.body;
      }).then(function(buffer) {
        var units = FormsWebText.lineUnits(new DataView(buffer));
        return new FontFace('forms-tahoma-file', buffer).load().then(function(face) {
          return { face: face, units: units };
        });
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

  // Draws one character at `em` pixels on a clear surface, scaled by `xScale` and `yScale` about its pen
  // point on the baseline and moved right by `xShift` pixels, and keeps the pixels of its ink's box, by
  // the browser's measure with a margin for anti-aliasing, for forms_web_glyph_pixels. Writes its advance
  // (the browser's, rounded) and the box: its left edge from the pen, its top edge above the baseline, its
  // width and height (zero for a character without ink).
  forms_web_render_glyph__deps: ['$FormsWebText'],
  forms_web_render_glyph: function(em, codepoint, xScale, yScale, xShift, info) {
    var text = codepoint <= 0x10FFFF ? String.fromCodePoint(codepoint) : '';
    var context = FormsWebText.context(1, 1, em);
    var m = context.measureText(text);
    var n = info >> 2;
    HEAP32[n] = Math.round(m.width);
    HEAP32[n + 1] = HEAP32[n + 2] = HEAP32[n + 3] = HEAP32[n + 4] = 0;
    FormsWebText.pixels = null;
    var margin = 2;
    var inkLeft = Math.floor(Math.min(-m.actualBoundingBoxLeft * xScale, m.actualBoundingBoxRight * xScale) + xShift) - margin;
    var inkRight = Math.ceil(Math.max(-m.actualBoundingBoxLeft * xScale, m.actualBoundingBoxRight * xScale) + xShift) + margin;
    var inkTop = Math.floor(-m.actualBoundingBoxAscent * yScale) - margin;
    var inkBottom = Math.ceil(m.actualBoundingBoxDescent * yScale) + margin;
    var width = inkRight - inkLeft;
    var height = inkBottom - inkTop;
    if (!(width > 2 * margin && height > 2 * margin) || width > 8 * em || height > 8 * em) return;
    // The pen at (-inkLeft, -inkTop) of the surface: the ink box starts at its top-left corner.
    context = FormsWebText.context(width, height, em);
    context.clearRect(0, 0, width, height);
    context.setTransform(xScale, 0, 0, yScale, xShift - inkLeft, -inkTop);
    context.fillText(text, 0, 0);
    context.setTransform(1, 0, 0, 1, 0, 0);
    FormsWebText.pixels = context.getImageData(0, 0, width, height).data;
    HEAP32[n + 1] = inkLeft;
    HEAP32[n + 2] = -inkTop;
    HEAP32[n + 3] = width;
    HEAP32[n + 4] = height;
  },

  // Copies the last glyph's pixels (RGBA, white on clear) to `pixels`.
  forms_web_glyph_pixels__deps: ['$FormsWebText'],
  forms_web_glyph_pixels: function(pixels) {
    if (FormsWebText.pixels) HEAPU8.set(FormsWebText.pixels, pixels);
    FormsWebText.pixels = null;
  },

  // Waits until the face is loaded or known to be missing.
  forms_web_wait_face__deps: ['$FormsWebText', '$FormsWebFiles'],
  forms_web_wait_face: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (FormsWebText.settled) return wakeUp();
      // Resumed from the face's promise, through the waits Escape can end.
      FormsWebFiles.wait(new Promise(function(resolve) {
        FormsWebText.waiting = function() {
          FormsWebText.waiting = null;
          resolve();
        };
      }), wakeUp);
    });
  },

});
