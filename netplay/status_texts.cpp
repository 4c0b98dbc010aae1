/*
 * Turns a client session's status, its detail string and the share link into one status line in
 * the chosen language. Each language has one Texts row of UTF-8 fragments, and StatusText picks
 * the row by language. A switch on the status then either returns a fixed fragment or builds a
 * line: the waiting text plus the link, the "ended" or "refused" prefix plus a reason looked up by
 * code, or a sentence built from a "<side>:<fault>" detail. Unknown or malformed details never
 * fail; they end in the protocol-error text or a default wording. Rows must follow
 * rules::kLanguages' order, because the language value indexes kTexts directly.
 */
#include "netplay/status_texts.h"

#include <array>
#include <utility>

namespace netplay {
namespace {

// The rows of kTexts fill these fields by position, so any field added, removed or reordered here
// must change in every language row at the same place. Otherwise later texts shift into the wrong
// fields, and fields left out at the end are null.
struct Texts {
  const char* connecting;
  const char* waiting;
  // It goes between the waiting text and the link itself, so it carries its own leading ". " and
  // trailing space.
  const char* link;  // before the link to share
  const char* playing;
  const char* peer_waiting;
  const char* peer_back;
  const char* reconnecting;
  const char* server_gone;
  // A fault: "<player> <what they did>".
  const char* left_player;
  const char* right_player;
  // These four fault texts follow a player text and a space, as Fault builds them.
  const char* late;
  const char* no_reveal;
  const char* false_reveal;
  const char* no_choice;
  // "<ended><reason>", "<refused><reason>".
  const char* ended;
  // These three reasons follow `ended`; EndReason chooses among them.
  const char* peer_gone;
  const char* idle;
  const char* peer_left;
  const char* refused;
  // These reasons follow `refused`; RefusalReason maps the detail's code to one of them.
  const char* room_full;
  const char* no_such_room;
  const char* bad_token;
  const char* flood;
  const char* too_many_rooms;
  const char* server_full;
  const char* wrong_edition;
  const char* other;  // any other reason: the protocol was broken
};

// One row a language, in rules::kLanguages' order.
// clang-format off
const std::array<Texts, rules::kLanguages.size()> kTexts = {{
    {"Подключение к серверу…", "Ждём второго игрока", ". Ссылка: ", "Игра по сети",
     "Соперник отключился, ждём до 30 с", "Соперник вернулся", "Связь потеряна, подключаемся снова…",
     "Сервер недоступен, игра по сети окончена",
     "Левый игрок", "Правый игрок", "не выбрал вовремя", "не раскрыл свой выбор",
     "раскрыл не тот выбор, что запечатал", "не выбрал",
     "Комната закрыта: ", "соперник не вернулся", "5 минут без ходов", "соперник вышел",
     "Отказ: ", "комната занята", "нет такой комнаты", "вернуться на это место нельзя", "слишком много сообщений",
     "слишком много комнат, подождите минуту", "сервер переполнен", "комната другой игры", "ошибка протокола"},
    {"Connecting to the server…", "Waiting for the other player", ". Link: ", "Playing online",
     "The other player dropped, waiting up to 30 s", "The other player is back", "Connection lost, reconnecting…",
     "Server unreachable, the online game is over",
     "The left player", "The right player", "did not choose in time", "did not reveal their choice",
     "revealed a choice other than the sealed one", "did not choose",
     "Room closed: ", "the other player did not return", "5 minutes without a move", "the other player left",
     "Refused: ", "the room is full", "no such room", "this seat cannot be taken back", "too many messages",
     "too many rooms, wait a minute", "the server is full", "the room is for the other game", "protocol error"},
    {"Verbinde mit dem Server…", "Warte auf den zweiten Spieler", ". Link: ", "Online-Spiel",
     "Der Gegner ist weg, warte bis zu 30 s", "Der Gegner ist zurück", "Verbindung verloren, verbinde neu…",
     "Server nicht erreichbar, das Online-Spiel ist vorbei",
     "Der linke Spieler", "Der rechte Spieler", "hat nicht rechtzeitig gewählt", "hat seine Wahl nicht aufgedeckt",
     "hat nicht die versiegelte Wahl aufgedeckt", "hat nicht gewählt",
     "Raum geschlossen: ", "der Gegner kam nicht zurück", "5 Minuten ohne Zug", "der Gegner ist gegangen",
     "Abgelehnt: ", "der Raum ist voll", "diesen Raum gibt es nicht", "der Platz ist nicht mehr frei",
     "zu viele Nachrichten", "zu viele Räume, bitte eine Minute warten", "der Server ist voll",
     "der Raum gehört zum anderen Spiel", "Protokollfehler"},
    {"Connexion au serveur…", "En attente de l’autre joueur", ". Lien : ", "Partie en ligne",
     "L’adversaire s’est déconnecté, attente jusqu’à 30 s", "L’adversaire est de retour",
     "Connexion perdue, reconnexion…", "Serveur injoignable, la partie en ligne est finie",
     "Le joueur de gauche", "Le joueur de droite", "n’a pas choisi à temps", "n’a pas dévoilé son choix",
     "a dévoilé un autre choix que celui scellé", "n’a pas choisi",
     "Salle fermée : ", "l’adversaire n’est pas revenu", "5 minutes sans coup", "l’adversaire est parti",
     "Refusé : ", "la salle est pleine", "cette salle n’existe pas", "impossible de reprendre cette place",
     "trop de messages", "trop de salles, attendez une minute", "le serveur est plein",
     "la salle est celle de l’autre jeu", "erreur de protocole"},
    {"Conectando con el servidor…", "Esperando al otro jugador", ". Enlace: ", "Partida en línea",
     "El rival se desconectó, esperando hasta 30 s", "El rival ha vuelto", "Conexión perdida, reconectando…",
     "Servidor inaccesible, la partida en línea terminó",
     "El jugador de la izquierda", "El jugador de la derecha", "no eligió a tiempo", "no reveló su elección",
     "no reveló la elección sellada", "no eligió",
     "Sala cerrada: ", "el rival no volvió", "5 minutos sin jugadas", "el rival se fue",
     "Rechazado: ", "la sala está llena", "no existe esa sala", "no se puede recuperar el puesto",
     "demasiados mensajes", "demasiadas salas, espera un minuto", "el servidor está lleno",
     "la sala es del otro juego", "error de protocolo"},
    {"Connessione al server…", "In attesa dell’altro giocatore", ". Link: ", "Partita online",
     "L’avversario si è disconnesso, attesa fino a 30 s", "L’avversario è tornato",
     "Connessione persa, riconnessione…", "Server irraggiungibile, la partita online è finita",
     "Il giocatore di sinistra", "Il giocatore di destra", "non ha scelto in tempo", "non ha svelato la sua scelta",
     "non ha svelato la scelta sigillata", "non ha scelto",
     "Stanza chiusa: ", "l’avversario non è tornato", "5 minuti senza mosse", "l’avversario è uscito",
     "Rifiutato: ", "la stanza è piena", "questa stanza non esiste", "impossibile riprendere il posto",
     "troppi messaggi", "troppe stanze, attendi un minuto", "il server è pieno",
     "la stanza è dell’altro gioco", "errore di protocollo"},
    {"Ligação ao servidor…", "À espera do outro jogador", ". Link: ", "Jogo em rede",
     "O adversário desligou-se, à espera até 30 s", "O adversário voltou", "Ligação perdida, a religar…",
     "Servidor inacessível, o jogo em rede acabou",
     "O jogador da esquerda", "O jogador da direita", "não escolheu a tempo", "não revelou a sua escolha",
     "revelou uma escolha diferente da selada", "não escolheu",
     "Sala fechada: ", "o adversário não voltou", "5 minutos sem jogadas", "o adversário saiu",
     "Recusado: ", "a sala está cheia", "essa sala não existe", "não é possível retomar o lugar",
     "mensagens a mais", "salas a mais, espere um minuto", "o servidor está cheio",
     "a sala é do outro jogo", "erro de protocolo"},
    {"Łączenie z serwerem…", "Czekamy na drugiego gracza", ". Link: ", "Gra przez sieć",
     "Przeciwnik się rozłączył, czekamy do 30 s", "Przeciwnik wrócił", "Utracono połączenie, łączę ponownie…",
     "Serwer niedostępny, gra przez sieć skończona",
     "Lewy gracz", "Prawy gracz", "nie wybrał na czas", "nie odsłonił swojego wyboru",
     "odsłonił inny wybór niż zapieczętowany", "nie wybrał",
     "Pokój zamknięty: ", "przeciwnik nie wrócił", "5 minut bez ruchu", "przeciwnik wyszedł",
     "Odmowa: ", "pokój jest pełny", "nie ma takiego pokoju", "nie można wrócić na to miejsce",
     "za dużo wiadomości", "za dużo pokoi, poczekaj minutę", "serwer jest pełny",
     "pokój jest dla drugiej gry", "błąd protokołu"},
    {"Підключення до сервера…", "Чекаємо на другого гравця", ". Посилання: ", "Гра через мережу",
     "Суперник від’єднався, чекаємо до 30 с", "Суперник повернувся", "Зв’язок втрачено, підключаємося знову…",
     "Сервер недоступний, гру через мережу завершено",
     "Лівий гравець", "Правий гравець", "не вибрав вчасно", "не розкрив свій вибір",
     "розкрив не той вибір, що запечатав", "не вибрав",
     "Кімнату закрито: ", "суперник не повернувся", "5 хвилин без ходів", "суперник вийшов",
     "Відмова: ", "кімната зайнята", "такої кімнати немає", "повернутися на це місце не можна",
     "забагато повідомлень", "забагато кімнат, зачекайте хвилину", "сервер переповнений",
     "кімната іншої гри", "помилка протоколу"},
}};
// clang-format on

const char* EndReason(const Texts& t, std::string_view reason) {
  // Codes match only exactly and case-sensitively; any other detail, including an empty one, reads
  // as a protocol error.
  if (reason == "peer-gone") return t.peer_gone;
  if (reason == "idle") return t.idle;
  if (reason == "peer-left") return t.peer_left;
  return t.other;
}

// Returns the text for the refusal code `reason`, or t.other when no code in kReasons matches.
const char* RefusalReason(const Texts& t, std::string_view reason) {
  // The codes are paired with pointers to members rather than with texts, so one table serves
  // every language row; `t.*text` reads the paired field from the chosen row.
  static constexpr std::pair<std::string_view, const char* Texts::*> kReasons[] = {
      {"room-full", &Texts::room_full},         {"no-such-room", &Texts::no_such_room},
      {"bad-token", &Texts::bad_token},         {"flood", &Texts::flood},
      {"too-many-rooms", &Texts::too_many_rooms}, {"server-full", &Texts::server_full},
      {"wrong-edition", &Texts::wrong_edition},
  };
  // A linear scan over seven entries; the first exact match wins.
  for (const auto& [code, text] : kReasons) {
    if (code == reason) return t.*text;
  }
  // An unknown or empty refusal code shows the protocol-error text, so the player still sees the
  // "Refused: " prefix.
  return t.other;
}

// "<side>:<fault>" in words; the detail comes from the session, but a malformed one still reads plainly.
std::string Fault(const Texts& t, std::string_view detail) {
  // Only the first colon splits the detail. For example, "left:late" gives side "left" and fault
  // "late", which reads in English as "The left player did not choose in time".
  size_t colon = detail.find(':');
  std::string_view side = detail.substr(0, colon);
  // With no colon, the whole detail is the side and the fault is empty. For example, "right" reads
  // as "The right player did not choose".
  std::string_view fault = colon == std::string_view::npos ? std::string_view() : detail.substr(colon + 1);
  // Any side other than exactly "left", malformed ones included, names the right player.
  std::string text = side == "left" ? t.left_player : t.right_player;
  text += ' ';
  // Faults are matched exactly; an unknown or empty fault falls through to the plain no_choice
  // text.
  if (fault == "late") text += t.late;
  else if (fault == "no-reveal") text += t.no_reveal;
  else if (fault == "false-reveal") text += t.false_reveal;
  else text += t.no_choice;
  return text;
}

}  // namespace

// Always returns a fresh string. It reads `detail` only for PeerFault, RoomEnded and Refused, and
// `link` only for WaitingForPeer; all other statuses ignore both.
std::string StatusText(rules::Language language, ClientSession::Status status, std::string_view detail,
                       std::string_view link) {
  // A language value outside the table falls back to the rules::kRussian row instead of reading
  // past the array.
  const Texts& t = kTexts[language < kTexts.size() ? language : rules::kRussian];
  using Status = ClientSession::Status;
  // Each case returns. Fixed texts convert from const char* to std::string, and the composed cases
  // build their line by concatenation.
  switch (status) {
    case Status::Connecting: return t.connecting;
    case Status::WaitingForPeer: {
      std::string text = t.waiting;
      // With an empty link the line is just the waiting text, with no dangling ". Link: ".
      if (!link.empty()) {
        text += t.link;
        text += link;
      }
      return text;
    }
    case Status::Playing: return t.playing;
    case Status::PeerWaiting: return t.peer_waiting;
    case Status::PeerBack: return t.peer_back;
    // The fault detail is parsed by Fault, which never fails on malformed input.
    case Status::PeerFault: return Fault(t, detail);
    case Status::Reconnecting: return t.reconnecting;
    // For example, in English with detail "idle" this gives "Room closed: 5 minutes without a
    // move"; an unknown reason gives "Room closed: protocol error".
    case Status::RoomEnded: return std::string(t.ended) + EndReason(t, detail);
    case Status::ServerGone: return t.server_gone;
    // For example, in English with detail "room-full" this gives "Refused: the room is full".
    case Status::Refused: return std::string(t.refused) + RefusalReason(t, detail);
  }
  // Reached only if `status` holds a value that no case names; the line then reads as a protocol
  // error.
  return t.other;
}

}  // namespace netplay
