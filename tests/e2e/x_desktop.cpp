/*
 * Drives and inspects an X server for the end-to-end tests through one Xlib connection.
 * Desktop::Open connects, checks for XTEST and XKEYBOARD, and installs a handler that counts
 * protocol errors, so a request on a window that has gone away counts an error instead of ending
 * the process. Queries walk the window tree and read properties and attributes, then call
 * TakeErrorCount to sync and drop the errors they caused. Input is faked through XTEST, and each
 * call syncs so the server has it before returning. Capture copies the screen under a window's
 * client area into a Picture, whose methods count, bound and compare colours inside clipped boxes;
 * PollUntil repeats a check until it holds or time runs out.
 */
#include "x_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <thread>

namespace e2e {
namespace {

// Xlib reports protocol errors through a process-wide handler; the default one ends the process. A
// window can vanish between finding it and reading it (the program ended), which the callers see as a
// missing answer instead.
int g_error_count = 0;

// Only counts; TakeErrorCount reads the count and resets it. The count is shared by every Desktop
// in the process.
int CountError(Display*, XErrorEvent*) {
  ++g_error_count;
  return 0;
}

// A pixel value's channel under `mask`, scaled to 0..255.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask would divide by zero below, so it reads as 0. Example, a 5-bit red mask 0xF800:
  // shift 11, max 31, so a channel of 31 gives 255 and a channel of 16 gives 16*255/31 = 131.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

// The inverse of Channel, rounded to nearest. With max 31, 255 gives (7905+127)/255 = 31 and 128
// gives (3968+127)/255 = 16, each then shifted back into place under the mask.
unsigned long ChannelValue(uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return ((value * max + 127) / 255) << shift;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Rgb colour) {
  return out << "RGB(" << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << ")";
}

// Right and bottom are exclusive, so the last pixel is printed: Box{0,0,10,5} prints "x 0..9, y
// 0..4".
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "x " << box.left << ".." << box.right - 1 << ", y " << box.top << ".." << box.bottom - 1;
}

std::ostream& operator<<(std::ostream& out, Point point) {
  return out << "(" << point.x << "," << point.y << ")";
}

// Keeps right at or after left and bottom at or after top, so Width and Height are never negative.
// With width_ 100, left -5 and right 120 become 0..100; a box starting at 150 becomes empty at
// 100..100.
Box Picture::Clip(Box box) const {
  box.left = std::clamp(box.left, 0, width_);
  box.right = std::clamp(box.right, box.left, width_);
  box.top = std::clamp(box.top, 0, height_);
  box.bottom = std::clamp(box.bottom, box.top, height_);
  return box;
}

// The comparison adds 1 for each pixel of `colour` and 0 for any other.
int Picture::Count(Box box, Rgb colour) const {
  box = Clip(box);
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) count += At(x, y) == colour;
  }
  return count;
}

// Returns the smallest box, with exclusive right and bottom edges, holding every pixel of `colour`
// inside the clipped box, or nullopt when there is none.
std::optional<Box> Picture::Extent(Box box, Rgb colour) const {
  box = Clip(box);
  std::optional<Box> extent;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (At(x, y) != colour) continue;
      if (!extent) {
        extent = Box{x, y, x + 1, y + 1};
      } else {
        extent->left = std::min(extent->left, x);
        extent->right = std::max(extent->right, x + 1);
        extent->top = std::min(extent->top, y);
        extent->bottom = std::max(extent->bottom, y + 1);
      }
    }
  }
  return extent;
}

// The second box has a's size with its corner at b_corner. If either box sticks out of the
// picture, Clip changes it and the result is false; the two boxes may overlap.
bool Picture::SameArea(Box a, Point b_corner) const {
  const Box b{b_corner.x, b_corner.y, b_corner.x + a.Width(), b_corner.y + a.Height()};
  if (Clip(a) != a || Clip(b) != b) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (At(a.left + x, a.top + y) != At(b.left + x, b.top + y)) return false;
    }
  }
  return true;
}

// Row by row, Width*Height entries of the clipped box, true where the pixel is `colour`.
std::vector<bool> Picture::Mask(Box box, Rgb colour) const {
  box = Clip(box);
  std::vector<bool> mask;
  mask.reserve(size_t(box.Width()) * size_t(box.Height()));
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) mask.push_back(At(x, y) == colour);
  }
  return mask;
}

// Binary PPM: the P6 header, then three bytes per pixel in the order of pixels_. Success is judged
// by fclose, which flushes the file.
bool Picture::SavePpm(const std::string& path) const {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width_, height_);
  for (const Rgb& pixel : pixels_) {
    const uint8_t bytes[3] = {pixel.r, pixel.g, pixel.b};
    std::fwrite(bytes, 1, 3, file);
  }
  return std::fclose(file) == 0;
}

// The check runs before the deadline test, so it runs at least once even with a zero timeout, and
// once more after the last sleep before the result is false.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
}

// `error` must not be null when the connection or an extension is missing. The display is closed
// on each failure after it was opened.
std::unique_ptr<Desktop> Desktop::Open(std::string* error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *error = "cannot connect to the X server on DISPLAY (is it set?)";
    return nullptr;
  }
  // Installed before the extension queries. The handler is process-wide and replaces whatever was
  // there before.
  XSetErrorHandler(CountError);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    *error = "the X server lacks the XTEST extension";
    return nullptr;
  }
  int opcode = 0;
  // XkbQueryExtension takes the library's own version in and gives back the server's.
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    *error = "the X server lacks the XKEYBOARD extension";
    return nullptr;
  }
  return std::unique_ptr<Desktop>(new Desktop(display));
}

Desktop::~Desktop() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void Desktop::Sync() {
  XSync(display_, False);
}

// Syncs first so that errors from requests still queued have arrived before the count is read.
int Desktop::TakeErrorCount() {
  Sync();
  const int count = g_error_count;
  g_error_count = 0;
  return count;
}

bool Desktop::WindowManagerRunning() {
  // A manager that follows the EWMH sets _NET_SUPPORTING_WM_CHECK on the root to a window of its own.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), name, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  // Accepts just one 32-bit item of type WINDOW; anything else counts as no manager.
  const Window wm_window =
      type == XA_WINDOW && count == 1 && format == 32 ? *reinterpret_cast<Window*>(data) : None;
  XFree(data);
  if (wm_window == None) return false;
  // A manager that ended may leave the property behind; its window is gone then.
  XWindowAttributes attributes;
  // A stale window id gives BadWindow here. TakeErrorCount drops it so it does not show up in a
  // caller's later count.
  const bool exists = XGetWindowAttributes(display_, wm_window, &attributes) != 0;
  TakeErrorCount();
  return exists;
}

namespace {

// Every window below `top`, depth first.
std::vector<Window> AllWindowsBelow(Display* display, Window top) {
  // The top window itself is not in the result. A window whose XQueryTree fails, because it is
  // gone, contributes no children, but it is already in the list from its parent.
  std::vector<Window> all;
  std::vector<Window> pending{top};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) continue;
    pending.insert(pending.end(), children, children + count);
    all.insert(all.end(), children, children + count);
    if (children != nullptr) XFree(children);
  }
  return all;
}

}  // namespace

bool Desktop::WindowManagerManages(std::chrono::milliseconds timeout) {
  // openbox announces itself before it is ready for new windows, and a window mapped in between is
  // never framed nor mapped. So each probe gets a short time, and a new one follows until one is framed.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const Window root_window = DefaultRootWindow(display_);
  while (std::chrono::steady_clock::now() < deadline) {
    // A fresh 20x20 probe on each round. It counts as framed once the manager has reparented it
    // off the root and it is viewable.
    const Window probe = XCreateSimpleWindow(display_, root_window, 0, 0, 20, 20, 0, 0, 0);
    XMapWindow(display_, probe);
    Sync();
    const bool framed = PollUntil(
        [&] {
          Window root = None, parent = None;
          Window* children = nullptr;
          unsigned int count = 0;
          if (XQueryTree(display_, probe, &root, &parent, &children, &count) == 0) return false;
          if (children != nullptr) XFree(children);
          XWindowAttributes attributes;
          return parent != root && XGetWindowAttributes(display_, probe, &attributes) != 0 &&
                 attributes.map_state == IsViewable;
        },
        std::chrono::seconds(1));
    // The probe is destroyed whether or not it was framed. The errors from probes a manager took
    // over or destroyed are dropped.
    XDestroyWindow(display_, probe);
    TakeErrorCount();
    if (framed) return true;
  }
  return false;
}

std::vector<Window> Desktop::ViewableWindowsOf(pid_t pid) {
  std::vector<Window> found;
  for (const Window window : AllWindowsBelow(display_, DefaultRootWindow(display_))) {
    const auto owner = CardinalProperty(window, "_NET_WM_PID");
    // Only a _NET_WM_PID of exactly one value equal to `pid` matches; frames without the property
    // are skipped.
    if (!owner || owner->size() != 1 || (*owner)[0] != pid) continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable) {
      found.push_back(window);
    }
  }
  TakeErrorCount();  // windows that vanished during the walk are simply not found
  return found;
}

std::string Desktop::DescribeWindowsOf(pid_t pid) {
  std::string text;
  for (const Window window : AllWindowsBelow(display_, DefaultRootWindow(display_))) {
    const auto owner = CardinalProperty(window, "_NET_WM_PID");
    if (!owner || owner->size() != 1 || (*owner)[0] != pid) continue;
    XWindowAttributes attributes;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, window, &root, &parent, &children, &count);
    if (children != nullptr) XFree(children);
    char line[160];
    if (XGetWindowAttributes(display_, window, &attributes) != 0) {
      // Indexed by map_state: IsUnmapped 0, IsUnviewable 1, IsViewable 2. The clamp keeps any
      // other value inside the table.
      static const char* const kStates[] = {"unmapped", "unviewable", "viewable"};
      std::snprintf(line, sizeof line, "window 0x%lx: %s, %dx%d at (%d,%d), parent 0x%lx%s\n", window,
                    kStates[std::clamp(attributes.map_state, 0, 2)], attributes.width, attributes.height,
                    attributes.x, attributes.y, parent, parent == root ? " (the root)" : "");
    } else {
      std::snprintf(line, sizeof line, "window 0x%lx: gone\n", window);
    }
    text += line;
  }
  TakeErrorCount();
  if (text.empty()) text = "no window with _NET_WM_PID " + std::to_string(pid) + "\n";
  // Called after TakeErrorCount, since it drops its own errors.
  if (WindowManagerRunning()) text += "a window manager runs\n";
  return text;
}

// The length is in 32-bit units, so up to 1<<16 of them, 262144 bytes, are read. Any type is
// accepted, but only 8-bit data gives a string; a missing property reads as type None, which gives
// nullopt.
std::optional<std::string> Desktop::TextProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display_, name, False);
  const int status = XGetWindowProperty(display_, window, atom, 0, 1 << 16, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data);
  if (status != Success || type == None || data == nullptr) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  std::optional<std::string> text;
  if (format == 8) text = std::string(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return text;
}

// Up to 1024 items, and only of type CARDINAL with format 32; anything else, including a missing
// property, is nullopt.
std::optional<std::vector<long>> Desktop::CardinalProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display_, name, False);
  const int status = XGetWindowProperty(display_, window, atom, 0, 1024, False, XA_CARDINAL, &type, &format,
                                        &count, &after, &data);
  if (status != Success || type != XA_CARDINAL || format != 32 || data == nullptr) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  // Xlib hands 32-bit items over as longs.
  const long* items = reinterpret_cast<const long*>(data);
  std::vector<long> values(items, items + count);
  XFree(data);
  return values;
}

// A missing property, a property of the wrong type and an empty list all give an empty vector.
// Each atom's name costs one round trip to the server.
std::vector<std::string> Desktop::AtomProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  const int status = XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False,
                                        XA_ATOM, &type, &format, &count, &after, &data);
  if (status == Success && type == XA_ATOM && format == 32 && data != nullptr) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* atom_name = XGetAtomName(display_, atoms[i]);
      if (atom_name != nullptr) {
        names.emplace_back(atom_name);
        XFree(atom_name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  TakeErrorCount();
  return names;
}

// Reads WM_NAME and converts it to UTF-8, keeping the first string of the list. It is nullopt when
// the property is absent or the conversion fails.
std::optional<std::string> Desktop::LegacyTitle(Window window) {
  XTextProperty property{};
  if (XGetWMName(display_, window, &property) == 0 || property.value == nullptr) {
    TakeErrorCount();
    return std::nullopt;
  }
  char** list = nullptr;
  int count = 0;
  std::optional<std::string> title;
  if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) == Success && count >= 1) {
    title = std::string(list[0]);
  }
  if (list != nullptr) XFreeStringList(list);
  XFree(property.value);
  return title;
}

// None when the window has no WM_TRANSIENT_FOR hint or is gone.
Window Desktop::TransientFor(Window window) {
  Window owner = None;
  if (XGetTransientForHint(display_, window, &owner) == 0) owner = None;
  TakeErrorCount();
  return owner;
}

bool Desktop::Viewable(Window window) {
  XWindowAttributes attributes;
  const bool viewable = XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
  TakeErrorCount();
  return viewable;
}

int Desktop::ScreenWidth() const { return WidthOfScreen(DefaultScreenOfDisplay(display_)); }
int Desktop::ScreenHeight() const { return HeightOfScreen(DefaultScreenOfDisplay(display_)); }

// `client` is the client area's origin in root coordinates. `outer` is the window or frame that
// sits directly on the root, with its border counted on both sides, so a frame of 800x600 with
// border 1 is 802x602.
std::optional<Placement> Desktop::PlacementOf(Window window) {
  const Window root_window = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) {
    TakeErrorCount();
    return std::nullopt;
  }
  Placement placement;
  placement.width = attributes.width;
  placement.height = attributes.height;
  Window child = None;
  if (!XTranslateCoordinates(display_, window, root_window, 0, 0, &placement.client.x, &placement.client.y,
                             &child)) {
    return std::nullopt;
  }
  // Up to the window whose parent is the root: the window itself without a manager, its frame with one.
  Window outer = window;
  while (true) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, outer, &root, &parent, &children, &count) == 0) {
      TakeErrorCount();
      return std::nullopt;
    }
    if (children != nullptr) XFree(children);
    // Also stops at the root itself, whose parent is None.
    if (parent == root || parent == None) break;
    outer = parent;
  }
  XWindowAttributes outer_attributes;
  if (XGetWindowAttributes(display_, outer, &outer_attributes) == 0) {
    TakeErrorCount();
    return std::nullopt;
  }
  placement.outer = {outer_attributes.x, outer_attributes.y};
  placement.outer_width = outer_attributes.width + 2 * outer_attributes.border_width;
  placement.outer_height = outer_attributes.height + 2 * outer_attributes.border_width;
  return placement;
}

// Reads from the root window, so the picture shows whatever is on screen there, including any
// window covering this one. The picture has the client's size, and parts of the client that lie
// off screen keep the initial pixels of Picture.
Picture Desktop::Capture(Window window) {
  const auto placement = PlacementOf(window);
  if (!placement) return {};
  const Screen* screen = DefaultScreenOfDisplay(display_);
  // Only the part of the client area on the screen can be read.
  const Box on_screen{std::max(placement->client.x, 0), std::max(placement->client.y, 0),
                      std::min(placement->client.x + placement->width, WidthOfScreen(screen)),
                      std::min(placement->client.y + placement->height, HeightOfScreen(screen))};
  if (on_screen.Width() <= 0 || on_screen.Height() <= 0) return {};
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), on_screen.left, on_screen.top,
                            unsigned(on_screen.Width()), unsigned(on_screen.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) {
    TakeErrorCount();
    return {};
  }
  Picture picture(placement->width, placement->height);
  // Example: a client at x -30 that is 200 wide gives on_screen.left 0 and dx 30, so image column
  // 0 lands in picture column 30.
  const int dx = on_screen.left - placement->client.x;
  const int dy = on_screen.top - placement->client.y;
  for (int y = 0; y < on_screen.Height(); ++y) {
    for (int x = 0; x < on_screen.Width(); ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.Set(x + dx, y + dy,
                  Rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                      Channel(pixel, image->blue_mask)});
    }
  }
  XDestroyImage(image);
  return picture;
}

// Reads one pixel of the screen at the client point, so a covering window's colour is what comes
// back.
std::optional<Rgb> Desktop::PixelAt(Window window, Point client_point) {
  Window child = None;
  int x = 0, y = 0;
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), client_point.x, client_point.y,
                             &x, &y, &child)) {
    TakeErrorCount();
    return std::nullopt;
  }
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    TakeErrorCount();
    return std::nullopt;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const Rgb colour{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                   Channel(pixel, image->blue_mask)};
  XDestroyImage(image);
  return colour;
}

// Takes a server keycode, not a keysym.
void Desktop::PressKey(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  Sync();
}

void Desktop::ReleaseKey(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  Sync();
}

void Desktop::TapKey(unsigned keycode) {
  PressKey(keycode);
  ReleaseKey(keycode);
}

// While another client holds an active grab, XGrabPointer fails. So this waits, checking every 2
// ms for at most 2 s, until none holds it, then moves the pointer whether or not that time ran
// out.
void Desktop::MovePointer(Window window, Point client_point) {
  // The pointer is free when this client can grab it; the grab is let go at once.
  PollUntil(
      [&] {
        const int result = XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync, GrabModeAsync,
                                        None, None, CurrentTime);
        if (result != GrabSuccess) return false;
        XUngrabPointer(display_, CurrentTime);
        Sync();
        return true;
      },
      std::chrono::seconds(2), std::chrono::milliseconds(2));
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), client_point.x, client_point.y, &x, &y,
                        &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  Sync();
}

void Desktop::Click(Window window, Point client_point, unsigned button) {
  MovePointer(window, client_point);
  // Press and release at the same point; X button 1 is usually the left one.
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  Sync();
}

void Desktop::Focus(Window window) {
  // If the window later becomes unviewable, the focus reverts to the root under the pointer.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  Sync();
}

Window Desktop::FocusedWindow() {
  Window focus = None;
  int revert_to = 0;
  XGetInputFocus(display_, &focus, &revert_to);
  return focus;
}

bool Desktop::NumLockOn() {
  XkbStateRec state;
  // Looks up which modifier Num_Lock is bound to. An unbound Num_Lock or a failed state read gives
  // false.
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
  const unsigned mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
  return mask != 0 && (state.locked_mods & mask) != 0;
}

bool Desktop::SetNumLock(bool on) {
  // The key toggles, so it is tapped only when the state differs; tapping it in any other case
  // would flip a lock that is already right.
  if (NumLockOn() == on) return true;
  TapKey(keycode::kNumLock);
  return PollUntil([&] { return NumLockOn() == on; }, std::chrono::seconds(2));
}

bool Desktop::LockGroup(unsigned group) {
  // The locked group changes asynchronously, so the new state is polled for up to 2 s.
  XkbLockGroup(display_, XkbUseCoreKbd, group);
  Sync();
  return PollUntil(
      [&] {
        XkbStateRec state;
        return XkbGetState(display_, XkbUseCoreKbd, &state) == Success && state.locked_group == group;
      },
      std::chrono::seconds(2));
}

// The close request a window manager sends. With an empty event mask, X delivers it to the client
// that created the window.
void Desktop::SendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  Sync();
}

void Desktop::ResizeClient(Window window, int width, int height) {
  XResizeWindow(display_, window, unsigned(width), unsigned(height));
  Sync();
}

void Desktop::Minimise(Window window) {
  // XIconifyWindow asks the window manager through a message to the root, so without a manager the
  // window stays as it is.
  XIconifyWindow(display_, window, DefaultScreen(display_));
  Sync();
}

// Mapping covers the case without a manager. The _NET_ACTIVE_WINDOW request goes to the root with
// the substructure masks, so that a manager receives it.
void Desktop::Restore(Window window) {
  XMapWindow(display_, window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager or task bar
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  Sync();
}

// The inverse of Channel on the default visual's masks. With masks 0xFF0000, 0xFF00 and 0xFF,
// RGB(255,0,0) gives 0xFF0000.
unsigned long Desktop::PixelValue(Rgb colour) const {
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  return ChannelValue(colour.r, visual->red_mask) | ChannelValue(colour.g, visual->green_mask) |
         ChannelValue(colour.b, visual->blue_mask);
}

Window Desktop::CreateCover(Box screen_box, Rgb colour) {
  XSetWindowAttributes attributes{};
  // Override-redirect keeps a window manager from framing or moving the cover. The background
  // pixel lets the server fill it with `colour` without any drawing by this client.
  attributes.override_redirect = True;
  attributes.background_pixel = PixelValue(colour);
  const Window cover =
      XCreateWindow(display_, DefaultRootWindow(display_), screen_box.left, screen_box.top,
                    unsigned(screen_box.Width()), unsigned(screen_box.Height()), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  // Raised above every other window; the caller removes it with DestroyCover.
  XMapRaised(display_, cover);
  Sync();
  return cover;
}

void Desktop::DestroyCover(Window cover) {
  XDestroyWindow(display_, cover);
  Sync();
}

}  // namespace e2e
