// The pages' own texts in each language the games speak, shown in the page's language (language.js, which
// the page runs first). The pages are written in English; each language's table gives its own for every
// text it has (a text it lacks stays as the page has it). The build writes each language's web app manifest
// from its table (make_manifests.js): the name from index.title, the description from manifest.description,
// the screenshots' labels from index.pad and index.pick. Texts go in with textContent only; in a text, [x]
// is a key's name (<kbd>) and {x} a sign (<code>); {name} in a line the scripts make is a value they give.
// Every element given a translated text takes the language as its lang, and so does the page.
//
// An element names its text with data-text="key" (its content; a <meta>'s content attribute) and its
// accessible name with data-text-label="key", or "player gesture" for a control's "Left player: rock"; the
// page's <html> names its title with data-text-title="key".
var duelTexts = (function () {
  'use strict';
  var language = duelLanguage.language;

  // The lines the scripts make, as the pages say them where a table lacks them.
  var source = {
    thousands: ',',
    loading: 'Loading the game…',
    loadingFor: 'Loading the game, waiting for {names}.',
    bytes: '{n} bytes',
    bytesOf: '{n} bytes of {size}',
    soFar: '{name} ({bytes} so far)',
    'Timed out': 'Timed out',
    'The server could not be reached': 'The server could not be reached',
    'The transfer was cut off': 'The transfer was cut off',
    scriptFailed: 'The game could not be loaded: its script, {file}, could not be had.',
    moduleFailed: 'The game could not be loaded: its module, {file}, could not be had ({reason}).',
    startFailed: 'The game could not be started: {reason}',
    stopped: 'The game stopped: {what}',
    fromDisk: 'This page was opened from disk, and a browser does not let a page from disk read the files the game ' +
        'is made of. Serve this folder with a web server and open the page from there: scripts/web.sh in the ' +
        "game's source serves it at http://127.0.0.1:8000/, and any static web server will do (for example " +
        '"python3 -m http.server" run in this folder).',
    full: 'Full screen',
    leave: 'Leave full screen',
    window: "{game}'s window",
    choice: '{player}: {gesture}',
    'net.copied': 'The link is copied.',
    'net.selected': 'The link is selected: copy it with Ctrl+C.',
    'net.creating': 'Creating a room on the server…',
    'net.joining': 'Joining the room…',
    'net.badRoom': 'This address holds no room of the game: ask the other player for the link again.',
  };

  // clang-format off
  var tables = {
    ru: {
      thousands: '\u00a0',
      loading: 'Игра загружается…',
      loadingFor: 'Игра загружается, ждём: {names}.',
      bytes: '{n} байт',
      bytesOf: '{n} из {size} байт',
      soFar: '{name} (пока {bytes})',
      'Timed out': 'Время ожидания истекло',
      'The server could not be reached': 'Сервер недоступен',
      'The transfer was cut off': 'Передача оборвалась',
      scriptFailed: 'Не удалось загрузить игру: её скрипт {file} недоступен.',
      moduleFailed: 'Не удалось загрузить игру: её модуль {file} недоступен ({reason}).',
      startFailed: 'Не удалось запустить игру: {reason}',
      stopped: 'Игра остановилась: {what}',
      fromDisk: 'Эта страница открыта с диска, а браузер не даёт такой странице читать файлы игры. Раздайте эту ' +
          'папку веб-сервером и откройте страницу оттуда: scripts/web.sh из исходников игры раздаёт её по адресу ' +
          'http://127.0.0.1:8000/, подойдёт и любой статический веб-сервер (например, «python3 -m http.server», ' +
          'запущенный в этой папке).',
      ended: 'Игра закончена.',
      again: 'Начать заново',
      full: 'Во весь экран',
      leave: 'Выйти из полноэкранного режима',
      window: 'Окно {game}',
      language: 'Язык игры',
      browserLanguage: 'как в браузере',
      bothGames: 'Обе игры',
      left: 'Левый игрок', right: 'Правый игрок', rock: 'камень', scissors: 'ножницы', paper: 'бумага',
      'manifest.description': 'Камень, ножницы, бумага вдвоём у одного экрана',
      'duelpad.description': 'duelpad: камень, ножницы, бумага вдвоём за одной клавиатурой или на сенсорном ' +
          'экране, в браузере',
      'duelpad.heading': 'duelpad: камень, ножницы, бумага на клавиатуре',
      'duelpad.how': 'Нажмите [Enter] (или щёлкните заголовок «Enter - GAME»), чтобы начать партию. Квадрат ' +
          'становится зелёным, затем жёлтым, красным и синим, каждые 2,3 секунды. Пока он не стал синим, левый ' +
          'игрок нажимает [Z] (камень), [X] (ножницы) или [C] (бумага), правый — [1], [2] или [3] на цифровой ' +
          'клавиатуре. Засчитывается только первая клавиша каждого игрока. На синем оба хода показываются и ' +
          'сравниваются: {>} выиграл левый игрок, {<} выиграл правый, {=} ничья; кто ничего не нажал, получает ' +
          'отметку «НЕ СХОДИЛ». Счёт зелёным вверху — число выигранных партий. После каждой партии результат ещё ' +
          'и произносится. [Escape] закрывает игру.',
      'duelpad.note': 'На сенсорном экране у каждого игрока со своей стороны три кнопки вместо его клавиш (Z, X, C ' +
          'и 1, 2, 3); касание заголовка начинает партию.',
      'duelpad.show': 'Показать экранные кнопки',
      'duelpad.hidden': '(без сенсорного экрана они скрыты).',
      'duelpick.description': 'duelpick: камень, ножницы, бумага вдвоём одной мышью или на сенсорном экране, в ' +
          'браузере',
      'duelpick.heading': 'duelpick: камень, ножницы, бумага мышью',
      'duelpick.how': 'Щёлкните поле {*} на своей стороне полосы внизу, чтобы начать партию; затем начавший ' +
          'щёлкает на картинке камень, ножницы или бумагу, а после него то же делает другой игрок. Второй ход ' +
          'сразу показывает оба хода, результат и счёт: {>} выиграл левый игрок, {<} выиграл правый, {=} ничья. ' +
          'Счёт зелёным вверху — число выигранных партий. После каждой партии результат ещё и произносится. ' +
          '[Escape] закрывает игру.',
      'index.title': 'duelpad и duelpick',
      'index.description': 'Камень, ножницы, бумага вдвоём за одним компьютером: duelpad на клавиатуре, duelpick ' +
          'мышью, обе — и на сенсорном экране, в браузере',
      'index.heading': 'Камень, ножницы, бумага вдвоём за одним компьютером',
      'index.pad': ', версия для клавиатуры',
      'index.padHow': 'Нажмите [Enter] (или щёлкните заголовок), чтобы начать партию. Квадрат становится зелёным, ' +
          'затем жёлтым, красным и синим, каждые 2,3 секунды. Пока он не стал синим, левый игрок нажимает [Z] ' +
          '(камень), [X] (ножницы) или [C] (бумага), правый — [1], [2] или [3] на цифровой клавиатуре (с ' +
          'включённым Num Lock или без него). Засчитывается только первая клавиша каждого игрока. На синем оба ' +
          'хода показываются и сравниваются; кто ничего не нажал, получает отметку «НЕ СХОДИЛ».',
      'index.pick': ', версия для мыши',
      'index.pickHow': 'Щёлкните поле {*} на своей стороне полосы, чтобы начать партию; затем начавший выбирает ' +
          'камень, ножницы или бумагу, а после него то же делает другой. Второй ход сразу показывает оба хода, ' +
          'результат и счёт.',
      'index.signs': 'Знак между ходами показывает результат: {>} выиграл левый игрок, {<} выиграл правый, {=} ' +
          'ничья. Счёт зелёным вверху — число выигранных партий, пока игра открыта. [Escape] закрывает любую из ' +
          'двух игр.',
      'index.touch': 'На телефоне и планшете в обе игры играют касаниями, вдвоём одновременно: в duelpick каждое ' +
          'касание — это щелчок; в duelpad касание заголовка начинает партию, а у каждого игрока со своей стороны ' +
          'три кнопки для выбора. После первого посещения игры можно установить на главный экран и играть без ' +
          'сети.',
      'net.create': 'Играть с кем-то на другом экране',
      'net.link': 'Ссылка для второго игрока:',
      'net.copy': 'Скопировать',
      'net.copied': 'Ссылка скопирована.',
      'net.selected': 'Ссылка выделена: скопируйте её клавишами Ctrl+C.',
      'net.creating': 'Создаём комнату на сервере…',
      'net.joining': 'Входим в комнату…',
      'net.badRoom': 'В этом адресе нет комнаты игры: попросите второго игрока прислать ссылку ещё раз.',
      'index.netPad': 'Играть в duelpad с кем-то на другом экране',
      'index.netPick': 'Играть в duelpick с кем-то на другом экране',
    },
    en: {
      'duelpad.heading': 'duelpad: rock, paper, scissors at the keyboard',
      'duelpad.how': 'Press [Enter] (or click the title, “Enter - GAME”) to open a game. The square turns green, ' +
          'then yellow, red and blue, 2.3 seconds apart. Before it turns blue, the left player presses [Z] (rock), ' +
          '[X] (scissors) or [C] (paper), the right player [1], [2] or [3] on the numeric keypad. Only each ' +
          "player's first key counts. At blue both choices are shown and judged: {>} the left player won, {<} the " +
          'right player won, {=} a draw; a player who pressed nothing is marked “NO MOVE”. The scores, in green at ' +
          'the top, count games won. After each game the result is also said in words. [Escape] ends the game.',
      'duelpick.heading': 'duelpick: rock, paper, scissors with the mouse',
      'duelpick.how': 'Click the {*} box on your side of the bar at the bottom to open a game; then the opener clicks ' +
          'the rock, the paper or the scissors in the picture, and the other player does the same. The second pick ' +
          'shows both choices, the result and the scores at once: {>} the left player won, {<} the right player ' +
          'won, {=} a draw. The scores, in green at the top, count games won. After each game the result is also ' +
          'said in words. [Escape] ends the game.',
      'index.signs': 'The result sign stands between the two choices: {>} the left player won, {<} the right player ' +
          'won, {=} a draw. The scores count games won, in green at the top, for as long as the game runs. ' +
          '[Escape] ends either game.',
    },
    de: {
      thousands: '.',
      loading: 'Das Spiel wird geladen …',
      loadingFor: 'Das Spiel wird geladen, es fehlt noch {names}.',
      bytes: '{n} Bytes',
      bytesOf: '{n} von {size} Bytes',
      soFar: '{name} ({bytes} bisher)',
      'Timed out': 'Zeitüberschreitung',
      'The server could not be reached': 'Der Server war nicht erreichbar',
      'The transfer was cut off': 'Die Übertragung brach ab',
      scriptFailed: 'Das Spiel konnte nicht geladen werden: Sein Skript {file} war nicht abrufbar.',
      moduleFailed: 'Das Spiel konnte nicht geladen werden: Sein Modul {file} war nicht abrufbar ({reason}).',
      startFailed: 'Das Spiel konnte nicht gestartet werden: {reason}',
      stopped: 'Das Spiel wurde abgebrochen: {what}',
      fromDisk: 'Diese Seite wurde von der Festplatte geöffnet, und dort lässt der Browser sie die Dateien des ' +
          'Spiels nicht lesen. Stellen Sie diesen Ordner mit einem Webserver bereit und öffnen Sie die Seite dort: ' +
          'scripts/web.sh im Quelltext des Spiels tut das unter http://127.0.0.1:8000/, jeder statische Webserver ' +
          'geht auch (etwa „python3 -m http.server“ in diesem Ordner).',
      ended: 'Das Spiel ist beendet.',
      again: 'Neu starten',
      full: 'Vollbild',
      leave: 'Vollbild beenden',
      window: 'Fenster von {game}',
      language: 'Sprache des Spiels',
      browserLanguage: 'wie im Browser eingestellt',
      bothGames: 'Beide Spiele',
      left: 'Linker Spieler', right: 'Rechter Spieler', rock: 'Stein', scissors: 'Schere', paper: 'Papier',
      'manifest.description': 'Schere, Stein, Papier zu zweit an einem Bildschirm',
      'duelpad.description': 'duelpad: Schere, Stein, Papier für zwei an einer Tastatur oder per Touch, im Browser',
      'duelpad.heading': 'duelpad: Schere, Stein, Papier an der Tastatur',
      'duelpad.how': 'Drücken Sie [Enter] (oder klicken Sie auf den Titel „Enter - GAME“), um ein Spiel zu beginnen. ' +
          'Das Quadrat wird im Abstand von 2,3 Sekunden grün, gelb, rot und blau. Bevor es blau wird, drückt der ' +
          'linke Spieler [Z] (Stein), [X] (Schere) oder [C] (Papier), der rechte [1], [2] oder [3] auf dem ' +
          'Ziffernblock. Nur die erste Taste jedes Spielers zählt. Bei Blau werden beide Wahlen gezeigt und ' +
          'gewertet: {>} der linke Spieler gewinnt, {<} der rechte, {=} unentschieden; wer nichts gedrückt hat, ' +
          'bekommt „KEIN ZUG“. Der Stand oben in Grün zählt die gewonnenen Spiele. Nach jedem Spiel wird das ' +
          'Ergebnis auch angesagt. [Escape] beendet das Spiel.',
      'duelpad.note': 'Auf einem Touchscreen hat jeder Spieler an seiner Seite drei Schaltflächen für seine Tasten ' +
          '(Z, X, C und 1, 2, 3); ein Tippen auf den Titel beginnt ein Spiel.',
      'duelpad.show': 'Bildschirmtasten zeigen',
      'duelpad.hidden': '(ohne Touchscreen sind sie ausgeblendet).',
      'duelpick.description': 'duelpick: Schere, Stein, Papier für zwei mit einer Maus oder per Touch, im Browser',
      'duelpick.heading': 'duelpick: Schere, Stein, Papier mit der Maus',
      'duelpick.how': 'Klicken Sie auf das Feld {*} auf Ihrer Seite der Leiste unten, um ein Spiel zu beginnen; dann ' +
          'klickt der Eröffnende im Bild auf Stein, Papier oder Schere, danach der andere Spieler. Die zweite Wahl ' +
          'zeigt sofort beide Wahlen, das Ergebnis und den Stand: {>} der linke Spieler gewinnt, {<} der rechte, ' +
          '{=} unentschieden. Der Stand oben in Grün zählt die gewonnenen Spiele. Nach jedem Spiel wird das ' +
          'Ergebnis auch angesagt. [Escape] beendet das Spiel.',
      'index.title': 'duelpad und duelpick',
      'index.description': 'Schere, Stein, Papier für zwei an einem Computer: duelpad an der Tastatur, duelpick mit ' +
          'der Maus, beide per Touch, im Browser',
      'index.heading': 'Schere, Stein, Papier für zwei an einem Computer',
      'index.pad': ', die Tastaturausgabe',
      'index.padHow': 'Drücken Sie [Enter] (oder klicken Sie auf den Titel), um ein Spiel zu beginnen. Das Quadrat ' +
          'wird im Abstand von 2,3 Sekunden grün, gelb, rot und blau. Bevor es blau wird, drückt der linke Spieler ' +
          '[Z] (Stein), [X] (Schere) oder [C] (Papier), der rechte [1], [2] oder [3] auf dem Ziffernblock (mit ' +
          'oder ohne Num-Taste). Nur die erste Taste jedes Spielers zählt. Bei Blau werden beide Wahlen gezeigt ' +
          'und gewertet; wer nichts gedrückt hat, bekommt „KEIN ZUG“.',
      'index.pick': ', die Mausausgabe',
      'index.pickHow': 'Klicken Sie auf das Feld {*} auf Ihrer Seite der Leiste, um ein Spiel zu beginnen; dann ' +
          'klickt der Eröffnende auf Stein, Papier oder Schere, danach der andere Spieler. Die zweite Wahl zeigt ' +
          'sofort beide Wahlen, das Ergebnis und den Stand.',
      'index.signs': 'Das Zeichen zwischen den beiden Wahlen sagt das Ergebnis: {>} der linke Spieler gewinnt, {<} der ' +
          'rechte, {=} unentschieden. Der Stand oben in Grün zählt die gewonnenen Spiele, solange das Spiel läuft. ' +
          '[Escape] beendet beide Spiele.',
      'index.touch': 'Auf Handy und Tablet spielen beide Spiele per Touch, zwei Spieler zugleich: In duelpick ist ' +
          'jedes Tippen ein Klick; in duelpad beginnt ein Tippen auf den Titel ein Spiel, und jeder Spieler hat ' +
          'an seiner Seite drei Schaltflächen für seine Wahl. Einmal besucht, lassen sich die Spiele auf dem ' +
          'Startbildschirm installieren und ohne Netz spielen.',
      "net.create": "Mit jemandem anderswo spielen",
      "net.link": "Der Link für den anderen Spieler:",
      "net.copy": "Kopieren",
      "net.copied": "Der Link ist kopiert.",
      "net.selected": "Der Link ist markiert: Kopieren Sie ihn mit Strg+C.",
      "net.creating": "Ein Raum wird auf dem Server angelegt …",
      "net.joining": "Der Raum wird betreten …",
      "net.badRoom": "Diese Adresse enthält keinen Raum des Spiels: Bitten Sie den anderen Spieler noch einmal um den Link.",
      "index.netPad": "duelpad mit jemandem anderswo spielen",
      "index.netPick": "duelpick mit jemandem anderswo spielen",
    },
    fr: {
      thousands: '\u202f',
      loading: 'Chargement du jeu…',
      loadingFor: 'Chargement du jeu, en attente de {names}.',
      bytes: '{n} octets',
      bytesOf: '{n} octets sur {size}',
      soFar: '{name} ({bytes} reçus)',
      'Timed out': 'Délai dépassé',
      'The server could not be reached': 'Le serveur est injoignable',
      'The transfer was cut off': 'Le transfert a été interrompu',
      scriptFailed: 'Impossible de charger le jeu : son script, {file}, est introuvable.',
      moduleFailed: 'Impossible de charger le jeu : son module, {file}, est introuvable ({reason}).',
      startFailed: 'Impossible de lancer le jeu : {reason}',
      stopped: 'Le jeu s’est arrêté : {what}',
      fromDisk: 'Cette page a été ouverte depuis le disque, et un navigateur ne laisse pas une telle page lire les ' +
          'fichiers du jeu. Servez ce dossier avec un serveur web et ouvrez la page depuis celui-ci : scripts/web.sh, ' +
          'dans les sources du jeu, le sert à http://127.0.0.1:8000/, et tout serveur web statique convient (par ' +
          'exemple « python3 -m http.server » lancé dans ce dossier).',
      ended: 'La partie est terminée.',
      again: 'Relancer',
      full: 'Plein écran',
      leave: 'Quitter le plein écran',
      window: 'Fenêtre de {game}',
      language: 'Langue du jeu',
      browserLanguage: 'celle du navigateur',
      bothGames: 'Les deux jeux',
      left: 'Joueur de gauche', right: 'Joueur de droite', rock: 'pierre', scissors: 'ciseaux', paper: 'feuille',
      choice: '{player} : {gesture}',
      'manifest.description': 'Pierre, feuille, ciseaux à deux sur un même écran',
      'duelpad.description': 'duelpad : pierre, feuille, ciseaux à deux sur un clavier, ou au toucher, dans le navigateur',
      'duelpad.heading': 'duelpad : pierre, feuille, ciseaux au clavier',
      'duelpad.how': 'Appuyez sur [Entrée] (ou cliquez sur le titre, « Enter - GAME ») pour lancer une partie. Le carré ' +
          'devient vert, puis jaune, rouge et bleu, à 2,3 secondes d’intervalle. Avant le bleu, le joueur de gauche ' +
          'appuie sur [Z] (pierre), [X] (ciseaux) ou [C] (feuille), celui de droite sur [1], [2] ou [3] du pavé ' +
          'numérique. Seule la première touche de chacun compte. Au bleu, les deux choix sont affichés et jugés : ' +
          '{>} la gauche gagne, {<} la droite gagne, {=} égalité ; un joueur qui n’a rien joué est marqué ' +
          '« PAS JOUÉ ». Les scores, en vert en haut, comptent les parties gagnées. Après chaque partie, le ' +
          'résultat est aussi annoncé. [Échap] termine le jeu (touche Escape).',
      'duelpad.note': 'Sur un écran tactile, chaque joueur a trois boutons de son côté, pour ses touches (Z, X, C et ' +
          '1, 2, 3) ; toucher le titre lance une partie.',
      'duelpad.show': 'Afficher les commandes à l’écran',
      'duelpad.hidden': '(cachées sauf sur écran tactile).',
      'duelpick.description': 'duelpick : pierre, feuille, ciseaux à deux avec une souris, ou au toucher, dans le navigateur',
      'duelpick.heading': 'duelpick : pierre, feuille, ciseaux à la souris',
      'duelpick.how': 'Cliquez sur la case {*} de votre côté de la barre du bas pour lancer une partie ; celui qui l’a ' +
          'lancée clique sur la pierre, la feuille ou les ciseaux de l’image, puis l’autre joueur fait de même. Le ' +
          'second choix affiche aussitôt les deux choix, le résultat et les scores : {>} la gauche gagne, {<} la ' +
          'droite gagne, {=} égalité. Les scores, en vert en haut, comptent les parties gagnées. Après chaque ' +
          'partie, le résultat est aussi annoncé. [Échap] termine le jeu (touche Escape).',
      'index.title': 'duelpad et duelpick',
      'index.description': 'Pierre, feuille, ciseaux à deux sur un seul ordinateur : duelpad au clavier, duelpick à la ' +
          'souris, tous deux au toucher, dans le navigateur',
      'index.heading': 'Pierre, feuille, ciseaux à deux sur un seul ordinateur',
      'index.pad': ', l’édition clavier',
      'index.padHow': 'Appuyez sur [Entrée] (ou cliquez sur le titre) pour lancer une partie. Le carré devient vert, ' +
          'puis jaune, rouge et bleu, à 2,3 secondes d’intervalle. Avant le bleu, le joueur de gauche appuie sur ' +
          '[Z] (pierre), [X] (ciseaux) ou [C] (feuille), celui de droite sur [1], [2] ou [3] du pavé numérique ' +
          '(Verr Num allumé ou non). Seule la première touche de chacun compte. Au bleu, les deux choix sont ' +
          'affichés et jugés ; un joueur qui n’a rien joué est marqué « PAS JOUÉ ».',
      'index.pick': ', l’édition souris',
      'index.pickHow': 'Cliquez sur la case {*} de votre côté de la barre pour lancer une partie ; celui qui l’a lancée ' +
          'clique sur la pierre, la feuille ou les ciseaux, puis l’autre fait de même. Le second choix affiche ' +
          'aussitôt les deux choix, le résultat et les scores.',
      'index.signs': 'Le signe entre les deux choix donne le résultat : {>} la gauche gagne, {<} la droite gagne, {=} ' +
          'égalité. Les scores, en vert en haut, comptent les parties gagnées tant que le jeu tourne. [Échap] ' +
          'termine l’un ou l’autre jeu.',
      'index.touch': 'Sur un téléphone ou une tablette, les deux jeux se jouent au toucher, à deux en même temps : ' +
          'dans duelpick chaque toucher est un clic ; dans duelpad toucher le titre lance une partie et chaque ' +
          'joueur a trois boutons de son côté pour ses choix. Une fois visités, les jeux s’installent sur l’écran ' +
          'd’accueil et se jouent sans réseau.',
      "net.create": "Jouer avec quelqu’un d’ailleurs",
      "net.link": "Le lien pour l’autre joueur :",
      "net.copy": "Copier",
      "net.copied": "Le lien est copié.",
      "net.selected": "Le lien est sélectionné : copiez-le avec Ctrl+C.",
      "net.creating": "Création d’une salle sur le serveur…",
      "net.joining": "Entrée dans la salle…",
      "net.badRoom": "Cette adresse ne contient aucune salle du jeu : redemandez le lien à l’autre joueur.",
      "index.netPad": "Jouer à duelpad avec quelqu’un d’ailleurs",
      "index.netPick": "Jouer à duelpick avec quelqu’un d’ailleurs",
    },
    es: {
      thousands: ".",
      loading: "Cargando el juego…",
      loadingFor: "Cargando el juego, esperando {names}.",
      bytes: "{n} bytes",
      bytesOf: "{n} de {size} bytes",
      soFar: "{name} ({bytes} por ahora)",
      "Timed out": "Tiempo de espera agotado",
      "The server could not be reached": "No se pudo contactar con el servidor",
      "The transfer was cut off": "La transferencia se cortó",
      scriptFailed: "No se pudo cargar el juego: no se pudo obtener su script, {file}.",
      moduleFailed: "No se pudo cargar el juego: no se pudo obtener su módulo, {file} ({reason}).",
      startFailed: "No se pudo iniciar el juego: {reason}",
      stopped: "El juego se detuvo: {what}",
      fromDisk: "Esta página se abrió desde el disco, y el navegador no deja que una página del disco lea los archivos del juego. Sirve esta carpeta con un servidor web y abre la página desde allí: scripts/web.sh, en el código del juego, la sirve en http://127.0.0.1:8000/, y vale cualquier servidor web estático (por ejemplo «python3 -m http.server» en esta carpeta).",
      ended: "La partida ha terminado.",
      again: "Volver a empezar",
      full: "Pantalla completa",
      leave: "Salir de pantalla completa",
      window: "Ventana de {game}",
      language: "Idioma del juego",
      browserLanguage: "el del navegador",
      bothGames: "Los dos juegos",
      left: "Jugador de la izquierda",
      right: "Jugador de la derecha",
      rock: "piedra",
      scissors: "tijera",
      paper: "papel",
      "manifest.description": "Piedra, papel o tijera para dos en una misma pantalla",
      "duelpad.description": "duelpad: piedra, papel o tijera para dos en un teclado, o táctil, en el navegador",
      "duelpad.heading": "duelpad: piedra, papel o tijera con el teclado",
      "duelpad.how": "Pulsa [Enter] (o haz clic en el título, «Enter - GAME») para abrir una partida. El cuadrado se pone verde, luego amarillo, rojo y azul, cada 2,3 segundos. Antes del azul, el jugador de la izquierda pulsa [Z] (piedra), [X] (tijera) o [C] (papel), el de la derecha [1], [2] o [3] del teclado numérico. Solo cuenta la primera tecla de cada uno. En azul se muestran y juzgan las dos elecciones: {>} gana la izquierda, {<} gana la derecha, {=} empate; quien no pulsó nada queda marcado «NO JUGÓ». Los marcadores, en verde arriba, cuentan las partidas ganadas. Tras cada partida el resultado también se dice en voz alta. [Escape] termina el juego.",
      "duelpad.note": "En una pantalla táctil cada jugador tiene tres botones a su lado, en lugar de sus teclas (Z, X, C y 1, 2, 3); tocar el título abre una partida.",
      "duelpad.show": "Mostrar los controles en pantalla",
      "duelpad.hidden": "(ocultos salvo en pantallas táctiles).",
      "duelpick.description": "duelpick: piedra, papel o tijera para dos con un ratón, o táctil, en el navegador",
      "duelpick.heading": "duelpick: piedra, papel o tijera con el ratón",
      "duelpick.how": "Haz clic en la casilla {*} de tu lado de la barra inferior para abrir una partida; luego quien la abrió hace clic en la piedra, el papel o la tijera del dibujo, y el otro jugador hace lo mismo. La segunda elección muestra a la vez las dos elecciones, el resultado y el marcador: {>} gana la izquierda, {<} gana la derecha, {=} empate. Los marcadores, en verde arriba, cuentan las partidas ganadas. Tras cada partida el resultado también se dice en voz alta. [Escape] termina el juego.",
      "index.title": "duelpad y duelpick",
      "index.description": "Piedra, papel o tijera para dos en un mismo ordenador: duelpad con el teclado, duelpick con el ratón, ambos táctiles, en el navegador",
      "index.heading": "Piedra, papel o tijera para dos en un mismo ordenador",
      "index.pad": ", la edición de teclado",
      "index.pick": ", la edición de ratón",
      "index.padHow": "Pulsa [Enter] (o haz clic en el título) para abrir una partida. El cuadrado se pone verde, luego amarillo, rojo y azul, cada 2,3 segundos. Antes del azul, el jugador de la izquierda pulsa [Z] (piedra), [X] (tijera) o [C] (papel), el de la derecha [1], [2] o [3] del teclado numérico (con Bloq Num o sin él). Solo cuenta la primera tecla de cada uno. En azul se muestran y juzgan las dos elecciones; quien no pulsó nada queda marcado «NO JUGÓ».",
      "index.pickHow": "Haz clic en la casilla {*} de tu lado de la barra para abrir una partida; luego quien la abrió elige la piedra, el papel o la tijera, y el otro hace lo mismo. La segunda elección muestra a la vez las dos elecciones, el resultado y el marcador.",
      "index.signs": "El signo entre las dos elecciones da el resultado: {>} gana la izquierda, {<} gana la derecha, {=} empate. Los marcadores cuentan las partidas ganadas, en verde arriba, mientras dura el juego. [Escape] termina cualquiera de los dos.",
      "index.touch": "En un móvil o una tableta los dos juegos son táctiles, con dos jugadores tocando a la vez: en duelpick cada toque es un clic; en duelpad tocar el título abre una partida y cada jugador tiene tres botones a su lado para elegir. Tras la primera visita, los juegos se pueden instalar en la pantalla de inicio y jugar sin red.",
      "net.create": "Jugar con alguien en otro lugar",
      "net.link": "El enlace para el otro jugador:",
      "net.copy": "Copiar",
      "net.copied": "El enlace está copiado.",
      "net.selected": "El enlace está seleccionado: cópialo con Ctrl+C.",
      "net.creating": "Creando una sala en el servidor…",
      "net.joining": "Entrando en la sala…",
      "net.badRoom": "Esta dirección no contiene ninguna sala del juego: pide de nuevo el enlace al otro jugador.",
      "index.netPad": "Jugar a duelpad con alguien en otro lugar",
      "index.netPick": "Jugar a duelpick con alguien en otro lugar",
    },
    it: {
      thousands: ".",
      loading: "Caricamento del gioco…",
      loadingFor: "Caricamento del gioco, in attesa di {names}.",
      bytes: "{n} byte",
      bytesOf: "{n} di {size} byte",
      soFar: "{name} ({bytes} finora)",
      "Timed out": "Tempo scaduto",
      "The server could not be reached": "Il server non è raggiungibile",
      "The transfer was cut off": "Il trasferimento si è interrotto",
      scriptFailed: "Impossibile caricare il gioco: il suo script, {file}, non è disponibile.",
      moduleFailed: "Impossibile caricare il gioco: il suo modulo, {file}, non è disponibile ({reason}).",
      startFailed: "Impossibile avviare il gioco: {reason}",
      stopped: "Il gioco si è fermato: {what}",
      fromDisk: "Questa pagina è stata aperta dal disco, e il browser non permette a una pagina del disco di leggere i file del gioco. Servi questa cartella con un server web e apri la pagina da lì: scripts/web.sh, nei sorgenti del gioco, la serve su http://127.0.0.1:8000/, e va bene qualsiasi server web statico (per esempio «python3 -m http.server» in questa cartella).",
      ended: "La partita è finita.",
      again: "Ricomincia",
      full: "Schermo intero",
      leave: "Esci dallo schermo intero",
      window: "Finestra di {game}",
      language: "Lingua del gioco",
      browserLanguage: "quella del browser",
      bothGames: "Entrambi i giochi",
      left: "Giocatore di sinistra",
      right: "Giocatore di destra",
      rock: "sasso",
      scissors: "forbice",
      paper: "carta",
      "manifest.description": "Sasso, carta, forbice in due sullo stesso schermo",
      "duelpad.description": "duelpad: sasso, carta, forbice in due su una tastiera, o al tocco, nel browser",
      "duelpad.heading": "duelpad: sasso, carta, forbice alla tastiera",
      "duelpad.how": "Premi [Invio] (o fai clic sul titolo, «Enter - GAME») per aprire una partita. Il quadrato diventa verde, poi giallo, rosso e blu, a 2,3 secondi di distanza. Prima del blu il giocatore di sinistra preme [Z] (sasso), [X] (forbice) o [C] (carta), quello di destra [1], [2] o [3] del tastierino numerico. Conta solo il primo tasto di ciascuno. Al blu le due scelte vengono mostrate e giudicate: {>} vince la sinistra, {<} vince la destra, {=} pareggio; chi non ha premuto nulla è segnato «NON GIOCA». I punteggi, in verde in alto, contano le partite vinte. Dopo ogni partita il risultato viene anche detto a voce. [Esc] chiude il gioco (tasto Escape).",
      "duelpad.note": "Su uno schermo touch ogni giocatore ha tre pulsanti dal suo lato, al posto dei suoi tasti (Z, X, C e 1, 2, 3); un tocco sul titolo apre una partita.",
      "duelpad.show": "Mostra i comandi sullo schermo",
      "duelpad.hidden": "(nascosti se lo schermo non è touch).",
      "duelpick.description": "duelpick: sasso, carta, forbice in due con un mouse, o al tocco, nel browser",
      "duelpick.heading": "duelpick: sasso, carta, forbice con il mouse",
      "duelpick.how": "Fai clic sulla casella {*} dal tuo lato della barra in basso per aprire una partita; poi chi l’ha aperta fa clic sul sasso, sulla carta o sulla forbice nell’immagine, e l’altro giocatore fa lo stesso. La seconda scelta mostra subito le due scelte, il risultato e i punteggi: {>} vince la sinistra, {<} vince la destra, {=} pareggio. I punteggi, in verde in alto, contano le partite vinte. Dopo ogni partita il risultato viene anche detto a voce. [Esc] chiude il gioco (tasto Escape).",
      "index.title": "duelpad e duelpick",
      "index.description": "Sasso, carta, forbice in due su un solo computer: duelpad alla tastiera, duelpick con il mouse, entrambi al tocco, nel browser",
      "index.heading": "Sasso, carta, forbice in due su un solo computer",
      "index.pad": ", l’edizione per tastiera",
      "index.pick": ", l’edizione per mouse",
      "index.padHow": "Premi [Invio] (o fai clic sul titolo) per aprire una partita. Il quadrato diventa verde, poi giallo, rosso e blu, a 2,3 secondi di distanza. Prima del blu il giocatore di sinistra preme [Z] (sasso), [X] (forbice) o [C] (carta), quello di destra [1], [2] o [3] del tastierino numerico (con Bloc Num attivo o no). Conta solo il primo tasto di ciascuno. Al blu le due scelte vengono mostrate e giudicate; chi non ha premuto nulla è segnato «NON GIOCA».",
      "index.pickHow": "Fai clic sulla casella {*} dal tuo lato della barra per aprire una partita; poi chi l’ha aperta sceglie il sasso, la carta o la forbice, e l’altro fa lo stesso. La seconda scelta mostra subito le due scelte, il risultato e i punteggi.",
      "index.signs": "Il segno tra le due scelte dà il risultato: {>} vince la sinistra, {<} vince la destra, {=} pareggio. I punteggi contano le partite vinte, in verde in alto, finché il gioco è aperto. [Esc] chiude entrambi i giochi.",
      "index.touch": "Su telefono o tablet entrambi i giochi si giocano al tocco, in due insieme: in duelpick ogni tocco è un clic; in duelpad un tocco sul titolo apre una partita e ogni giocatore ha tre pulsanti dal suo lato per scegliere. Dopo la prima visita i giochi si possono installare nella schermata Home e giocare senza rete.",
      "net.create": "Gioca con qualcuno altrove",
      "net.link": "Il link per l’altro giocatore:",
      "net.copy": "Copia",
      "net.copied": "Il link è copiato.",
      "net.selected": "Il link è selezionato: copialo con Ctrl+C.",
      "net.creating": "Creazione di una stanza sul server…",
      "net.joining": "Ingresso nella stanza…",
      "net.badRoom": "Questo indirizzo non contiene alcuna stanza del gioco: chiedi di nuovo il link all’altro giocatore.",
      "index.netPad": "Gioca a duelpad con qualcuno altrove",
      "index.netPick": "Gioca a duelpick con qualcuno altrove",
    },
    pt: {
      thousands: ".",
      loading: "A carregar o jogo…",
      loadingFor: "A carregar o jogo, à espera de {names}.",
      bytes: "{n} bytes",
      bytesOf: "{n} de {size} bytes",
      soFar: "{name} ({bytes} até agora)",
      "Timed out": "Tempo esgotado",
      "The server could not be reached": "Não foi possível contactar o servidor",
      "The transfer was cut off": "A transferência foi interrompida",
      scriptFailed: "Não foi possível carregar o jogo: o seu script, {file}, não foi obtido.",
      moduleFailed: "Não foi possível carregar o jogo: o seu módulo, {file}, não foi obtido ({reason}).",
      startFailed: "Não foi possível iniciar o jogo: {reason}",
      stopped: "O jogo parou: {what}",
      fromDisk: "Esta página foi aberta a partir do disco, e o navegador não deixa uma página do disco ler os ficheiros do jogo. Sirva esta pasta com um servidor web e abra a página a partir dele: scripts/web.sh, no código do jogo, serve-a em http://127.0.0.1:8000/, e qualquer servidor web estático serve (por exemplo «python3 -m http.server» nesta pasta).",
      ended: "O jogo terminou.",
      again: "Recomeçar",
      full: "Ecrã inteiro",
      leave: "Sair do ecrã inteiro",
      window: "Janela de {game}",
      language: "Idioma do jogo",
      browserLanguage: "o do navegador",
      bothGames: "Os dois jogos",
      left: "Jogador da esquerda",
      right: "Jogador da direita",
      rock: "pedra",
      scissors: "tesoura",
      paper: "papel",
      "manifest.description": "Pedra, papel, tesoura a dois no mesmo ecrã",
      "duelpad.description": "duelpad: pedra, papel, tesoura a dois num teclado, ou por toque, no navegador",
      "duelpad.heading": "duelpad: pedra, papel, tesoura no teclado",
      "duelpad.how": "Carregue em [Enter] (ou clique no título, «Enter - GAME») para abrir um jogo. O quadrado fica verde, depois amarelo, vermelho e azul, a 2,3 segundos de intervalo. Antes do azul, o jogador da esquerda carrega em [Z] (pedra), [X] (tesoura) ou [C] (papel), o da direita em [1], [2] ou [3] do teclado numérico. Só conta a primeira tecla de cada um. No azul as duas escolhas são mostradas e julgadas: {>} ganha a esquerda, {<} ganha a direita, {=} empate; quem não carregou em nada fica marcado «NÃO JOGOU». As pontuações, a verde no topo, contam os jogos ganhos. Depois de cada jogo o resultado também é dito em voz alta. [Escape] termina o jogo.",
      "duelpad.note": "Num ecrã tátil cada jogador tem três botões do seu lado, em vez das suas teclas (Z, X, C e 1, 2, 3); tocar no título abre um jogo.",
      "duelpad.show": "Mostrar os controlos no ecrã",
      "duelpad.hidden": "(escondidos exceto num ecrã tátil).",
      "duelpick.description": "duelpick: pedra, papel, tesoura a dois com um rato, ou por toque, no navegador",
      "duelpick.heading": "duelpick: pedra, papel, tesoura com o rato",
      "duelpick.how": "Clique na caixa {*} do seu lado da barra em baixo para abrir um jogo; depois quem o abriu clica na pedra, no papel ou na tesoura da imagem, e o outro jogador faz o mesmo. A segunda escolha mostra logo as duas escolhas, o resultado e as pontuações: {>} ganha a esquerda, {<} ganha a direita, {=} empate. As pontuações, a verde no topo, contam os jogos ganhos. Depois de cada jogo o resultado também é dito em voz alta. [Escape] termina o jogo.",
      "index.title": "duelpad e duelpick",
      "index.description": "Pedra, papel, tesoura a dois num só computador: duelpad no teclado, duelpick com o rato, ambos por toque, no navegador",
      "index.heading": "Pedra, papel, tesoura a dois num só computador",
      "index.pad": ", a edição de teclado",
      "index.pick": ", a edição de rato",
      "index.padHow": "Carregue em [Enter] (ou clique no título) para abrir um jogo. O quadrado fica verde, depois amarelo, vermelho e azul, a 2,3 segundos de intervalo. Antes do azul, o jogador da esquerda carrega em [Z] (pedra), [X] (tesoura) ou [C] (papel), o da direita em [1], [2] ou [3] do teclado numérico (com Num Lock ligado ou não). Só conta a primeira tecla de cada um. No azul as duas escolhas são mostradas e julgadas; quem não carregou em nada fica marcado «NÃO JOGOU».",
      "index.pickHow": "Clique na caixa {*} do seu lado da barra para abrir um jogo; depois quem o abriu escolhe a pedra, o papel ou a tesoura, e o outro faz o mesmo. A segunda escolha mostra logo as duas escolhas, o resultado e as pontuações.",
      "index.signs": "O sinal entre as duas escolhas dá o resultado: {>} ganha a esquerda, {<} ganha a direita, {=} empate. As pontuações contam os jogos ganhos, a verde no topo, enquanto o jogo estiver aberto. [Escape] termina qualquer um dos jogos.",
      "index.touch": "Num telemóvel ou tablet os dois jogos jogam-se por toque, com dois jogadores a tocar ao mesmo tempo: no duelpick cada toque é um clique; no duelpad tocar no título abre um jogo e cada jogador tem três botões do seu lado para escolher. Depois da primeira visita, os jogos podem ser instalados no ecrã principal e jogados sem rede.",
      "net.create": "Jogar com alguém noutro lugar",
      "net.link": "O link para o outro jogador:",
      "net.copy": "Copiar",
      "net.copied": "O link foi copiado.",
      "net.selected": "O link está selecionado: copie-o com Ctrl+C.",
      "net.creating": "A criar uma sala no servidor…",
      "net.joining": "A entrar na sala…",
      "net.badRoom": "Este endereço não contém nenhuma sala do jogo: peça novamente o link ao outro jogador.",
      "index.netPad": "Jogar duelpad com alguém noutro lugar",
      "index.netPick": "Jogar duelpick com alguém noutro lugar",
    },
    pl: {
      thousands: " ",
      loading: "Wczytywanie gry…",
      loadingFor: "Wczytywanie gry, czekam na {names}.",
      bytes: "{n} B",
      bytesOf: "{n} z {size} B",
      soFar: "{name} (na razie {bytes})",
      "Timed out": "Przekroczono czas oczekiwania",
      "The server could not be reached": "Nie można połączyć się z serwerem",
      "The transfer was cut off": "Przesyłanie zostało przerwane",
      scriptFailed: "Nie udało się wczytać gry: nie można pobrać jej skryptu, {file}.",
      moduleFailed: "Nie udało się wczytać gry: nie można pobrać jej modułu, {file} ({reason}).",
      startFailed: "Nie udało się uruchomić gry: {reason}",
      stopped: "Gra się zatrzymała: {what}",
      fromDisk: "Ta strona została otwarta z dysku, a przeglądarka nie pozwala stronie z dysku czytać plików gry. Udostępnij ten folder przez serwer WWW i otwórz stronę stamtąd: scripts/web.sh w źródłach gry udostępnia go pod http://127.0.0.1:8000/, a nada się każdy statyczny serwer WWW (na przykład „python3 -m http.server” uruchomiony w tym folderze).",
      ended: "Gra się skończyła.",
      again: "Zagraj ponownie",
      full: "Pełny ekran",
      leave: "Zamknij pełny ekran",
      window: "Okno gry {game}",
      language: "Język gry",
      browserLanguage: "jak w przeglądarce",
      bothGames: "Obie gry",
      left: "Lewy gracz",
      right: "Prawy gracz",
      rock: "kamień",
      scissors: "nożyce",
      paper: "papier",
      "manifest.description": "Papier, kamień, nożyce we dwoje przy jednym ekranie",
      "duelpad.description": "duelpad: papier, kamień, nożyce we dwoje przy jednej klawiaturze albo dotykiem, w przeglądarce",
      "duelpad.heading": "duelpad: papier, kamień, nożyce na klawiaturze",
      "duelpad.how": "Naciśnij [Enter] (albo kliknij tytuł, „Enter - GAME”), aby zacząć grę. Kwadrat zmienia kolor na zielony, potem żółty, czerwony i niebieski, co 2,3 sekundy. Zanim zrobi się niebieski, lewy gracz naciska [Z] (kamień), [X] (nożyce) lub [C] (papier), prawy [1], [2] lub [3] na klawiaturze numerycznej. Liczy się tylko pierwszy klawisz każdego gracza. Przy niebieskim oba wybory są pokazane i ocenione: {>} wygrał lewy gracz, {<} wygrał prawy, {=} remis; gracz, który nic nie nacisnął, dostaje „BRAK RUCHU”. Wyniki, na zielono u góry, liczą wygrane gry. Po każdej grze wynik jest też odczytywany. [Escape] kończy grę.",
      "duelpad.note": "Na ekranie dotykowym każdy gracz ma po swojej stronie trzy przyciski zamiast klawiszy (Z, X, C oraz 1, 2, 3); dotknięcie tytułu zaczyna grę.",
      "duelpad.show": "Pokaż przyciski na ekranie",
      "duelpad.hidden": "(są ukryte, jeśli ekran nie jest dotykowy).",
      "duelpick.description": "duelpick: papier, kamień, nożyce we dwoje jedną myszą albo dotykiem, w przeglądarce",
      "duelpick.heading": "duelpick: papier, kamień, nożyce myszą",
      "duelpick.how": "Kliknij pole {*} po swojej stronie paska na dole, aby zacząć grę; potem ten, kto ją zaczął, klika kamień, papier lub nożyce na obrazku, a drugi gracz robi to samo. Drugi wybór od razu pokazuje oba wybory, wynik i punkty: {>} wygrał lewy gracz, {<} wygrał prawy, {=} remis. Wyniki, na zielono u góry, liczą wygrane gry. Po każdej grze wynik jest też odczytywany. [Escape] kończy grę.",
      "index.title": "duelpad i duelpick",
      "index.description": "Papier, kamień, nożyce we dwoje przy jednym komputerze: duelpad na klawiaturze, duelpick myszą, obie dotykiem, w przeglądarce",
      "index.heading": "Papier, kamień, nożyce we dwoje przy jednym komputerze",
      "index.pad": ", wersja na klawiaturę",
      "index.pick": ", wersja na mysz",
      "index.padHow": "Naciśnij [Enter] (albo kliknij tytuł), aby zacząć grę. Kwadrat zmienia kolor na zielony, potem żółty, czerwony i niebieski, co 2,3 sekundy. Zanim zrobi się niebieski, lewy gracz naciska [Z] (kamień), [X] (nożyce) lub [C] (papier), prawy [1], [2] lub [3] na klawiaturze numerycznej (z włączonym Num Lock lub bez). Liczy się tylko pierwszy klawisz każdego gracza. Przy niebieskim oba wybory są pokazane i ocenione; gracz, który nic nie nacisnął, dostaje „BRAK RUCHU”.",
      "index.pickHow": "Kliknij pole {*} po swojej stronie paska, aby zacząć grę; potem ten, kto ją zaczął, wybiera kamień, papier lub nożyce, a drugi robi to samo. Drugi wybór od razu pokazuje oba wybory, wynik i punkty.",
      "index.signs": "Znak między wyborami podaje wynik: {>} wygrał lewy gracz, {<} wygrał prawy, {=} remis. Wyniki liczą wygrane gry, na zielono u góry, dopóki gra trwa. [Escape] kończy każdą z gier.",
      "index.touch": "Na telefonie i tablecie w obie gry gra się dotykiem, we dwoje naraz: w duelpick każde dotknięcie to kliknięcie; w duelpad dotknięcie tytułu zaczyna grę, a każdy gracz ma po swojej stronie trzy przyciski do wyboru. Po pierwszej wizycie gry można zainstalować na ekranie głównym i grać bez sieci.",
      "net.create": "Zagraj z kimś w innym miejscu",
      "net.link": "Link dla drugiego gracza:",
      "net.copy": "Kopiuj",
      "net.copied": "Link skopiowano.",
      "net.selected": "Link jest zaznaczony: skopiuj go klawiszami Ctrl+C.",
      "net.creating": "Tworzenie pokoju na serwerze…",
      "net.joining": "Wchodzenie do pokoju…",
      "net.badRoom": "Ten adres nie zawiera pokoju gry: poproś drugiego gracza ponownie o link.",
      "index.netPad": "Zagraj w duelpad z kimś w innym miejscu",
      "index.netPick": "Zagraj w duelpick z kimś w innym miejscu",
    },
    uk: {
      thousands: " ",
      loading: "Гра завантажується…",
      loadingFor: "Гра завантажується, очікуємо {names}.",
      bytes: "{n} байтів",
      bytesOf: "{n} з {size} байтів",
      soFar: "{name} (поки що {bytes})",
      "Timed out": "Час очікування вичерпано",
      "The server could not be reached": "Не вдалося зʼєднатися з сервером",
      "The transfer was cut off": "Передавання обірвалося",
      scriptFailed: "Не вдалося завантажити гру: її скрипт {file} недоступний.",
      moduleFailed: "Не вдалося завантажити гру: її модуль {file} недоступний ({reason}).",
      startFailed: "Не вдалося запустити гру: {reason}",
      stopped: "Гра зупинилася: {what}",
      fromDisk: "Цю сторінку відкрито з диска, а браузер не дозволяє такій сторінці читати файли гри. Роздавайте цю теку вебсервером і відкрийте сторінку звідти: scripts/web.sh у сирцях гри роздає її на http://127.0.0.1:8000/, підійде й будь-який статичний вебсервер (наприклад, «python3 -m http.server» у цій теці).",
      ended: "Гру завершено.",
      again: "Почати знову",
      full: "На весь екран",
      leave: "Вийти з повноекранного режиму",
      window: "Вікно {game}",
      language: "Мова гри",
      browserLanguage: "як у браузері",
      bothGames: "Обидві гри",
      left: "Лівий гравець",
      right: "Правий гравець",
      rock: "камінь",
      scissors: "ножиці",
      paper: "папір",
      "manifest.description": "Камінь, ножиці, папір удвох біля одного екрана",
      "duelpad.description": "duelpad: камінь, ножиці, папір удвох за однією клавіатурою або дотиком, у браузері",
      "duelpad.heading": "duelpad: камінь, ножиці, папір на клавіатурі",
      "duelpad.how": "Натисніть [Enter] (або клацніть заголовок «Enter - GAME»), щоб почати гру. Квадрат стає зеленим, потім жовтим, червоним і синім, з проміжком 2,3 секунди. Поки він не став синім, лівий гравець натискає [Z] (камінь), [X] (ножиці) або [C] (папір), правий — [1], [2] або [3] на цифровій клавіатурі. Зараховується лише перша клавіша кожного. На синьому обидва вибори показано й оцінено: {>} виграв лівий гравець, {<} виграв правий, {=} нічия; хто нічого не натиснув, отримує «НЕ ПОХОДИВ». Рахунок зеленим угорі лічить виграні ігри. Після кожної гри результат ще й промовляється. [Escape] завершує гру.",
      "duelpad.note": "На сенсорному екрані кожен гравець має біля себе три кнопки замість своїх клавіш (Z, X, C та 1, 2, 3); дотик до заголовка починає гру.",
      "duelpad.show": "Показати екранні кнопки",
      "duelpad.hidden": "(без сенсорного екрана вони сховані).",
      "duelpick.description": "duelpick: камінь, ножиці, папір удвох однією мишею або дотиком, у браузері",
      "duelpick.heading": "duelpick: камінь, ножиці, папір мишею",
      "duelpick.how": "Клацніть поле {*} на своєму боці смуги внизу, щоб почати гру; тоді той, хто її почав, клацає камінь, папір або ножиці на малюнку, а інший гравець робить те саме. Другий вибір одразу показує обидва вибори, результат і рахунок: {>} виграв лівий гравець, {<} виграв правий, {=} нічия. Рахунок зеленим угорі лічить виграні ігри. Після кожної гри результат ще й промовляється. [Escape] завершує гру.",
      "index.title": "duelpad і duelpick",
      "index.description": "Камінь, ножиці, папір удвох за одним компʼютером: duelpad на клавіатурі, duelpick мишею, обидві дотиком, у браузері",
      "index.heading": "Камінь, ножиці, папір удвох за одним компʼютером",
      "index.pad": ", клавіатурна версія",
      "index.pick": ", версія для миші",
      "index.padHow": "Натисніть [Enter] (або клацніть заголовок), щоб почати гру. Квадрат стає зеленим, потім жовтим, червоним і синім, з проміжком 2,3 секунди. Поки він не став синім, лівий гравець натискає [Z] (камінь), [X] (ножиці) або [C] (папір), правий — [1], [2] або [3] на цифровій клавіатурі (з увімкненим Num Lock чи ні). Зараховується лише перша клавіша кожного. На синьому обидва вибори показано й оцінено; хто нічого не натиснув, отримує «НЕ ПОХОДИВ».",
      "index.pickHow": "Клацніть поле {*} на своєму боці смуги, щоб почати гру; тоді той, хто її почав, обирає камінь, папір або ножиці, а інший робить те саме. Другий вибір одразу показує обидва вибори, результат і рахунок.",
      "index.signs": "Знак між виборами показує результат: {>} виграв лівий гравець, {<} виграв правий, {=} нічия. Рахунок лічить виграні ігри, зеленим угорі, доки гра відкрита. [Escape] завершує будь-яку з ігор.",
      "index.touch": "На телефоні чи планшеті в обидві гри грають дотиком, удвох одночасно: у duelpick кожен дотик — це клацання; у duelpad дотик до заголовка починає гру, а кожен гравець має біля себе три кнопки для вибору. Після першого відвідування ігри можна встановити на головний екран і грати без мережі.",
      "net.create": "Грати з кимось деінде",
      "net.link": "Посилання для іншого гравця:",
      "net.copy": "Копіювати",
      "net.copied": "Посилання скопійовано.",
      "net.selected": "Посилання виділено: скопіюйте його клавішами Ctrl+C.",
      "net.creating": "Створюється кімната на сервері…",
      "net.joining": "Вхід до кімнати…",
      "net.badRoom": "Ця адреса не містить кімнати гри: попросіть іншого гравця надіслати посилання ще раз.",
      "index.netPad": "Грати в duelpad з кимось деінде",
      "index.netPick": "Грати в duelpick з кимось деінде",
    },
  };
  // clang-format on

  var table = tables[language] || {};

  function fill(line, values) {
    return line.replace(/\{(\w+)\}/g, function (whole, name) {
      return values && Object.prototype.hasOwnProperty.call(values, name) ? values[name] : whole;
    });
  }
  // The line `key` in the language, else as the pages say it under Russian, with `values` filled in.
  function text(key, values) {
    var line = Object.prototype.hasOwnProperty.call(table, key) ? table[key] : source[key];
    return fill(line === undefined ? key : line, values);
  }
  function has(key) {
    return Object.prototype.hasOwnProperty.call(table, key);
  }
  // A count, its thousands apart as the language writes them.
  function count(n) {
    return String(n).replace(/\B(?=(\d{3})+$)/g, text('thousands'));
  }

  // Gives `element` the text `line`: [x] a key (kbd), {x} a sign (code), the rest text.
  function put(element, line) {
    var parts = line.split(/(\[[^\]]+\]|\{[^}]+\})/);
    element.replaceChildren();
    parts.forEach(function (part, i) {
      if (i % 2 === 0) {
        if (part) element.appendChild(document.createTextNode(part));
        return;
      }
      var mark = document.createElement(part[0] === '[' ? 'kbd' : 'code');
      mark.textContent = part.slice(1, -1);
      element.appendChild(mark);
    });
  }

  // Every text of the page its language has, and their lang.
  function apply() {
    if (!tables[language]) return;
    var root = document.documentElement;
    root.lang = language;
    if (has(root.dataset.textTitle)) document.title = table[root.dataset.textTitle];
    document.querySelectorAll('[data-text]').forEach(function (element) {
      var key = element.dataset.text;
      if (!has(key)) return;
      if (element.tagName === 'META') {
        element.setAttribute('content', table[key]);
      } else {
        put(element, table[key]);
        element.lang = language;
      }
    });
    document.querySelectorAll('[data-text-label]').forEach(function (element) {
      var keys = element.dataset.textLabel.split(' ');
      if (!keys.every(has)) return;
      var label = keys.length === 1 ? table[keys[0]] : text('choice', { player: table[keys[0]], gesture: table[keys[1]] });
      element.setAttribute('aria-label', label);
      element.lang = language;
    });
  }
  apply();

  return {
    language: language, chosen: duelLanguage.chosen, storageKey: duelLanguage.storageKey, text: text, has: has,
    count: count,
  };
})();
