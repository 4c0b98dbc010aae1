// Playing with someone elsewhere, on a game's page. The page's address says how the game starts: plain, at
// one computer; with #create, creating a room on the server the page came from (the program is started
// with --create and the page's folder); with #room=CODE, joining that room (--join and the page's address).
// The button "Play with someone elsewhere" starts the page again with #create; the start page links to each
// game's page with #create. Once the room exists the program prints the link to share on its standard
// output, which the page shows in a read-only field with a Copy button (the clipboard, else the field's text
// selected for the player to copy). What the game waits for (the other player, their return, a fault, the
// room's end) is the window's caption, which the program keeps as the page's title: the page's status line
// (a polite live region) says it while a room is in play. Whatever comes from the program or the network is
// put in as text (textContent, an input's value), never as markup.
var duelNet = (function () {
  'use strict';
  var texts = duelTexts;
  var text = texts.text;
  var create = document.getElementById('net-create');
  var share = document.getElementById('net-share');
  var field = document.getElementById('net-link');
  var copy = document.getElementById('net-copy');
  var copied = document.getElementById('net-copied');
  var status = document.getElementById('net-status');
  // A room's code: 26 letters of lowercase base32.
  var roomCode = /^[a-z2-7]{26}$/;
  var sharedLink = /^https?:\/\/[^\s#]+#room=[a-z2-7]{26}$/;

  var mode = '';  // '', 'create' or 'join'
  var joinAddress = '';
  var hash = location.hash;
  var room = /^#room=(.*)$/.exec(hash);
  if (hash === '#create') {
    mode = 'create';
  } else if (room && roomCode.test(room[1])) {
    mode = 'join';
    joinAddress = location.href;
  }

  // The status line speaks the page's language, which is the game's.
  status.lang = texts.language;
  function say(line) {
    status.textContent = line;
  }
  if (room && !mode) say(text('net.badRoom'));
  if (mode) {
    create.hidden = true;
    say(text(mode === 'create' ? 'net.creating' : 'net.joining'));
  }

  // The page's title is the program's caption once its window is open: the status line follows it.
  var titleAtStart = document.title;
  var following = false;
  new MutationObserver(function () {
    if (!mode || !following || document.title === titleAtStart) return;
    say(document.title);
  }).observe(document.head, { subtree: true, childList: true, characterData: true });

  create.addEventListener('click', function () {
    history.replaceState(null, '', location.pathname + location.search + '#create');
    location.reload();
  });

  copy.addEventListener('click', function () {
    var link = field.value;
    var selectIt = function () {
      field.focus();
      field.select();
      copied.textContent = text('net.selected');
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(function () {
        copied.textContent = text('net.copied');
      }, selectIt);
    } else {
      selectIt();
    }
  });

  // The server the page came from, as the program takes it: the page's folder, without its last slash.
  function server() {
    return new URL('.', location.href).href.replace(/\/$/, '');
  }

  return {
    // The program's arguments for the next run: a room to create or join, or none.
    arguments: function () {
      following = !!mode;
      if (mode === 'create') return ['--create', server()];
      if (mode === 'join') return ['--join', joinAddress];
      return [];
    },
    // A line of the program's standard output: the link to share, once the room exists.
    print: function (line) {
      line = String(line).trim();
      if (mode === 'create' && sharedLink.test(line)) {
        field.value = line;
        share.hidden = false;
        copied.textContent = '';
        return;
      }
      console.log(line);
    },
    // The program ended: the room is over for this page; another run plays at one computer.
    ended: function () {
      if (!mode) return;
      mode = '';
      following = false;
      create.hidden = false;
      history.replaceState(null, '', location.pathname + location.search);
    },
  };
})();
