/*
 * Checks StatusText for every language in rules::kLanguages against a list of statuses with their
 * details. Each text must be valid UTF-8 of 6 to 64 letters, contain none of the characters < > &
 * and double quote, and differ from the other texts of its language. A few exact texts pin how a
 * fault names its side and how a share link is appended to the waiting text.
 */
#include "netplay/status_texts.h"

#include <gtest/gtest.h>

#include <set>

namespace netplay {
namespace {

using Status = ClientSession::Status;

// Letters (code points) of a UTF-8 text; -1 when it is not UTF-8.
int Letters(const std::string& text) {
  // One letter is counted per UTF-8 sequence: the loop's increment step adds a letter each time i
  // moves past a whole sequence.
  int letters = 0;
  for (size_t i = 0; i < text.size(); ++letters) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // 11110xxx four, and any other lead, such as a stray continuation byte, gives 0. For é, 0xC3
    // >> 5 is 6, so two bytes.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!length || i + length > text.size()) return -1;
    for (size_t k = 1; k < length; ++k) {
      // Every following byte must be a continuation byte 10xxxxxx, else the text is not UTF-8.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    }
    i += length;
  }
  return letters;
}

TEST(StatusText, EveryLanguageSaysEveryStatusShortlyAndPlainly) {
  struct Case {
    Status status;
    const char* detail;
  };
  // PeerFault details have the form side:fault, and Refused details are reason codes like those
  // carried by error frames.
  const Case cases[] = {
      {Status::Connecting, ""},           {Status::WaitingForPeer, ""},
      {Status::Playing, ""},              {Status::PeerWaiting, ""},
      {Status::PeerBack, ""},             {Status::PeerFault, "left:late"},
      {Status::PeerFault, "right:no-reveal"}, {Status::PeerFault, "right:false-reveal"},
      {Status::Reconnecting, ""},         {Status::RoomEnded, "peer-gone"},
      {Status::RoomEnded, "idle"},        {Status::RoomEnded, "peer-left"},
      {Status::ServerGone, ""},           {Status::Refused, "room-full"},
      {Status::Refused, "no-such-room"},  {Status::Refused, "bad-token"},
      {Status::Refused, "flood"},         {Status::Refused, "too-many-rooms"},
      {Status::Refused, "server-full"},   {Status::Refused, "wrong-edition"},
      {Status::Refused, "bad-json"},
  };
  for (rules::Language language = 0; language < rules::kLanguages.size(); ++language) {
    std::set<std::string> texts;
    for (const Case& c : cases) {
      std::string text = StatusText(language, c.status, c.detail, "");
      SCOPED_TRACE(std::string(rules::kLanguages[language]) + ": " + text);
      int letters = Letters(text);
      // An empty text gives 0 and a text that is not UTF-8 gives -1, so both fail here.
      EXPECT_GT(letters, 5);
      EXPECT_LE(letters, 64);  // a window's caption
      EXPECT_EQ(text.find_first_of("<>&\""), std::string::npos);
      texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(cases)) << rules::kLanguages[language];  // each says something of its own
    // Every language other than Russian must have its own PeerWaiting text rather than the Russian
    // one.
    if (language != rules::kRussian) {
      EXPECT_NE(StatusText(language, Status::PeerWaiting, "", ""), StatusText(rules::kRussian, Status::PeerWaiting, "", ""));
    }
  }
  // Faults name the side; the link to share follows the waiting text.
  EXPECT_EQ(StatusText(1, Status::PeerFault, "right:late", ""), "The right player did not choose in time");
  // In these expectations index 0 answers in Russian and index 1 in English.
  EXPECT_EQ(StatusText(0, Status::PeerFault, "left:false-reveal", ""), "Левый игрок раскрыл не тот выбор, что запечатал");
  EXPECT_EQ(StatusText(1, Status::WaitingForPeer, "x", "http://h/duelpad.html#room=abc"),
            "Waiting for the other player. Link: http://h/duelpad.html#room=abc");
}

}  // namespace
}  // namespace netplay
