// duelpad's on-screen controls: each button sends the key it stands for (data-code, data-key) to the game,
// as the keyboard sends it, so that every rule of the keyboard game holds. A touch or a press sends at once
// as it lands, every finger on its own; a keyboard or assistive technology sends with the button's click.
// The button neither takes the focus nor changes its look for it.
(function () {
  'use strict';
  function send(button) {
    document.dispatchEvent(new KeyboardEvent('keydown', {
      code: button.dataset.code, key: button.dataset.key, bubbles: true, cancelable: true,
    }));
  }
  document.querySelectorAll('.controls button').forEach(function (button) {
    button.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      e.preventDefault();
      send(button);
    });
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function (e) {
      // A pointer's click follows the press already sent.
      if (e.detail === 0) send(button);
    });
    button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  });
  var show = document.getElementById('show-controls');
  show.addEventListener('change', function () {
    document.body.classList.toggle('show-controls', show.checked);
    window.dispatchEvent(new Event('resize'));
  });
})();
