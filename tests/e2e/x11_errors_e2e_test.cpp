// The SDL backend's X error handler, in this test's own process on the run script's server: the BadWindow
// that SDL's wake-up message gets when its window was destroyed meanwhile passes (Xlib's handler, which
// SDL's passes errors on to, would end the program), and every other error still reaches the handler that
// was in place before.
// gtest first: the X headers define macros (None, Bool) that its templates would otherwise meet.
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "forms/sdl/x11_display.h"

namespace {

struct SeenError {
  int error;
  int request;
};
std::vector<SeenError> g_seen;

int Record(Display*, XErrorEvent* error) {
  g_seen.push_back({error->error_code, error->request_code});
  return 0;
}

TEST(X11Errors, AWakeUpToADestroyedWindowPassesAndOtherErrorsReachThePreviousHandler) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // In the place of SDL's handler, which the backend's passes every other error to.
  XSetErrorHandler(Record);
  forms::sdl::x11::Start("x11_errors_e2e_test");
  SDL_Window* window = SDL_CreateWindow("x11_errors_e2e_test", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  Display* display = info.info.x11.display;

  // A window destroyed just before the message that was to wake its owner reaches the server.
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = gone;
  wake.xclient.format = 8;
  wake.xclient.message_type = XInternAtom(display, "_SDL_WAKEUP", False);
  XSendEvent(display, gone, False, NoEventMask, &wake);
  XSync(display, False);
  EXPECT_TRUE(g_seen.empty()) << "the wake-up's BadWindow reached the handler before";

  // Anything else on the same window is a fault of the program's, and goes on as before.
  XMapWindow(display, gone);
  XSync(display, False);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].error, BadWindow);
  EXPECT_EQ(g_seen[0].request, X_MapWindow);

  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
