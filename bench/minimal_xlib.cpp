// The floor the benchmarks set beside the SDL2 programs: the least an Xlib program does to show the same
// window. One 617 × 266 window at (320, 288), _NET_WM_PID set so that the observer finds it, filled with the
// face colour at every exposure; Return fills the square that duelpad turns green, green; Escape or the
// window manager's close ends it. No input method, no extensions, no locale: what every windowed X
// program pays at the least.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "minimal_xlib: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const unsigned long face = 0xF0F0F0, green = 0x008000;  // TrueColor at depth 24
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 320, 288, 617, 266, 0, 0, face);
  // No background for the server to paint at the map: the first frame is the program's own fill.
  XSetWindowBackgroundPixmap(display, window, None);
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XStoreName(display, window, "minimal");
  XSelectInput(display, window, ExposureMask | KeyPressMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);

  bool pressed = false;
  const auto paint = [&] {
    XSetForeground(display, gc, face);
    XFillRectangle(display, window, gc, 0, 0, 617, 266);
    if (pressed) {
      XSetForeground(display, gc, green);
      XFillRectangle(display, window, gc, 250, 50, 100, 100);
    }
    XFlush(display);
  };
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) paint();
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) break;
    if (event.type == KeyPress) {
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      if (key == XK_Escape) break;
      if (key == XK_Return) {
        pressed = true;
        paint();
      }
    }
  }
  XFreeGC(display, gc);
  XCloseDisplay(display);
  return 0;
}
