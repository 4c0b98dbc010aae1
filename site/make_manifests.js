// Writes the web app manifest in each language of the pages' texts (texts.js) beside the site's own
// manifest, which stays the one the pages link before their scripts run: manifest.<language>.webmanifest,
// the site's manifest with the language's name (index.title), description (manifest.description) and
// screenshots' labels (the game's name and index.pad or index.pick), each where the language's table has
// it; the short name is duelpad's, a name, in every language. The languages to write are given, and must be the tables' own, in their order: the build names every
// file it expects.
//   node make_manifests.js texts.js manifest.webmanifest out-folder ru en de ...
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [textsFile, manifestFile, outFolder, ...wanted] = process.argv.slice(2);
const textsSource = fs.readFileSync(textsFile, 'utf8');
const site = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));

// texts.js as a page asking for `language` would run it, with a page that holds nothing.
function textsIn(language) {
  const page = {
    navigator: { languages: [language] },
    localStorage: { getItem: () => null },
    document: { documentElement: { dataset: {} }, querySelector: () => null, querySelectorAll: () => [] },
  };
  vm.runInNewContext(`${textsSource}\nthis.duelTexts = duelTexts;`, page, { filename: textsFile });
  if (page.duelTexts.language !== language) throw new Error(`${textsFile} does not take ${language}`);
  return page.duelTexts;
}

const languages = textsIn('ru').languages;
if (wanted.join(' ') !== languages.join(' ')) {
  throw new Error(`languages given: ${wanted.join(' ')}; ${textsFile} has ${languages.join(' ')}`);
}
// The screenshots' labels, "duelpad, the keyboard edition": the game's name and its edition's text.
const editions = { duelpad: 'index.pad', duelpick: 'index.pick' };

for (const language of languages) {
  const texts = textsIn(language);
  const own = (key, otherwise) => (texts.has(key) ? texts.text(key) : otherwise);
  const manifest = { ...site, lang: language };
  manifest.name = own('index.title', site.name);
  manifest.description = own('manifest.description', site.description);
  manifest.screenshots = site.screenshots.map((shot) => {
    const game = Object.keys(editions).find((name) => shot.src === `screenshot-${name}.png`);
    return game ? { ...shot, label: game + own(editions[game], shot.label.slice(game.length)) } : shot;
  });
  fs.writeFileSync(path.join(outFolder, `manifest.${language}.webmanifest`), `${JSON.stringify(manifest, null, 2)}\n`);
}
