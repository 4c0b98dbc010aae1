// Renders the README's screenshots with the headless backend: each program is started, a game is
// played through, and the window's client area is saved as a PNG.
//   screenshots OUTPUT_FOLDER ASSETS_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "duelpad/form1.h"
#include "duelpick/form1.h"
#include "forms/headless/headless.h"

namespace {

using namespace forms;

bool Save(const std::string& path) {
  if (!headless::SavePng(headless::Screen(), path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

bool KeyboardEdition(const std::string& folder) {
  headless::Session session("duelpad");
  duelpad::ResetProgramState();
  session.Start(duelpad::Form1);
  // A judged game: left rock against right scissors.
  headless::PressKey(VK_RETURN);
  headless::PressKey('Z');
  headless::PressKey(VK_NUMPAD2);
  headless::Advance(6900);
  return Save(folder + "/duelpad.png");
}

bool MouseEdition(const std::string& folder, const std::string& assets) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(assets);  // where key.bmp is
  headless::Session session("duelpick");
  duelpick::ResetProgramState();
  session.Start(duelpick::Form1);
  std::filesystem::current_path(previous);
  // A judged game opened by the right player: right paper against left rock.
  headless::Click(430, 390);
  headless::Click(300, 150);
  headless::Click(120, 300);
  return Save(folder + "/duelpick.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string assets = std::filesystem::absolute(argv[2]).string();
  return KeyboardEdition(folder) && MouseEdition(folder, assets) ? 0 : 1;
}
