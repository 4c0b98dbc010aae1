// Starts the page's game in its canvas and, when the game ends (Escape), offers to start it again.
//
// The script tag names the function the game's script defines (data-start) and the program's file name
// (data-program), which heads the game's error boxes. The page holds one canvas (#form) of the game's
// client size and a hidden notice (#ended) with a button. The page starts compiling the game's module
// (gameModule) as it loads, and every run of the game is made from that module; it fetches the files the
// game reads from the start too (gameFiles: address -> promise of { response, body }), for the game's
// first run to take when it asks for them.
(function () {
  'use strict';
  var script = document.currentScript;
  var start = window[script.dataset.start];
  var program = script.dataset.program;
  var ended = document.getElementById('ended');
  var again = ended.querySelector('button');
  var first = document.getElementById('form');
  var blank = first.cloneNode(false);

  // A server that does not call the module application/wasm makes streaming compilation fail: the
  // module is then compiled from its bytes.
  var compiled = gameModule.catch(function () {
    return fetch(program + '.wasm').then(function (response) {
      return response.arrayBuffer();
    }).then(WebAssembly.compile);
  });

  function run(canvas) {
    start({
      instantiateWasm: function (imports, receive) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) {
            receive(instance, module);
          });
        });
        return {};
      },
      canvas: canvas,
      thisProgram: program,
      files: gameFiles,
      onHalt: function () {
        ended.hidden = false;
        again.focus();
      },
    });
  }

  again.addEventListener('click', function () {
    ended.hidden = true;
    var canvas = blank.cloneNode(false);
    ended.parentNode.insertBefore(canvas, ended);
    run(canvas);
  });
  run(first);
})();
