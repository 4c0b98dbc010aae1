// Starts the page's game in its canvas and, when the game ends (Escape), offers to start it again; says
// in the page what it waits for while the game's files come, and why when the game cannot be had.
//
// The script tag names the function the game's script defines (data-start) and the program's file name
// (data-program), which heads the game's error boxes; the files the page loads are those of gameProgram
// (the head's: the program, or its edition for two screens, <program>-net, on a page that creates or joins
// a room), which defines the same function. The page holds one canvas (#form) of the game's
// client size, a waiting text (#waiting), a place for what went wrong (#problem), a live region the game
// announces its results in (#announce), a hidden notice (#ended) with a button, and the full-screen button
// (#full), which puts the stage (#stage) on the whole screen; its lines are texts.js's, in the page's
// language. Its head fetches the module (gameModule, a promise of the compiled module) and the files the
// game reads (gameFiles: address -> promise of { response, body }) from the start, makes the face from its bytes as they come (gameFaces),
// and lists the requests on their way (gameRequests);
// every run of the game is made from that module, and later reads go through gameRead. Escape while the
// game loads ends it at once: before the game's script has started, here; from then on, in the program's
// own key listener.
(function () {
  'use strict';
  var script = document.currentScript;
  var program = script.dataset.program;
  var waiting = document.getElementById('waiting');
  var problem = document.getElementById('problem');
  var announce = document.getElementById('announce');
  var ended = document.getElementById('ended');
  var again = ended.querySelector('button');
  var first = document.getElementById('form');
  var texts = duelTexts;
  var text = texts.text;
  if (texts.has('window')) {
    first.setAttribute('aria-label', text('window', { game: program }));
    first.lang = texts.language;
  }
  var blank = first.cloneNode(false);
  if (texts.has('loading')) waiting.lang = problem.lang = texts.language;

  function say(line) {
    waiting.hidden = true;
    problem.textContent = line;
    problem.hidden = false;
  }

  if (location.protocol === 'file:') {
    say(text('fromDisk'));
    return;
  }

  var scriptArrived = false;
  // The run that is loading, until its program runs: { canvas, started (its script is), cancelled }.
  var loading = null;

  // The waiting text: what the game is still waiting for, with the bytes so far, while it loads.
  function showWaiting() {
    var names = [];
    if (!scriptArrived) names.push(gameProgram + '.js');
    gameRequests.forEach(function (request) {
      var bytes = request.size >= request.bytes && request.size > 0
        ? text('bytesOf', { n: texts.count(request.bytes), size: texts.count(request.size) })
        : text('bytes', { n: texts.count(request.bytes) });
      names.push(text('soFar', { name: request.name, bytes: bytes }));
    });
    var busy = names.length > 0 && problem.hidden && ended.hidden;
    waiting.hidden = !busy;
    if (busy) waiting.textContent = text('loadingFor', { names: names.join(', ') });
  }
  // New bytes are shown ten times a second at most: a file comes in many small pieces.
  var soon = 0;
  gameWaitingChanged = function (bytesOnly) {
    if (bytesOnly) {
      if (!soon) soon = setTimeout(gameWaitingChanged, 100);
      return;
    }
    clearTimeout(soon);
    soon = 0;
    showWaiting();
  };

  // The game has ended: the page says so, on the whole screen no longer.
  function end() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    ended.hidden = false;
    showWaiting();
    again.focus();
  }

  // Escape before the game's script has started ends the loading run: its canvas goes, and its program
  // never starts. From then on Escape is the program's, which ends at once while it loads.
  document.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || !loading || loading.started) return;
    e.preventDefault();
    loading.cancelled = true;
    loading.canvas.remove();
    loading = null;
    end();
  });

  // The game's script, whose tag follows this one's: its arrival, or its failure to come, is heard here.
  var gameScript = new Promise(function (resolve) {
    var isGameScript = function (e) {
      return e.target.tagName === 'SCRIPT' && e.target.getAttribute('src') === gameProgram + '.js';
    };
    document.addEventListener('load', function (e) {
      if (!isGameScript(e)) return;
      scriptArrived = true;
      showWaiting();
      resolve();
    }, true);
    document.addEventListener('error', function (e) {
      if (isGameScript(e)) say(text('scriptFailed', { file: gameProgram + '.js' }));
    }, true);
  });

  // The game's language, the page's (texts.js: the one chosen on the page, #language, kept in localStorage,
  // else the first of the browser's languages the game speaks, else Russian, the game's own). The game
  // takes it as the user's language (Module.languages), and the live region it announces in speaks it.
  // Choosing another starts the page again in it, as a program takes its language when it starts.
  var chooser = document.getElementById('language');
  var languageKey = texts.storageKey;
  var language = texts.language;
  chooser.value = texts.chosen;
  announce.lang = language;
  chooser.addEventListener('change', function () {
    try {
      if (chooser.value) localStorage.setItem(languageKey, chooser.value);
      else localStorage.removeItem(languageKey);
    } catch (e) {
      // Not kept: the choice holds for this visit only.
    }
    location.reload();
  });

  function run(canvas) {
    var thisRun = { canvas: canvas, started: false, cancelled: false };
    loading = thisRun;
    announce.replaceChildren();
    showWaiting();
    // The game's script starts at once, while the module may still be compiling: it looks for the face
    // meanwhile.
    gameScript.then(function () {
      if (thisRun.cancelled) return;
      thisRun.started = true;
      window[script.dataset.start]({
        instantiateWasm: function (imports, receive) {
          gameModule.then(function (module) {
            if (thisRun.cancelled) return;
            WebAssembly.instantiate(module, imports).then(function (instance) {
              if (thisRun.cancelled) return;
              performance.mark('forms-instantiated');
              // The program starts in a task of its own, so that the browser answers a tap between the
              // module's instantiation and the program's first steps.
              setTimeout(function () {
                if (thisRun.cancelled) return;
                loading = null;
                receive(instance, module);
              }, 0);
            }, function (error) {
              say(text('startFailed', { reason: error.message }));
            });
          }, function (error) {
            say(text('moduleFailed', { file: gameProgram + '.wasm', reason: text(error.message) }));
          });
          return {};
        },
        canvas: canvas,
        thisProgram: program,
        files: gameFiles,
        faces: gameFaces,
        read: gameRead,
        liveRegion: announce,
        languages: [language],
        // A room to create or join (netplay.js), and the program's output, where the room's link comes.
        arguments: duelNet.arguments(),
        print: duelNet.print,
        // Also when the program ends before its window is open: the run is then never instantiated.
        onHalt: function () {
          thisRun.cancelled = true;
          if (loading === thisRun) loading = null;
          duelNet.ended();
          canvas.remove();
          end();
        },
        onAbort: function (what) {
          say(text('stopped', { what: what }));
        },
      }).catch(function () {
        // Said in the page by onAbort.
      });
    });
  }

  again.addEventListener('click', function () {
    ended.hidden = true;
    var canvas = blank.cloneNode(false);
    ended.parentNode.insertBefore(canvas, ended.parentNode.firstChild);
    run(canvas);
  });
  run(first);

  // The full-screen button: the stage (the game's room, and its controls where it shows them) on the whole
  // screen and back; the browser's Escape leaves it too. A browser that cannot shows no button.
  var full = document.getElementById('full');
  var stage = document.getElementById('stage');
  if (document.fullscreenEnabled && stage.requestFullscreen) {
    full.hidden = false;
    full.addEventListener('click', function (e) {
      // A click leaves the focus to the game, so that Enter and Space stay its keys; the keyboard's
      // Enter or Space keeps it on the button.
      if (e.detail > 0) full.blur();
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function () {});
      } else {
        stage.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
      }
    });
    document.addEventListener('fullscreenchange', function () {
      full.textContent = text(document.fullscreenElement ? 'leave' : 'full');
    });
  }
})();
