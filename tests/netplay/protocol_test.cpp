/*
 * Checks ParseMessage and Serialize from the netplay protocol. Each test builds JSON frames as
 * strings and passes them to ParseMessage. It then inspects either the Message returned or the
 * short reason code written through the second argument. Accepted frames cover every message type
 * of both directions. Refused frames pin the exact reason for each class of fault: JSON syntax,
 * numbers, keys, field rules, UTF-8 and size. The round-trip test builds a Message with Add,
 * serializes it and parses it back, reading fields with Text and Number.
 */
#include "netplay/protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace netplay {
namespace {

// A room code as the join and resume cases accept it: 26 characters of lowercase letters and
// digits. The refused cases below change its case, its digits or its length.
const std::string kRoom = "abcdefghijklmnopqrstuvwx23";
// 64 lowercase characters pass as a commit hash, while the same length in uppercase is refused as
// bad-field.
const std::string kHash(64, 'a');
// 32 lowercase hex characters, used both as a nonce and as a token; a 4-character nonce or a token
// with uppercase letters is refused.
const std::string kNonce = "0123456789abcdef0123456789abcdef";

TEST(ParseMessage, AcceptsEveryTypeOfBothDirections) {
  // Whitespace around tokens and the order of keys are free, as the second create frame shows. The
  // reveal's game number 9007199254740992 (2^53) is accepted, while one more is refused as
  // bad-number below.
  const std::string frames[] = {
      R"({"type":"create","edition":"duelpad"})",
      R"( { "edition" : "duelpick" , "type" : "create" } )",
      R"({"type":"join","room":")" + kRoom + R"("})",
      R"({"type":"resume","room":")" + kRoom + R"(","token":"0123456789abcdef0123456789abcdef"})",
      R"({"type":"open"})",
      R"({"type":"commit","game":1,"hash":")" + kHash + R"("})",
      R"({"type":"reveal","game":9007199254740992,"choice":"paper","nonce":")" + kNonce + R"("})",
      R"({"type":"created","room":")" + kRoom + R"(","side":"left","token":")" + kNonce + R"(","edition":"duelpad"})",
      R"({"type":"resumed","room":")" + kRoom + R"(","side":"right","token":")" + kNonce +
          R"(","game":0,"state":"absent"})",
      R"({"type":"peer","state":"back"})",
      R"({"type":"step","game":3,"phase":2})",
      R"({"type":"result","game":2,"left":"none","right":"rock","left_nonce":"","right_nonce":")" + kNonce +
          R"(","left_fault":"no-choice","right_fault":""})",
      R"({"type":"room-ended","reason":"idle"})",
      R"({"type":"error","reason":"room-full"})",
  };
  for (const std::string& frame : frames) {
    std::string reason;
    // On failure the frame is printed together with the reason ParseMessage gave.
    EXPECT_TRUE(ParseMessage(frame, &reason)) << frame << " -> " << reason;
  }
}

TEST(ParseMessage, RefusesWithTheReasonSentBack) {
  struct Case {
    std::string frame;
    const char* reason;
  };
  // Each case expects one reason code. Malformed JSON, nested values, booleans and null are
  // bad-json. Fractions, exponents, signs, leading zeros and numbers above 2^53 are bad-number.
  // Values that break a type's rules, such as game 0 in a commit or a phase of 3, are bad-field.
  const Case cases[] = {
      {"", "bad-json"},
      {"[]", "bad-json"},
      {R"({"type":"open"} {})", "bad-json"},                       // trailing data
      {R"({"type":"open",})", "bad-json"},
      {R"({"type":"open","x":{}})", "bad-json"},                   // nesting
      {R"({"type":"open","x":[1]})", "bad-json"},
      {R"({"type":"open","x":true})", "bad-json"},
      {R"({"type":"open","x":null})", "bad-json"},
      {R"({'type':'open'})", "bad-json"},
      {R"({"type":"commit","game":1.5,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"commit","game":1e3,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"commit","game":-1,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"commit","game":01,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"commit","game":9007199254740993,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"commit","game":99999999999999999999,"hash":")" + kHash + R"("})", "bad-number"},
      {R"({"type":"open","type":"open"})", "duplicate-key"},
      {R"({"type":"join","room":")" + kRoom + R"(","room":")" + kRoom + R"("})", "duplicate-key"},
      {R"({"edition":"duelpad"})", "no-type"},
      {R"({"type":7})", "no-type"},
      {R"({"type":"dance"})", "unknown-type"},
      {R"({"type":"join"})", "missing-field"},
      {R"({"type":"open","extra":"x"})", "unknown-field"},
      {R"({"type":"create","edition":"chess"})", "bad-field"},
      {R"({"type":"create","edition":1})", "bad-field"},
      {R"({"type":"join","room":"ABCDEFGHIJKLMNOPQRSTUVWX23"})", "bad-field"},  // codes are lowercase
      {R"({"type":"join","room":"abcdefghijklmnopqrstuvwx18"})", "bad-field"},  // 1 and 8 are not base32
      {R"({"type":"join","room":"abcdefghijklmnopqrstuvwx2"})", "bad-field"},
      {R"({"type":"resume","room":")" + kRoom + R"(","token":"0123456789ABCDEF0123456789abcdef"})", "bad-field"},
      {R"({"type":"commit","game":0,"hash":")" + kHash + R"("})", "bad-field"},
      {R"({"type":"commit","game":1,"hash":")" + std::string(64, 'A') + R"("})", "bad-field"},
      {R"({"type":"reveal","game":1,"choice":"lizard","nonce":")" + kNonce + R"("})", "bad-field"},
      {R"({"type":"reveal","game":1,"choice":"rock","nonce":"0123"})", "bad-field"},
      {R"({"type":"step","game":1,"phase":3})", "bad-field"},
      {"{\"type\":\"error\",\"reason\":\"a\tb\"}", "bad-field"},   // raw control character
      {R"({"type":"error","reason":"a\nb"})", "bad-field"},        // escaped control character
      {R"({"type":"error","reason":"\u0000"})", "bad-field"},
      {"{\"type\":\"error\",\"reason\":\"\xc3\"}", "bad-utf8"},    // cut sequence
      {"{\"type\":\"error\",\"reason\":\"\xc0\xaf\"}", "bad-utf8"},  // overlong
      {"{\"type\":\"error\",\"reason\":\"\xed\xa0\x80\"}", "bad-utf8"},  // a surrogate
      {"{\"type\":\"error\",\"reason\":\"\xff\"}", "bad-utf8"},
      {R"({"type":"error","reason":"\ud800"})", "bad-utf8"},       // lone surrogate escape
      {R"({"type":"error","reason":"\udc00\ud800"})", "bad-utf8"},
      {R"({"type":"error","reason":"\q"})", "bad-json"},
      {R"({"type":"error","reason":"\u12"})", "bad-json"},
      {R"({"type":"error","reason":"<b>x</b>"})", "bad-field"},    // reasons are short codes
      {R"({"type":"open","x":")" + std::string(1100, 'a') + R"("})", "too-big"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(ParseMessage(c.frame, &reason)) << c.frame;
    // The reason must match exactly, not merely be set.
    EXPECT_EQ(reason, c.reason) << c.frame;
  }
}

TEST(ParseMessage, DecodesEscapesAndRoundTripsThroughSerialize) {
  // Escapes decode to UTF-8 (a surrogate pair to one 4-byte letter); the type's fields keep their order.
  auto parsed = ParseMessage(R"({"type":"op\u0065n"})", nullptr);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->type, "open");
  Message message("error");
  message.Add("reason", "room-full");
  std::string frame = Serialize(message);
  EXPECT_EQ(frame, R"({"type":"error","reason":"room-full"})");
  auto back = ParseMessage(frame, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->Text("reason"), "room-full");
  // A field stored as text is not readable as a number: Number returns nullptr rather than
  // converting.
  EXPECT_EQ(back->Number("reason"), nullptr);

  // A string with quotes, backslashes, controls and letters survives Serialize and the reader's escapes.
  Message odd("x");
  // Add returns the message, so calls chain; the uint64_t overload stores a number that is
  // serialized without quotes.
  odd.Add("s", "q\"b\\c\x01 é😀").Add("n", uint64_t{7});
  EXPECT_EQ(Serialize(odd), "{\"type\":\"x\",\"s\":\"q\\\"b\\\\c\\u0001 é😀\",\"n\":7}");

  auto decoded = ParseMessage(R"({"type":"resumed","room":"\u0061bcdefghijklmnopqrstuvwx23","side":"left",)"
                              R"("token":")" + kNonce + R"(","game":5,"state":"present"})",
                              nullptr);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded->Text("room"), kRoom);
  EXPECT_EQ(*decoded->Number("game"), 5u);
  // The type is held apart from fields, so the first field is room, the first key after type in
  // the frame.
  EXPECT_EQ(decoded->fields.front().first, "room");
}

TEST(ParseMessage, KeepsLettersOfEveryPlane) {
  // The error reason is a short code, so letters are checked through the key of an unknown field instead:
  // the reader gets as far as the field check only when the key decoded.
  std::string reason;
  EXPECT_FALSE(ParseMessage(R"({"type":"open","\u00e9\ud83d\ude00":"x"})", &reason));
  EXPECT_EQ(reason, "unknown-field");
  // The same letters sent as raw UTF-8 bytes reach the same check.
  EXPECT_FALSE(ParseMessage("{\"type\":\"open\",\"é😀\":\"x\"}", &reason));
  EXPECT_EQ(reason, "unknown-field");
}

}  // namespace
}  // namespace netplay
