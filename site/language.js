// The language the pages are shown in: the one the game page's chooser keeps (localStorage), else the first
// of the browser's languages (navigator.languages) the games speak, else Russian, the games' own. Run in
// the page's head, before its manifest link, it links the web app manifest in the language first
// (manifest.<language>.webmanifest, which the build writes from texts.js's tables): a browser takes the
// first manifest link, as the head holds it when the browser first looks, and does not always look again
// once a script changes it. Without scripts the page's own link, to the site's manifest in English, is the
// only one.
var duelLanguage = (function () {
  'use strict';
  var languages = ['ru', 'en', 'de', 'fr', 'es', 'it', 'pt', 'pl', 'uk'];
  var storageKey = 'duel-language';

  function stored() {
    try {
      return localStorage.getItem(storageKey) || '';
    } catch (e) {
      return '';  // storage refused: the browser's languages
    }
  }
  var chosen = stored();
  if (languages.indexOf(chosen) < 0) chosen = '';
  var language = (function () {
    var wanted = chosen ? [chosen] : navigator.languages || [navigator.language || ''];
    for (var i = 0; i < wanted.length; i++) {
      var primary = String(wanted[i]).split(/[-_]/)[0].toLowerCase();
      if (languages.indexOf(primary) >= 0) return primary;
    }
    return 'ru';
  })();

  if (document.head) {
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.' + language + '.webmanifest';
    document.head.appendChild(manifest);
  }

  return { languages: languages, language: language, chosen: chosen, storageKey: storageKey };
})();
