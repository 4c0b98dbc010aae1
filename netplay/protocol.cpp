/*
 * Defines the wire protocol: names and parsers for editions, sides and gestures, format checks for
 * codes, tokens, hashes and nonces, and Message's field accessors. ParseMessage reads a frame with
 * a strict flat JSON reader and requires a type. It then looks the type up in kTypes and checks
 * every field against its Format in CheckFields. Serialize writes a Message back as JSON, type
 * first and the fields in the order they were added. The same table describes messages in both
 * directions, and IsClientType reads its from_client flag.
 */
#include "netplay/protocol.h"

#include <algorithm>
#include <array>

namespace netplay {

// Anything other than Duelpad is named duelpick.
std::string_view Name(Edition edition) { return edition == Edition::Duelpad ? "duelpad" : "duelpick"; }
std::string_view Name(Side side) { return side == Side::Left ? "left" : "right"; }
std::string_view Name(Gesture gesture) {
  switch (gesture) {
    case Gesture::Rock: return "rock";
    case Gesture::Scissors: return "scissors";
    case Gesture::Paper: return "paper";
  }
  // Reached only for a value outside the enum.
  return "rock";
}

// Exact, case-sensitive matches only; anything else gives nullopt.
std::optional<Edition> ParseEdition(std::string_view text) {
  if (text == "duelpad") return Edition::Duelpad;
  if (text == "duelpick") return Edition::Duelpick;
  return std::nullopt;
}
std::optional<Side> ParseSide(std::string_view text) {
  if (text == "left") return Side::Left;
  if (text == "right") return Side::Right;
  return std::nullopt;
}
std::optional<Gesture> ParseGesture(std::string_view text) {
  if (text == "rock") return Gesture::Rock;
  if (text == "scissors") return Gesture::Scissors;
  if (text == "paper") return Gesture::Paper;
  return std::nullopt;
}

namespace {

bool LowerHex(std::string_view text, size_t length) {
  // Exactly length characters, digits and lowercase a to f only, so uppercase hex fails.
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool IsRoomCode(std::string_view text) {
  // Exactly kRoomLength characters, each a lowercase letter or a digit from 2 to 7.
  return text.size() == kRoomLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); });
}
bool IsToken(std::string_view text) { return LowerHex(text, kTokenLength); }
bool IsHash(std::string_view text) { return LowerHex(text, kHashLength); }
bool IsNonce(std::string_view text) { return LowerHex(text, kNonceLength); }

const std::string* Message::Text(std::string_view key) const {
  // The first field named key; null when it is absent or holds a number.
  for (const auto& [name, value] : fields) {
    if (name == key) return std::get_if<std::string>(&value);
  }
  return nullptr;
}

const uint64_t* Message::Number(std::string_view key) const {
  // The first field named key; null when it is absent or holds text.
  for (const auto& [name, value] : fields) {
    if (name == key) return std::get_if<uint64_t>(&value);
  }
  return nullptr;
}

Message& Message::Add(std::string key, std::string_view text) {
  // Appends even when key already exists; only parsing rejects duplicate keys.
  fields.emplace_back(std::move(key), std::string(text));
  return *this;
}

Message& Message::Add(std::string key, uint64_t number) {
  fields.emplace_back(std::move(key), number);
  return *this;
}

namespace {

// ---- The fields each type takes --------------------------------------------------------------------

enum class Format {
  Edition,   // duelpad | duelpick
  Room,      // IsRoomCode
  Token,     // IsToken
  Hash,      // IsHash
  Nonce,     // IsNonce
  // Empty, or as IsNonce.
  NonceOrEmpty,
  Choice,    // rock | scissors | paper
  // none, or a choice.
  ChoiceOrNone,
  Side,      // left | right
  Left,      // left
  Right,     // right
  Fault,     // empty | no-choice | late | no-reveal | false-reveal
  PeerState,     // present | waiting | back
  ResumeState,   // present | waiting | absent
  EndReason,     // peer-gone | idle | peer-left
  Reason,        // a short code: 1 to 32 of a-z, 0-9, '-'
  Game,          // integer >= 1
  GameOrZero,    // integer >= 0
  Phase,         // 1 | 2
};

struct Field {
  std::string_view name;
  Format format;
};

struct TypeRule {
  std::string_view type;
  // Marks the types a client may send.
  bool from_client;
  std::array<Field, 7> fields;  // unused slots have an empty name
};

// One entry per message type. ParseMessage rejects types not listed, fields not listed, and listed
// fields that are missing.
constexpr TypeRule kTypes[] = {
    {"create", true, {{{"edition", Format::Edition}}}},
    {"join", true, {{{"room", Format::Room}}}},
    {"resume", true, {{{"room", Format::Room}, {"token", Format::Token}}}},
    {"open", true, {}},
    {"commit", true, {{{"game", Format::Game}, {"hash", Format::Hash}}}},
    {"reveal", true, {{{"game", Format::Game}, {"choice", Format::Choice}, {"nonce", Format::Nonce}}}},
    {"created", false,
     {{{"room", Format::Room}, {"side", Format::Left}, {"token", Format::Token}, {"edition", Format::Edition}}}},
    {"joined", false,
     {{{"room", Format::Room}, {"side", Format::Right}, {"token", Format::Token}, {"edition", Format::Edition}}}},
    {"resumed", false,
     {{{"room", Format::Room},
       {"side", Format::Side},
       {"token", Format::Token},
       {"game", Format::GameOrZero},
       {"state", Format::ResumeState}}}},
    {"peer", false, {{{"state", Format::PeerState}}}},
    {"opened", false, {{{"game", Format::Game}, {"starter", Format::Side}}}},
    {"step", false, {{{"game", Format::Game}, {"phase", Format::Phase}}}},
    {"committed", false, {{{"game", Format::Game}, {"side", Format::Side}, {"hash", Format::Hash}}}},
    {"reveal-now", false, {{{"game", Format::Game}}}},
    {"result", false,
     {{{"game", Format::Game},
       {"left", Format::ChoiceOrNone},
       {"right", Format::ChoiceOrNone},
       {"left_nonce", Format::NonceOrEmpty},
       {"right_nonce", Format::NonceOrEmpty},
       {"left_fault", Format::Fault},
       {"right_fault", Format::Fault}}}},
    {"room-ended", false, {{{"reason", Format::EndReason}}}},
    {"error", false, {{{"reason", Format::Reason}}}},
};

bool OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), text) != words.end();
}

bool Valid(Format format, const Message::Value& value) {
  // Numbers match only the three number formats and text matches only the others, so a game sent
  // as a string, or a hash sent as a number, is bad-field.
  if (const uint64_t* number = std::get_if<uint64_t>(&value)) {
    switch (format) {
      case Format::Game: return *number >= 1;
      case Format::GameOrZero: return true;
      case Format::Phase: return *number == 1 || *number == 2;
      default: return false;
    }
  }
  const std::string& text = std::get<std::string>(value);
  switch (format) {
    case Format::Edition: return ParseEdition(text).has_value();
    case Format::Room: return IsRoomCode(text);
    case Format::Token: return IsToken(text);
    case Format::Hash: return IsHash(text);
    case Format::Nonce: return IsNonce(text);
    case Format::NonceOrEmpty: return text.empty() || IsNonce(text);
    case Format::Choice: return ParseGesture(text).has_value();
    case Format::ChoiceOrNone: return text == "none" || ParseGesture(text).has_value();
    case Format::Side: return ParseSide(text).has_value();
    case Format::Left: return text == "left";
    case Format::Right: return text == "right";
    case Format::Fault: return OneOf(text, {"", "no-choice", "late", "no-reveal", "false-reveal"});
    case Format::PeerState: return OneOf(text, {"present", "waiting", "back"});
    case Format::ResumeState: return OneOf(text, {"present", "waiting", "absent"});
    case Format::EndReason: return OneOf(text, {"peer-gone", "idle", "peer-left"});
    case Format::Reason:
      // Example: "no-such-room" passes, while "Late" fails on its capital letter.
      return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
      });
    case Format::Game:
    case Format::GameOrZero:
    case Format::Phase: return false;
  }
  return false;
}

const TypeRule* RuleOf(std::string_view type) {
  for (const TypeRule& rule : kTypes) {
    if (rule.type == type) return &rule;
  }
  return nullptr;
}

// Checks the fields of a message of a known type; the reason on failure.
const char* CheckFields(const TypeRule& rule, const Message& message) {
  // Each field must be named in the rule and valid for it; the first failing field decides the
  // reason.
  for (const auto& entry : message.fields) {
    const std::string& name = entry.first;
    auto field = std::find_if(rule.fields.begin(), rule.fields.end(),
                              [&](const Field& f) { return !f.name.empty() && f.name == name; });
    if (field == rule.fields.end()) return "unknown-field";
    if (!Valid(field->format, entry.second)) return "bad-field";
  }
  // Then every named slot must be present; empty slots are skipped.
  for (const Field& field : rule.fields) {
    if (field.name.empty()) continue;
    bool present = std::any_of(message.fields.begin(), message.fields.end(),
                               [&](const auto& entry) { return entry.first == field.name; });
    if (!present) return "missing-field";
  }
  return nullptr;
}

// ---- The flat JSON reader ------------------------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Keeps only the first failure code.
  const char* error = nullptr;

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Eat(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }
  char Peek() {
    SkipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  bool Fail(const char* reason) {
    // Always returns false, so callers can return it directly.
    if (!error) error = reason;
    return false;
  }

  // A string, its escapes decoded; its text must be UTF-8 without control characters.
  bool String(std::string* out) {
    if (!Eat('"')) return Fail("bad-json");
    out->clear();
    while (true) {
      if (at_ >= text_.size()) return Fail("bad-json");
      unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      // Raw control characters and DEL inside a string are bad-field, not bad-json.
      if (c < 0x20 || c == 0x7f) return Fail("bad-field");
      if (c == '\\') {
        if (at_ >= text_.size()) return Fail("bad-json");
        char e = text_[at_++];
        uint32_t code = 0;
        switch (e) {
          case '"': code = '"'; break;
          case '\\': code = '\\'; break;
          case '/': code = '/'; break;
          case 'b': code = '\b'; break;
          case 'f': code = '\f'; break;
          case 'n': code = '\n'; break;
          case 'r': code = '\r'; break;
          case 't': code = '\t'; break;
          case 'u': {
            if (!Hex4(&code)) return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
              uint32_t low = 0;
              if (at_ + 2 > text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') return Fail("bad-utf8");
              at_ += 2;
              if (!Hex4(&low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return Fail("bad-utf8");
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
              return Fail("bad-utf8");
            }
            break;
          }
          default: return Fail("bad-json");
        }
        // Escaped control, DEL and C1 characters are refused just like raw ones.
        if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xA0)) return Fail("bad-field");
        AppendUtf8(out, code);
        continue;
      }
      if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        continue;
      }
      // A multi-byte sequence, checked as UTF-8 demands: no overlong forms, no surrogates, at most U+10FFFF.
      int extra = 0;
      uint32_t code = 0;
      // Lead bytes 0x80 to 0xC1 and above 0xF4 fail; 0xC0 and 0xC1 could only start overlong
      // forms.
      if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        code = c & 0x1F;
      } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        code = c & 0x0F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        code = c & 0x07;
      } else {
        return Fail("bad-utf8");
      }
      // Every continuation byte must lie inside the frame.
      if (at_ + extra > text_.size()) return Fail("bad-utf8");
      for (int i = 0; i < extra; ++i) {
        unsigned char next = static_cast<unsigned char>(text_[at_ + i]);
        if ((next & 0xC0) != 0x80) return Fail("bad-utf8");
        code = (code << 6) | (next & 0x3F);
      }
      // Three- and four-byte forms must decode past the range of the shorter forms, and no code
      // point may exceed U+10FFFF or be a surrogate.
      if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
          (code >= 0xD800 && code <= 0xDFFF)) {
        return Fail("bad-utf8");
      }
      // Only two-byte forms can decode below 0xA0, that is, 0x80 to 0x9F.
      if (code < 0xA0) return Fail("bad-field");  // C1 controls
      // The checked bytes are copied unchanged, lead byte included.
      out->append(text_.substr(at_ - 1, extra + 1));
      at_ += extra;
    }
  }

  // A non-negative integer without sign, fraction, exponent or leading zero, at most kMaxInteger.
  bool Number(uint64_t* out) {
    SkipSpace();
    size_t start = at_;
    uint64_t value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + static_cast<uint64_t>(text_[at_] - '0');
      ++at_;
      // Fails at the 17th digit, so value stays below 10^17 and the multiplication cannot
      // overflow.
      if (at_ - start > 16) return Fail("bad-number");  // beyond 2^53's 16 digits
    }
    size_t digits = at_ - start;
    if (digits == 0) return Fail("bad-json");
    // A lone 0 is allowed.
    if (digits > 1 && text_[start] == '0') return Fail("bad-number");
    // So 1.5 and 1e3 give bad-number instead of a later bad-json.
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
      return Fail("bad-number");
    }
    // The kMaxInteger bound is applied after the digit cap.
    if (value > kMaxInteger) return Fail("bad-number");
    *out = value;
    return true;
  }

 private:
  bool Hex4(uint32_t* out) {
    // Accepts both upper- and lowercase hex digits.
    if (at_ + 4 > text_.size()) return Fail("bad-json");
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[at_++];
      uint32_t digit;
      if (h >= '0' && h <= '9') digit = static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') digit = static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') digit = static_cast<uint32_t>(h - 'A' + 10);
      else return Fail("bad-json");
      value = value * 16 + digit;
    }
    *out = value;
    return true;
  }

  // Example: 0xE9 becomes the bytes 0xC3 0xA9.
  static void AppendUtf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

bool IsClientType(std::string_view type) {
  const TypeRule* rule = RuleOf(type);
  return rule && rule->from_client;
}

std::optional<Message> ParseMessage(std::string_view frame, std::string* reason) {
  // reason may be null; otherwise it receives the first failure code.
  auto fail = [&](const char* why) -> std::optional<Message> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (frame.size() > kMaxMessageBytes) return fail("too-big");
  Reader reader(frame);
  Message message;
  bool has_type = false;
  if (!reader.Eat('{')) return fail("bad-json");
  // An empty object parses but then fails with no-type.
  if (!reader.Eat('}')) {
    do {
      std::string key;
      if (!reader.String(&key)) return fail(reader.error);
      if (!reader.Eat(':')) return fail("bad-json");
      // type is kept outside fields, so has_type tracks whether it repeats.
      bool duplicate = (key == "type" && has_type) ||
                       std::any_of(message.fields.begin(), message.fields.end(),
                                   [&](const auto& entry) { return entry.first == key; });
      if (duplicate) return fail("duplicate-key");
      // The first character of the value selects string, number or failure.
      char next = reader.Peek();
      if (next == '"') {
        std::string text;
        if (!reader.String(&text)) return fail(reader.error);
        if (key == "type") {
          message.type = std::move(text);
          has_type = true;
        } else {
          message.fields.emplace_back(std::move(key), std::move(text));
        }
      } else if (next >= '0' && next <= '9') {
        uint64_t number = 0;
        if (!reader.Number(&number)) return fail(reader.error);
        // A numeric type counts as no type.
        if (key == "type") return fail("no-type");
        message.fields.emplace_back(std::move(key), number);
      } else if (next == '-') {
        return fail("bad-number");
      } else {
        // Nesting, booleans, null and anything else.
        return fail("bad-json");
      }
    } while (reader.Eat(','));
    if (!reader.Eat('}')) return fail("bad-json");
  }
  // Only whitespace may follow the object.
  if (!reader.AtEnd()) return fail("bad-json");
  if (!has_type) return fail("no-type");
  const TypeRule* rule = RuleOf(message.type);
  if (!rule) return fail("unknown-type");
  if (const char* why = CheckFields(*rule, message)) return fail(why);
  return message;
}

namespace {

void AppendString(std::string* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(ch);
    } else if (c < 0x20 || c == 0x7f) {
      out->append("\\u00");
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(ch);
    }
  }
  out->push_back('"');
}

}  // namespace

std::string Serialize(const Message& message) {
  // type always comes first, then the fields in the order Add put them.
  std::string out = "{\"type\":";
  AppendString(&out, message.type);
  for (const auto& [key, value] : message.fields) {
    out.push_back(',');
    AppendString(&out, key);
    out.push_back(':');
    if (const uint64_t* number = std::get_if<uint64_t>(&value)) {
      out += std::to_string(*number);
    } else {
      AppendString(&out, std::get<std::string>(value));
    }
  }
  out.push_back('}');
  return out;
}

}  // namespace netplay
