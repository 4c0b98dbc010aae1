// Lets the games be installed and played without a network: registers the site's service worker
// (sw.js), and once the page has shown what it is for (a game's page: the game's first frame; another
// page: its contents, loaded), tells the worker the files the page used, which it then keeps, taken from
// what the page already received, before the rest of the site. The worker that takes the page over later
// (a first visit's, or a new build's) is told too.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(function () {
    // Without it the games play as before, online.
  });

  var shown = false;
  function tell(worker) {
    if (!shown || !worker) return;
    var used = performance.getEntriesByType('resource').map(function (entry) { return entry.name; });
    used.push(location.href.split('#')[0]);
    worker.postMessage({ used: used });
  }
  function whenShown() {
    shown = true;
    tell(navigator.serviceWorker.controller);
    navigator.serviceWorker.ready.then(function (registration) {
      if (registration.active !== navigator.serviceWorker.controller) tell(registration.active);
    });
  }
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    tell(navigator.serviceWorker.controller);
  });

  var game = document.querySelector('script[data-program]');
  if (!game) {
    if (document.readyState === 'complete') whenShown();
    else window.addEventListener('load', whenShown);
  } else if (performance.getEntriesByName('forms-first-frame').length > 0) {
    whenShown();
  } else {
    var watch = new PerformanceObserver(function (list) {
      if (list.getEntriesByName('forms-first-frame').length === 0) return;
      watch.disconnect();
      whenShown();
    });
    watch.observe({ type: 'mark' });
  }
})();
