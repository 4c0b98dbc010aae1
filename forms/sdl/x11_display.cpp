#include "forms/sdl/x11_display.h"

// SDL's header brings the X headers in on a build with the X11 driver.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace forms::sdl::x11 {
namespace {

// Written before any connection can break, so that the handler only has to write it out.
char g_lost_message[256];
size_t g_lost_length = 0;

// Xlib calls this once it finds the connection to the server broken; it must not return.
int DisplayLost(Display*) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_lost_message, g_lost_length);
  _exit(1);
}

// The error handler in place before ours: SDL's, which restores the screen's mode and then calls Xlib's
// own (a message and exit(1)).
XErrorHandler g_previous_handler = nullptr;

// While SDL waits for events it wakes itself with a message it sends to one of its windows, over a second
// connection; when that window was destroyed over the first connection in the meantime, the server
// answers BadWindow. Nothing was lost (the wait has ended anyway), so that one error is let pass; every
// other error goes to the handler before ours.
int XError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous_handler != nullptr ? g_previous_handler(display, error) : 0;
}

bool Connection(SDL_Window* window, Display** display, Window* xwindow) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// WM_NAME as COMPOUND_TEXT, which holds Cyrillic and every other character of the caption.
void SetWmName(Display* display, Window xwindow, const std::string& utf8) {
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) != Success) return;
  XSetWMName(display, xwindow, &property);
  XFree(property.value);
}

void SetAtomProperty(Display* display, Window xwindow, const char* name, const char* value) {
  const Atom atom = XInternAtom(display, value, False);
  XChangeProperty(display, xwindow, XInternAtom(display, name, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atom), 1);
}

}  // namespace

bool Active() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

EmptyComposeTable::EmptyComposeTable() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') return;
  // SDL_VIDEODRIVER overrides the backend's list of drivers; SDL tries them in its order.
  const char* drivers = std::getenv("SDL_VIDEODRIVER");
  if (drivers != nullptr && drivers[0] != '\0' && std::strncmp(drivers, "x11", 3) != 0) return;
  if (const char* old = std::getenv("XCOMPOSEFILE")) {
    had_old_ = true;
    old_ = old;
  }
  applied_ = setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
}

EmptyComposeTable::~EmptyComposeTable() {
  if (!applied_) return;
  if (had_old_) {
    setenv("XCOMPOSEFILE", old_.c_str(), 1);
  } else {
    unsetenv("XCOMPOSEFILE");
  }
}

void Start(const std::string& program_name) {
  if (!Active()) return;
  const int length = std::snprintf(g_lost_message, sizeof g_lost_message,
                                   "%s: the connection to the display was lost\n", program_name.c_str());
  g_lost_length = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof g_lost_message - 1);
  XSetIOErrorHandler(DisplayLost);
  g_previous_handler = XSetErrorHandler(XError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

unsigned long XWindowOf(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  return Connection(window, &display, &xwindow) ? xwindow : 0;
}

std::optional<Exposure> ExposureOf(const SDL_Event& event, unsigned long xwindow) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != Expose || xwindow == 0 || x.xexpose.window != xwindow) return std::nullopt;
  Exposure exposure;
  exposure.area = {x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height};
  exposure.more = x.xexpose.count > 0;
  return exposure;
}

void PrepareMainWindow(SDL_Window* window, const std::string& caption_utf8) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!Connection(window, &display, &xwindow)) return;
  SetWmName(display, xwindow, caption_utf8);
  XSetWindowAttributes attributes{};
  attributes.bit_gravity = NorthWestGravity;
  XChangeWindowAttributes(display, xwindow, CWBitGravity, &attributes);
  XFlush(display);
}

void SetCaption(SDL_Window* window, const std::string& caption_utf8) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!Connection(window, &display, &xwindow)) return;
  // A caption that COMPOUND_TEXT cannot hold whole (a status line's dash) is stored with its stand-ins
  // for the characters it lacks, rather than left as SDL's bytes.
  char* list[] = {const_cast<char*>(caption_utf8.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) >= Success) {
    XSetWMName(display, xwindow, &property);
    XFree(property.value);
  }
  XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption_utf8.data()), static_cast<int>(caption_utf8.size()));
  XFlush(display);
}

void PrepareDialog(SDL_Window* box, const std::string& title_utf8, SDL_Window* owner) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!Connection(box, &display, &xwindow)) return;
  SetWmName(display, xwindow, title_utf8);
  // Set before the window is mapped, when a window manager reads them.
  SetAtomProperty(display, xwindow, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtomProperty(display, xwindow, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
  // Moved and closed, nothing else: a message box has neither a minimise nor a maximise button. Window
  // managers read the functions and decorations they offer from the Motif hints.
  enum : unsigned long { kFunctions = 1, kDecorations = 2, kMove = 4, kClose = 32, kBorder = 2, kTitle = 8, kMenu = 16 };
  const unsigned long hints[5] = {kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                  5);
  Display* owner_display = nullptr;
  Window owner_xwindow = 0;
  if (Connection(owner, &owner_display, &owner_xwindow)) XSetTransientForHint(display, xwindow, owner_xwindow);
  XFlush(display);
}

}  // namespace forms::sdl::x11
