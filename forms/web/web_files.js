// Files beside the page, for the web backend and the web text engine: fetched and read whole. The page
// may have fetched some already (Module.files: address -> promise of { response, body }), as soon as it
// loaded; each of those is taken once, and a file asked for again is fetched again.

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

  $FormsWebFiles: {
    // A promise of { response, body: ArrayBuffer } for the file at `address`.
    get: function(address) {
      var early = Module['files'] && Module['files'][address];
      if (early) {
        delete Module['files'][address];
        return early;
      }
      return fetch(address).then(function(response) {
        return response.arrayBuffer().then(function(body) {
          return { response: response, body: body };
        });
      });
    },
  },
});
