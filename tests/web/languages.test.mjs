// Each player's language in the browser: the browser's languages (navigator.languages, set before the
// page's scripts run) choose the game's, the first the game speaks; the page's chooser overrides them and is
// remembered (localStorage) from one visit to the next. The caption, the sentence the live region says and
// the live region's lang follow; a browser asking only for languages the game lacks gets Russian.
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
});
