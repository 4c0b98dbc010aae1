// The browser side of the web text engine: finds the face before the program starts, measures it and
// draws single glyphs, whose coverage the program blends itself.
//
// The face, best first: "Tahoma" when the browser's system has it; else tahoma.ttf beside the page (Wine's
// Tahoma-compatible face); else the browser's sans-serif.

mergeInto(LibraryManager.library, {
  $FormsWebText__postset: 'FormsWebText.load();',
  $FormsWebText: {
    family: 'sans-serif',
    // The line's extent above and below the baseline and the em, in font units, when the face came from
    // the file; null for a face of the system, which the browser measures.
    units: null,
    surface: null,
    coverage: null,

    // Starts looking for the face; the program starts once it is found or known to be missing. A game
    // started again in the same page finds the face its first run added.
    load: function() {
      if (typeof document === 'undefined' || typeof FontFace === 'undefined') return;
      var use = function(face) {
        FormsWebText.family = '"' + face.family + '"';
        FormsWebText.units = face.formsUnits || null;
      };
      var found = null;
      document.fonts.forEach(function(face) {
        if (face.formsUnits !== undefined && face.status === 'loaded') found = face;
      });
      if (found) return use(found);
      addRunDependency('forms-face');
      var add = function(face, units) {
        face.formsUnits = units;
        document.fonts.add(face);
        use(face);
      };
      new FontFace('forms-tahoma', 'local("Tahoma")').load().then(function(face) {
        add(face, null);
      }, function() {
        return fetch(new URL('tahoma.ttf', document.baseURI).href).then(function(response) {
          if (!response.ok) throw new Error(response.status);
          return response.arrayBuffer();
        }).then(function(buffer) {
          var units = FormsWebText.lineUnits(new DataView(buffer));
          return new FontFace('forms-tahoma-file', buffer).load().then(function(face) {
            add(face, units);
          });
        });
      }).catch(function() {
        // Neither: the browser's sans-serif stands in.
      }).finally(function() {
        removeRunDependency('forms-face');
      });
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

    // A 2-D context of at least `width` × `height` pixels, cleared, with the font at `em` pixels.
    context: function(width, height, em) {
      if (!FormsWebText.surface) {
        FormsWebText.surface = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1)
                                                                      : document.createElement('canvas');
      }
      var surface = FormsWebText.surface;
      if (surface.width < width || surface.height < height) {
        surface.width = Math.max(surface.width, width);
        surface.height = Math.max(surface.height, height);
      }
      var context = surface.getContext('2d', { willReadFrequently: true });
      context.clearRect(0, 0, width, height);
      context.font = em + 'px ' + FormsWebText.family;
      context.fillStyle = '#fff';
      context.textBaseline = 'alphabetic';
      context.fontKerning = 'none';
      return context;
    },
  },

  // Writes the ascent and descent at `em` pixels.
  forms_web_font_metrics__deps: ['$FormsWebText'],
  forms_web_font_metrics: function(em, metrics) {
    var ascent, descent;
    var units = FormsWebText.units;
    if (units) {
      // Scaled and rounded to the nearest pixel, halves away from zero, each on its own.
      var scale = function(u) {
        var half = Math.floor(units.em / 2);
        return u >= 0 ? Math.floor((u * em + half) / units.em) : -Math.floor((-u * em + half) / units.em);
      };
      ascent = scale(units.ascent);
      descent = scale(units.descent);
    } else {
      var m = FormsWebText.context(1, 1, em).measureText('');
      ascent = Math.round(m.fontBoundingBoxAscent);
      descent = Math.round(m.fontBoundingBoxDescent);
    }
    HEAP32[metrics >> 2] = ascent;
    HEAP32[(metrics >> 2) + 1] = descent;
  },

  // Draws one character at `em` pixels on a clear surface with room around it, and keeps the alpha of its
  // ink's bounding box as its coverage. Writes advance, left, top, width and height.
  forms_web_render_glyph__deps: ['$FormsWebText'],
  forms_web_render_glyph: function(em, codepoint, info) {
    var text = codepoint <= 0x10FFFF ? String.fromCodePoint(codepoint) : '';
    var width = 4 * em + 8;
    var height = 3 * em + 8;
    var context = FormsWebText.context(width, height, em);
    var advance = Math.round(context.measureText(text).width);
    var penX = em + 4;
    var baseline = 2 * em + 4;
    width = Math.min(width, penX + advance + 2 * em + 4);
    context.fillText(text, penX, baseline);
    var pixels = context.getImageData(0, 0, width, height).data;
    var left = width, top = height, right = 0, bottom = 0;
    for (var y = 0; y < height; ++y) {
      for (var x = 0; x < width; ++x) {
        if (pixels[4 * (y * width + x) + 3] === 0) continue;
        if (x < left) left = x;
        if (x >= right) right = x + 1;
        if (y < top) top = y;
        if (y >= bottom) bottom = y + 1;
      }
    }
    var n = info >> 2;
    HEAP32[n] = advance;
    if (right <= left) {
      HEAP32[n + 1] = HEAP32[n + 2] = HEAP32[n + 3] = HEAP32[n + 4] = 0;
      FormsWebText.coverage = null;
      return;
    }
    var coverage = new Uint8Array((right - left) * (bottom - top));
    for (var row = top, i = 0; row < bottom; ++row) {
      for (var column = left; column < right; ++column) coverage[i++] = pixels[4 * (row * width + column) + 3];
    }
    FormsWebText.coverage = coverage;
    HEAP32[n + 1] = left - penX;
    HEAP32[n + 2] = baseline - top;
    HEAP32[n + 3] = right - left;
    HEAP32[n + 4] = bottom - top;
  },

  forms_web_glyph_coverage__deps: ['$FormsWebText'],
  forms_web_glyph_coverage: function(coverage) {
    if (FormsWebText.coverage) HEAPU8.set(FormsWebText.coverage, coverage);
  },
});
