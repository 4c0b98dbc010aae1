// A keyboard and a pointer for the Wayland end-to-end tests: a client of the compositor that adds a
// virtual keyboard (zwp_virtual_keyboard_v1) and a virtual pointer (zwlr_virtual_pointer_v1) to its seat
// and presses what it is told, as a user at a real keyboard and mouse would. A compositor passes on the
// input of such devices as that of physical ones; its own seat commands reach no client while the seat
// has no pointer.
//
// Usage: virtual_input WIDTH HEIGHT, where WIDTH × HEIGHT is the size of the compositor's layout in its
// units. Commands come one a line on standard input; each is answered "ok" once the compositor has
// handled it, or "error: ..." on standard output:
//   layout NAME       a keymap compiled from the evdev rules for the layout NAME ("us", "ru")
//   key CODE          presses and releases the key of evdev code CODE (Linux input-event-codes.h)
//   move X Y          puts the pointer at (X, Y) of the layout
//   click BUTTON N    N presses and releases of BUTTON (1 left, 2 middle, 3 right) in a row, 40 ms apart
//   extent W H        the layout is now W × H units (an output's scale or the outputs changed)
// The keyboard's keys are the physical ones: its keymap is the compiled evdev keymap of the layout, so
// the client sees the key codes a real keyboard gives, with their symbols in that layout.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The two protocols' interfaces, as their descriptions publish them: each request's name, its arguments'
// types (u uint, f fixed, h file descriptor, o object, n new object, ? may be null) and the interfaces of
// its object arguments. The clients of these protocols send requests only; the interfaces have no events.
extern const wl_interface kVirtualKeyboard;
extern const wl_interface kVirtualPointer;

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* kKeyboardManagerTypes[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_interface* kPointerManagerTypes[] = {&wl_seat_interface, &kVirtualPointer};

const wl_message kVirtualKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4, kVirtualKeyboardRequests, 0, nullptr};
const wl_message kKeyboardManagerRequests[] = {{"create_virtual_keyboard", "on", kKeyboardManagerTypes}};
const wl_interface kKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1, kKeyboardManagerRequests, 0,
                                       nullptr};

const wl_message kVirtualPointerRequests[] = {
    {"motion", "uff", kNoTypes},         {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},         {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},             {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},       {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, kVirtualPointerRequests, 0, nullptr};
const wl_message kPointerManagerRequests[] = {{"create_virtual_pointer", "?on", kPointerManagerTypes}};
const wl_interface kPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 1, kPointerManagerRequests, 0,
                                      nullptr};

// Request numbers.
enum : uint32_t { kKeymap = 0, kKey = 1, kKeyboardDestroy = 3 };
enum : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kPointerDestroy = 8 };

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* keyboard_manager = nullptr;
  wl_proxy* pointer_manager = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  const auto bind = [&](const wl_interface* type) {
    return static_cast<wl_proxy*>(wl_registry_bind(registry, name, type, 1));
  };
  if (globals->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    globals->seat = reinterpret_cast<wl_seat*>(bind(&wl_seat_interface));
  } else if (std::strcmp(interface, kKeyboardManager.name) == 0) {
    globals->keyboard_manager = bind(&kKeyboardManager);
  } else if (std::strcmp(interface, kPointerManager.name) == 0) {
    globals->pointer_manager = bind(&kPointerManager);
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}

uint32_t NowMs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The keymap text the evdev rules give for a layout, as a compositor compiles it for a real keyboard;
// empty if xkbcommon cannot compile it.
std::string KeymapText(const std::string& layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return {};
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap != nullptr) {
    char* string = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (string != nullptr) text = string;
    std::free(string);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return text;
}

class Input {
 public:
  Input(wl_display* display, const Globals& globals, uint32_t width, uint32_t height)
      : display_(display), width_(width), height_(height) {
    keyboard_ = wl_proxy_marshal_flags(globals.keyboard_manager, 0, &kVirtualKeyboard, 1, 0, globals.seat,
                                       nullptr);
    pointer_ = wl_proxy_marshal_flags(globals.pointer_manager, 0, &kVirtualPointer, 1, 0, globals.seat, nullptr);
  }
  ~Input() {
    wl_proxy_marshal_flags(keyboard_, kKeyboardDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "layout") {
      std::string name;
      if (!(in >> name)) return "error: layout NAME";
      if (!SetLayout(name)) return "error: no keymap for layout " + name;
    } else if (command == "key") {
      uint32_t code = 0;
      if (!(in >> code)) return "error: key CODE";
      if (!have_keymap_) return "error: no layout set";
      wl_proxy_marshal_flags(keyboard_, kKey, nullptr, 1, 0, NowMs(), code, 1u);
      wl_proxy_marshal_flags(keyboard_, kKey, nullptr, 1, 0, NowMs(), code, 0u);
    } else if (command == "move") {
      uint32_t x = 0, y = 0;
      if (!(in >> x >> y) || x >= width_ || y >= height_) return "error: move X Y, within the layout";
      wl_proxy_marshal_flags(pointer_, kMotionAbsolute, nullptr, 1, 0, NowMs(), x, y, width_, height_);
      wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
    } else if (command == "extent") {
      uint32_t width = 0, height = 0;
      if (!(in >> width >> height) || width == 0 || height == 0) return "error: extent W H";
      width_ = width;
      height_ = height;
    } else if (command == "click") {
      int button = 0, count = 0;
      if (!(in >> button >> count) || button < 1 || button > 3 || count < 1) return "error: click BUTTON N";
      const uint32_t code = button == 1 ? BTN_LEFT : button == 2 ? BTN_MIDDLE : BTN_RIGHT;
      for (int i = 0; i < count; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        for (uint32_t state : {1u, 0u}) {
          wl_proxy_marshal_flags(pointer_, kButton, nullptr, 1, 0, NowMs(), code, state);
          wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
        }
        wl_display_flush(display_);
      }
    } else {
      return "error: unknown command " + command;
    }
    if (wl_display_roundtrip(display_) < 0) return "error: the compositor's connection failed";
    return "ok";
  }

 private:
  bool SetLayout(const std::string& name) {
    const std::string text = KeymapText(name);
    if (text.empty()) return false;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    const size_t size = text.size() + 1;  // with its terminating zero, as the protocol's keymaps are
    bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (written) {
      void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      written = map != MAP_FAILED;
      if (written) {
        std::memcpy(map, text.c_str(), size);
        munmap(map, size);
      }
    }
    if (written) {
      wl_proxy_marshal_flags(keyboard_, kKeymap, nullptr, 1, 0, uint32_t{WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1}, fd,
                             static_cast<uint32_t>(size));
      have_keymap_ = true;
    }
    close(fd);
    return written;
  }

  wl_display* display_;
  uint32_t width_, height_;
  wl_proxy* keyboard_ = nullptr;
  wl_proxy* pointer_ = nullptr;
  bool have_keymap_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) <= 0 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT (the compositor's layout)\n", argv[0]);
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "virtual_input: no Wayland compositor to connect to (WAYLAND_DISPLAY)\n");
    return 1;
  }
  Globals globals;
  static const wl_registry_listener kListener = {Global, GlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &globals);
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.keyboard_manager == nullptr || globals.pointer_manager == nullptr) {
    std::fprintf(stderr, "virtual_input: the compositor offers no %s\n",
                 globals.seat == nullptr               ? "seat"
                 : globals.keyboard_manager == nullptr ? "virtual keyboard (zwp_virtual_keyboard_manager_v1)"
                                                       : "virtual pointer (zwlr_virtual_pointer_manager_v1)");
    return 1;
  }
  {
    Input input(display, globals, static_cast<uint32_t>(std::atoi(argv[1])), static_cast<uint32_t>(std::atoi(argv[2])));
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      std::cout << input.Run(line) << std::endl;
    }
  }
  wl_proxy_destroy(globals.keyboard_manager);
  wl_proxy_destroy(globals.pointer_manager);
  wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
