// Each player's language in the browser: the browser's languages (navigator.languages, set before the
// page's scripts run) choose the game's, the first the game speaks; the page's chooser overrides them and is
// remembered (localStorage) from one visit to the next. The caption, the sentence the live region says and
// the live region's lang follow; a browser asking only for languages the game lacks gets Russian, the page's
// own texts too.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { click, newPage, siteAndBrowser, waitForFirstFrame } from './support.mjs';

const kLeftStart = { x: 195, y: 390 };
const kRock = { x: 135, y: 300 };
const kScissors = { x: 500, y: 250 };

// A page whose browser asks for `languages`, from before its first script.
async function pageAsking(browser, languages) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument((list) => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => list, configurable: true });
  }, languages);
  return page;
}

// Plays duelpick's shortest game (the left player opens, rock against scissors); what the page then says.
async function playAndListen(page) {
  await waitForFirstFrame(page);
  await click(page, kLeftStart.x, kLeftStart.y);
  await click(page, kRock.x, kRock.y);
  await click(page, kScissors.x, kScissors.y);
  await page.waitForSelector('#announce p', { timeout: 15000 });
  return page.evaluate(() => ({
    caption: document.title,
    said: document.querySelector('#announce').textContent,
    lang: document.querySelector('#announce').lang,
    chooser: document.querySelector('#language').value,
    kept: localStorage.getItem('duel-language'),
  }));
}

const german = {
  caption: 'SCHERE STEIN PAPIER', lang: 'de',
  said: 'Links STEIN, rechts SCHERE. Der linke Spieler hat gewonnen. Stand: links 1, rechts 0.',
};
const french = {
  caption: 'PIERRE FEUILLE CISEAUX', lang: 'fr',
  said: 'À gauche PIERRE, à droite CISEAUX. Le joueur de gauche a gagné. Score : gauche 1, droite 0.',
};

// The page's own texts: how to play, the on-screen controls' accessible names, the full-screen button, each
// with the lang it carries.
async function pageTexts(page) {
  await page.waitForSelector('#full:not([hidden])');
  return page.evaluate(() => {
    const shown = (e) => ({ text: e.textContent, lang: e.closest('[lang]').lang });
    return {
      how: shown(document.getElementById('how')),
      controls: [...document.querySelectorAll('.controls, .controls button')].map((e) => ({
        label: e.getAttribute('aria-label'), lang: e.closest('[lang]').lang })),
      full: shown(document.getElementById('full')),
      html: document.documentElement.lang,
    };
  });
}

// Every control's label in a language, as [label, lang]: the two groups each followed by their buttons.
function controlLabels(lang, left, right, [rock, scissors, paper], colon = ': ') {
  return [left, right].flatMap((player) => [
    player, ...[rock, scissors, paper].map((gesture) => player + colon + gesture)])
    .map((label) => ({ label, lang }));
}

describe('the game language in the browser', () => {
  const site = siteAndBrowser();

  const asked = [
    { languages: ['de-AT', 'en-US'], expected: german },
    { languages: ['ja', 'pt-BR', 'en'], expected: {
      caption: 'PEDRA PAPEL TESOURA', lang: 'pt',
      said: 'Esquerda PEDRA, direita TESOURA. Ganhou o jogador da esquerda. Pontuação: esquerda 1, direita 0.' } },
    { languages: ['ja', 'zh-CN'], expected: {
      caption: 'КАМЕНЬ НОЖНИЦЫ БУМАГА', lang: 'ru',
      said: 'Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 1, правый 0.' } },
  ];
  for (const { languages, expected } of asked) {
    test(`a browser asking for ${languages.join(', ')}: ${expected.lang}`, async () => {
      const page = await pageAsking(site.browser, languages);
      await page.goto(`${site.server.address}/duelpick.html`);
      const heard = await playAndListen(page);
      assert.deepEqual(heard, { ...expected, chooser: '', kept: null });
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('the chooser: another language at once, kept for the next visit, and back to the browser\'s', async () => {
    const page = await pageAsking(site.browser, ['de-DE']);
    await page.goto(`${site.server.address}/duelpick.html`);
    assert.deepEqual(await playAndListen(page), { ...german, chooser: '', kept: null });
    await Promise.all([page.waitForNavigation(), page.select('#language', 'fr')]);
    assert.deepEqual(await playAndListen(page), { ...french, chooser: 'fr', kept: 'fr' });
    assert.deepEqual(page.errors, []);
    await page.close();

    // The next visit, by the same browser: still French.
    const again = await pageAsking(site.browser, ['de-DE']);
    await again.goto(`${site.server.address}/duelpick.html`);
    assert.deepEqual(await playAndListen(again), { ...french, chooser: 'fr', kept: 'fr' });
    await Promise.all([again.waitForNavigation(), again.select('#language', '')]);
    assert.deepEqual(await playAndListen(again), { ...german, chooser: '', kept: null });
    assert.deepEqual(again.errors, []);
    await again.close();
  });

  test('the page\'s own texts follow the language: German from the browser, French from the chooser', async () => {
    const page = await pageAsking(site.browser, ['de-DE']);
    await page.goto(`${site.server.address}/duelpad.html`);
    const german = await pageTexts(page);
    assert.match(german.how.text, /^Drücken Sie Enter .*KEIN ZUG.*Escape beendet das Spiel\.$/s);
    assert.deepEqual({ ...german, how: german.how.lang }, {
      how: 'de', html: 'de', full: { text: 'Vollbild', lang: 'de' },
      controls: controlLabels('de', 'Linker Spieler', 'Rechter Spieler', ['Stein', 'Schere', 'Papier']),
    });
    // Key names and signs stay marked up, made of elements rather than parsed markup.
    assert.deepEqual(await page.$$eval('#how kbd, #how code', (marks) => marks.map((m) => m.textContent)),
                     ['Enter', 'Z', 'X', 'C', '1', '2', '3', '>', '<', '=', 'Escape']);

    await Promise.all([page.waitForNavigation(), page.select('#language', 'fr')]);
    const french = await pageTexts(page);
    assert.match(french.how.text, /^Appuyez sur Entrée .*PAS JOUÉ/s);
    assert.deepEqual({ ...french, how: french.how.lang }, {
      how: 'fr', html: 'fr', full: { text: 'Plein écran', lang: 'fr' },
      controls: controlLabels('fr', 'Joueur de gauche', 'Joueur de droite', ['pierre', 'ciseaux', 'feuille'], ' : '),
    });
    assert.deepEqual(await page.$eval('label[for="language"]', (l) => [l.textContent, l.lang]),
                     ['Langue du jeu', 'fr']);
    await Promise.all([page.waitForNavigation(), page.select('#language', '')]);
    assert.equal((await pageTexts(page)).html, 'de');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('under Russian the page speaks Russian, and every text carries ru', async () => {
    const page = await pageAsking(site.browser, ['ru-RU']);
    await page.goto(`${site.server.address}/duelpad.html`);
    const russian = await pageTexts(page);
    assert.match(russian.how.text, /^Нажмите Enter .*«Enter - GAME».*НЕ СХОДИЛ.*Escape закрывает игру\.$/s);
    assert.deepEqual({ ...russian, how: russian.how.lang }, {
      how: 'ru', html: 'ru', full: { text: 'Во весь экран', lang: 'ru' },
      controls: controlLabels('ru', 'Левый игрок', 'Правый игрок', ['камень', 'ножницы', 'бумага']),
    });
    // No English is left on the page but the games' names, the keys and the texts the game draws in English.
    const english = await page.evaluate(() => [...document.querySelectorAll('body *')]
      .filter((e) => !e.closest('[hidden], script, option') && e.children.length === 0 &&
              /[A-Za-z]{3}/.test(e.textContent.replace(/duelpad|duelpick|Enter - GAME|Enter|Escape|Num Lock/g, '')))
      .map((e) => e.textContent));
    assert.deepEqual(english, []);
    await page.close();
  });
});
