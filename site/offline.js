// Lets the games be installed and played without a network: registers the site's service worker
// (sw.js), which keeps every file of the site once a page of it has been visited.
(function () {
  'use strict';
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function () {
      // Without it the games play as before, online.
    });
  }
})();
