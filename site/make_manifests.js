// Writes the web app manifest in each language of the pages' texts beside the site's own manifest, which
// the pages link without scripts: manifest.<language>.webmanifest, the site's manifest with the language's
// name (index.title), description (manifest.description) and screenshots' labels (the game's name and
// index.pad or index.pick), each where the language's table in texts.js has it; the short name is duelpad's,
// a name, in every language. The languages to write are given, and must be language.js's, in its order:
// the build names every file it expects.
//   node make_manifests.js site-folder out-folder ru en de ...
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [siteFolder, outFolder, ...wanted] = process.argv.slice(2);
const scripts = ['language.js', 'texts.js'].map((name) => {
  const filename = path.join(siteFolder, name);
  return new vm.Script(fs.readFileSync(filename, 'utf8'), { filename });
});
const site = JSON.parse(fs.readFileSync(path.join(siteFolder, 'manifest.webmanifest'), 'utf8'));

// The pages' scripts as a page asking for `language` runs them, a page that holds nothing.
function textsIn(language) {
  const page = vm.createContext({
    navigator: { languages: [language] },
    localStorage: { getItem: () => null },
    document: { documentElement: { dataset: {} }, querySelector: () => null, querySelectorAll: () => [] },
  });
  for (const script of scripts) script.runInContext(page);
  const { duelLanguage, duelTexts } = vm.runInContext('({ duelLanguage, duelTexts })', page);
  if (duelTexts.language !== language) throw new Error(`language.js does not take ${language}`);
  return { languages: duelLanguage.languages, texts: duelTexts };
}

const { languages } = textsIn('ru');
if (wanted.join(' ') !== languages.join(' ')) {
  throw new Error(`languages given: ${wanted.join(' ')}; language.js has ${languages.join(' ')}`);
}
// The screenshots' labels, "duelpad, the keyboard edition": the game's name and its edition's text.
const editions = { duelpad: 'index.pad', duelpick: 'index.pick' };

for (const language of languages) {
  const { texts } = textsIn(language);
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
