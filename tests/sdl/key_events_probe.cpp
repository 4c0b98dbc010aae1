// A probe for the end-to-end test of the key events SDL hands the backend (tests/e2e/key_events_e2e_test):
// starts SDL's X11 driver as the backend does, with the compose table emptied while SDL starts
// ("emptied") or left as the locale has it ("locale"), shows a window, gives it the focus and presses and
// releases every key of the keyboard through XTEST, twice over (so that each lock key is left as it was
// found), and prints each key event SDL reports, with the virtual key the backend makes of it, one a line.
//
//   key_events_probe emptied|locale [GROUP]      (GROUP: the keyboard group locked first, 0 by default)
//
// Exit code 0 once every key was sent; 1 with a reason on standard error otherwise.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "forms/sdl/sdl_keys.h"
#include "forms/sdl/x11_display.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "key_events_probe: %s (%s)\n", what, SDL_GetError());
  return 1;
}

void PrintKeyEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) continue;
    const SDL_Keysym& k = e.key.keysym;
    const auto vk = forms::sdl::VirtualKey(k.scancode, k.sym, k.mod);
    std::printf("%s scancode=%d sym=0x%x mod=0x%x repeat=%d vk=%d\n", e.type == SDL_KEYDOWN ? "down" : "up",
                static_cast<int>(k.scancode), static_cast<unsigned>(k.sym), static_cast<unsigned>(k.mod),
                e.key.repeat, vk ? static_cast<int>(*vk) : -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (std::strcmp(argv[1], "emptied") != 0 && std::strcmp(argv[1], "locale") != 0)) {
    std::fprintf(stderr, "usage: key_events_probe emptied|locale [GROUP]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (std::strcmp(argv[1], "emptied") == 0) {
    const forms::sdl::x11::EmptyComposeTable empty_compose_table;
    if (!empty_compose_table.Applied()) return Fail("the compose table was not emptied");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no video");
  } else if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return Fail("no video");
  }
  SDL_StopTextInput();
  SDL_Window* window = SDL_CreateWindow("keys", 0, 0, 200, 100, SDL_WINDOW_SHOWN);
  if (window == nullptr) return Fail("no window");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return Fail("not on X11");
  Display* sdl_display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  Display* input = XOpenDisplay(nullptr);
  if (input == nullptr) return Fail("no second connection");
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(input, &event_base, &error_base, &major, &minor)) return Fail("no XTEST");
  const unsigned group = argc == 3 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  XkbLockGroup(input, XkbUseCoreKbd, group);

  // The window is mapped once the server says it is viewable; then it takes the focus.
  for (int i = 0; i < 500; ++i) {
    SDL_PumpEvents();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(input, xwindow, &attributes) && attributes.map_state == IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XSetInputFocus(input, xwindow, RevertToPointerRoot, CurrentTime);
  XSync(input, False);
  XSync(sdl_display, False);
  XkbStateRec state;
  if (XkbGetState(input, XkbUseCoreKbd, &state) != Success || state.locked_group != group) {
    return Fail("the group was not locked");
  }
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  int min_keycode = 0, max_keycode = 0;
  XDisplayKeycodes(input, &min_keycode, &max_keycode);
  for (int pass = 0; pass < 2; ++pass) {
    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
      std::printf("key %d\n", keycode);
      XTestFakeKeyEvent(input, static_cast<unsigned>(keycode), True, CurrentTime);
      XTestFakeKeyEvent(input, static_cast<unsigned>(keycode), False, CurrentTime);
      // Once the server has answered the second connection it has sent both events; SDL's own connection
      // then reads them before SDL looks at its queue.
      XSync(input, False);
      XSync(sdl_display, False);
      SDL_PumpEvents();
      PrintKeyEvents();
    }
  }
  std::fflush(stdout);
  XkbLockGroup(input, XkbUseCoreKbd, 0);
  XCloseDisplay(input);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
