// Files beside the page, for the web backend and the web text engine: fetched and read whole. The page
// may have fetched some already (Module.files: address -> promise of { response, body }), as soon as it
// loaded; each of those is taken once, and a file asked for again is read again, through the page's own
// reader when it gives one (Module.read, which watches its requests), else fetched plainly. A failed read
// carries the reason for the program's error box in its error's formsReason, when it has one.
//
// The program's waits for files (and for the face) go through wait(): Escape during one ends the program
// at once (web_backend.js), and a wait that ends after that resumes nothing.

mergeInto(LibraryManager.library, {
  // Resumes the program (`body` enters it) from a browser callback: a timer, an event, a promise's
  // callback. The program's end unwinds it with 'unwind', which is no error, and which must not reach the
  // page as an uncaught exception or an unhandled rejection.
  $FormsWebEnter: function(body) {
    try {
      body();
    } catch (e) {
      if (e !== 'unwind') throw e;
    }
  },

  $FormsWebFiles__deps: ['$FormsWebEnter'],
  $FormsWebFiles: {
    waits: 0,      // the program's waits now under way
    ended: false,  // the program was ended during one

    // A promise of { response, body: ArrayBuffer } for the file at `address`.
    get: function(address) {
      var early = Module['files'] && Module['files'][address];
      if (early) {
        delete Module['files'][address];
        return early;
      }
      if (typeof Module['read'] === 'function') return Module['read'](address);
      return fetch(address).then(function(response) {
        return response.arrayBuffer().then(function(body) {
          return { response: response, body: body };
        });
      });
    },

    // The program waits for `promise`; `fulfilled` or `rejected` then runs with its outcome, unless the
    // program was ended meanwhile. It resumes in a task of its own, never in the one that settled the
    // promise (a file that came with others, the face loaded in the same turn): the program's start is cut
    // at each of its waits into tasks short enough that the browser answers a tap between them.
    wait: function(promise, fulfilled, rejected) {
      ++FormsWebFiles.waits;
      var then = function(next) {
        return function(value) {
          setTimeout(function() {
            --FormsWebFiles.waits;
            if (!FormsWebFiles.ended) FormsWebEnter(function() { next(value); });
          }, 0);
        };
      };
      promise.then(then(fulfilled), then(rejected));
    },
  },
});
