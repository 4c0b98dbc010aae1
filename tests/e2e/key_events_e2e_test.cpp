// The keys SDL reports when its X11 driver starts with the compose table emptied (as the SDL backend starts
// it) against the keys it reports with the locale's own table (C.UTF-8, the large table a desktop's UTF-8
// locale reads): every key of the keyboard pressed and released twice over, under layouts with and
// without dead keys, a second group switched to and a layout without Latin letters, Num Lock and Caps Lock
// toggled by the sweep itself. Each key event (scancode, key symbol, modifiers, repeat) and the virtual
// key the backend makes of it must be the same, in the same order. On the bare server (the run script's
// first pass).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e_support.h"

namespace {

// The probe's output under the run script's server, the layout set first with setxkbmap.
struct Layout {
  const char* setxkbmap;  // the arguments of setxkbmap
  int group;              // the group locked for the sweep
};

std::string Sweep(const Layout& layout, const char* compose) {
  if (std::system((std::string("setxkbmap ") + layout.setxkbmap).c_str()) != 0) return "setxkbmap failed";
  // XCOMPOSEFILE unset: the locale's table is the one read where the probe leaves it.
  const std::string command = std::string("env -u XCOMPOSEFILE -u LC_ALL LANG=C.UTF-8 ") + PROBE_PROGRAM + " " +
                              compose + " " + std::to_string(layout.group);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "no probe";
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0) out += "\nprobe ended with status " + std::to_string(status);
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class KeyEvents : public ::testing::TestWithParam<Layout> {
 protected:
  // The probe gives its window the focus itself, as on a bare server.
  void SetUp() override {
    if (e2e::WindowManagerPass()) GTEST_SKIP() << "runs in the pass without a window manager";
  }
  void TearDown() override {
    if (e2e::WindowManagerPass()) return;
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
  }
};

TEST_P(KeyEvents, AreTheSameWithTheComposeTableEmptied) {
  const std::string with_table = Sweep(GetParam(), "locale");
  const std::string emptied = Sweep(GetParam(), "emptied");
  // Both sweeps saw the keyboard: the letters, digits, keypad and Enter keys at least, pressed and
  // released, twice.
  EXPECT_GE(Count(with_table, "down "), 2u * 60u) << with_table;
  EXPECT_EQ(Count(with_table, "down "), Count(with_table, "up ")) << with_table;
  EXPECT_EQ(emptied, with_table);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyEvents,
                         ::testing::Values(Layout{"-layout us", 0}, Layout{"-layout ru", 0},
                                           // The Russian layout as the second group, switched to.
                                           Layout{"-layout us,ru", 1},
                                           // Dead keys: circumflex, acute and grave on German and US
                                           // international keyboards, AltGr's dead keys on French.
                                           Layout{"-layout de", 0}, Layout{"-layout us -variant intl", 0},
                                           Layout{"-layout fr", 0}));

}  // namespace
