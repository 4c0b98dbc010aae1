// Starts the page's game in its canvas and, when the game ends (Escape), offers to start it again.
//
// The script tag names the function the game's script defines (data-start) and the program's file name
// (data-program), which heads the game's error boxes. The page holds one canvas (#form) of the game's
// client size and a hidden notice (#ended) with a button. The files the page preloads (besides the
// module, which the game's script compiles as it arrives) are fetched and read at once, for the game's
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
  var files = {};
  Array.prototype.forEach.call(document.querySelectorAll('link[rel="preload"][as="fetch"]'), function (link) {
    if (/\.wasm$/.test(link.href)) return;
    files[link.href] = fetch(link.href).then(function (response) {
      return response.arrayBuffer().then(function (body) {
        return { response: response, body: body };
      });
    });
  });

  function run(canvas) {
    start({
      canvas: canvas,
      thisProgram: program,
      files: files,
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
