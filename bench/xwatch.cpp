// Watches a windowed program from outside, as an X client, and prints one line of measurements.
//
//   xwatch MODE [options] -- PROGRAM [ARGUMENTS...]
//
// Every mode starts PROGRAM (fork, then exec; the time is taken in the child just before exec), finds its
// window by _NET_WM_PID when it is mapped, and waits for the first damage on it after which the window's
// pixels are painted (not all zero, and with --expect, the pixel at the point has that colour). Then:
//   start      reads the peak memory and ends the program;
//   key        after --settle ms, sends Return through XTEST and times it to the frame in which the pixel
//              at --point turns green (0x008000);
//   idle       after --settle ms, counts the program's CPU time and context switches over --seconds s;
//   countdown  after --settle ms, sends Return and follows the colour at --point for --watch ms: the time of
//              each change after the green frame, and the program's CPU time and context switches over the
//              first 7 s after the key.
// Each run ends by reading VmHWM and VmRSS from /proc and sending SIGTERM (SIGKILL if it lingers).
//
// The output is one line of name=value pairs; times in milliseconds, memory in KiB.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kReturnKeycode = 36;  // the physical Return key on Xvfb's default keymap
constexpr uint32_t kGreen = 0x008000;

struct Options {
  std::string mode;
  std::string cwd;
  std::string stderr_path;
  int settle_ms = 500;
  int seconds = 10;
  int watch_ms = 7600;
  int timeout_ms = 10000;
  int x = 300, y = 100;
  bool expect = false;
  uint32_t expect_colour = 0;
  std::vector<char*> argv;
};

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const std::string& what) {
  std::printf("error=%s\n", what.c_str());
  std::fflush(stdout);
  std::exit(1);
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The process's CPU time and context switches, summed over its threads.
struct Counters {
  double cpu_ms = 0;      // schedstat: nanosecond run time
  long ticks = 0;         // /proc/PID/stat utime + stime, in clock ticks
  long voluntary = 0;     // wake-ups: the thread slept and was woken
  long involuntary = 0;   // preemptions
  int threads = 0;
};

long StatusField(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + name.size(), nullptr, 10);
  }
  return -1;
}

Counters ReadCounters(pid_t pid) {
  Counters c;
  const std::string base = "/proc/" + std::to_string(pid);
  if (DIR* dir = opendir((base + "/task").c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const std::string task = base + "/task/" + entry->d_name;
      std::ifstream sched(task + "/schedstat");
      unsigned long long ns = 0;
      if (sched >> ns) c.cpu_ms += static_cast<double>(ns) / 1e6;
      c.voluntary += StatusField(task + "/status", "voluntary_ctxt_switches:");
      c.involuntary += StatusField(task + "/status", "nonvoluntary_ctxt_switches:");
      ++c.threads;
    }
    closedir(dir);
  }
  std::ifstream stat(base + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the command: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) c.ticks += std::strtol(field.c_str(), nullptr, 10);
    }
  }
  return c;
}

class Watcher {
 public:
  explicit Watcher(const Options& options) : o_(options) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) Fail("no-display");
    XSetErrorHandler(IgnoreXErrors);
    int error_base = 0, major = 0, minor = 0, xtest_event = 0, xtest_error = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) Fail("no-xdamage");
    if (!XTestQueryExtension(display_, &xtest_event, &xtest_error, &major, &minor)) Fail("no-xtest");
    root_ = DefaultRootWindow(display_);
    pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
    // New top-level windows are reported from now on, before the program exists.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
  }

  void Launch() {
    int timing[2];
    if (pipe2(timing, O_CLOEXEC) != 0) Fail("pipe");
    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
      if (!o_.cwd.empty() && chdir(o_.cwd.c_str()) != 0) _exit(126);
      if (!o_.stderr_path.empty()) {
        const int fd = open(o_.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
      }
      const double before_exec = NowMs();
      if (write(timing[1], &before_exec, sizeof before_exec) != sizeof before_exec) _exit(126);
      execv(o_.argv[0], o_.argv.data());
      _exit(127);
    }
    close(timing[1]);
    if (read(timing[0], &exec_ms_, sizeof exec_ms_) != sizeof exec_ms_) Fail("exec-time");
    close(timing[0]);
  }

  // Waits for the window to be mapped and painted; returns the time of the damage that painted it.
  void WaitForFirstFrame() {
    const double deadline = exec_ms_ + o_.timeout_ms;
    while (frame_ms_ < 0) {
      XEvent event;
      if (!NextEvent(event, deadline)) Fail(window_ == 0 ? "no-window" : "no-painted-frame");
      const double received = NowMs();
      if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
        // Damage is followed on every new top-level window, so that nothing drawn before the map is lost.
        damages_[event.xcreatewindow.window] =
            XDamageCreate(display_, event.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (event.type == MapNotify && window_ == 0 && WindowPid(event.xmap.window) == pid_) {
        window_ = event.xmap.window;
        map_ms_ = received;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
        CheckFirstFrame(received);
      } else if (event.type == damage_event_ + XDamageNotify && window_ != 0 &&
                 reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window_) {
        CheckFirstFrame(received);
      }
    }
  }

  // Sends Return and returns the time until the pixel at the point shows green.
  double KeyToGreen() {
    Focus();
    const double sent = NowMs();
    XTestFakeKeyEvent(display_, kReturnKeycode, True, CurrentTime);
    XFlush(display_);
    const double deadline = sent + 2000;
    double seen = -1;
    while (seen < 0) {
      if (PixelAt(o_.x, o_.y) == kGreen) {
        seen = NowMs();
        break;
      }
      XEvent event;
      if (!WaitDamage(event, deadline)) break;
    }
    XTestFakeKeyEvent(display_, kReturnKeycode, False, CurrentTime);
    XFlush(display_);
    return seen < 0 ? -1 : seen - sent;
  }

  // Sends Return and records every colour change at the point until `watch_ms` after the key; the
  // counters are read again 7 s after the key.
  void Countdown(const Counters& before) {
    Focus();
    const double sent = NowMs();
    XTestFakeKeyEvent(display_, kReturnKeycode, True, CurrentTime);
    XFlush(display_);
    XTestFakeKeyEvent(display_, kReturnKeycode, False, CurrentTime);
    XFlush(display_);
    const double counters_at = sent + 7000;
    const double end = sent + o_.watch_ms;
    bool counted = false;
    uint32_t last = PixelAt(o_.x, o_.y);
    std::vector<std::pair<double, uint32_t>> changes;
    while (true) {
      const double now = NowMs();
      if (!counted && now >= counters_at) {
        countdown_ = Difference(before, ReadCounters(pid_));
        counted = true;
      }
      if (now >= end) break;
      XEvent event;
      const bool damaged = WaitDamage(event, counted ? end : counters_at);
      const double received = NowMs();
      if (!damaged) continue;
      const uint32_t colour = PixelAt(o_.x, o_.y);
      if (colour != last) {
        changes.emplace_back(received, colour);
        last = colour;
      }
    }
    double green = -1;
    for (const auto& [when, colour] : changes) {
      if (colour == kGreen && green < 0) {
        green = when;
        out_ << " key_ms=" << Fixed(when - sent);
      } else if (green >= 0) {
        out_ << " step_" << Hex(colour) << "=" << Fixed(when - green);
      }
    }
  }

  void Settle(int ms) {
    const double until = NowMs() + ms;
    XEvent event;
    while (NextEvent(event, until)) {
      if (event.type == damage_event_ + XDamageNotify) ++damage_events_;
    }
  }

  // Ends the program after reading its peak memory; returns its exit status.
  void End() {
    out_ << " hwm_kb=" << StatusField("/proc/" + std::to_string(pid_) + "/status", "VmHWM:")
         << " rss_kb=" << StatusField("/proc/" + std::to_string(pid_) + "/status", "VmRSS:");
    kill(pid_, SIGTERM);
    const double deadline = NowMs() + 3000;
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    while ((done = wait4(pid_, &status, WNOHANG, &usage)) == 0 && NowMs() < deadline) usleep(2000);
    if (done == 0) {
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, &usage);
      out_ << " ended=killed";
    } else {
      out_ << " ended=" << (WIFEXITED(status) ? "exit" + std::to_string(WEXITSTATUS(status))
                                              : "signal" + std::to_string(WTERMSIG(status)));
    }
    out_ << " maxrss_kb=" << usage.ru_maxrss;
  }

  pid_t Pid() const { return pid_; }
  std::ostringstream& Out() { return out_; }
  double MapMs() const { return map_ms_ - exec_ms_; }
  double FrameMs() const { return frame_ms_ - exec_ms_; }
  int DamageEvents() const { return damage_events_; }
  const Counters& CountdownCounters() const { return countdown_; }

  static Counters Difference(const Counters& a, const Counters& b) {
    return {b.cpu_ms - a.cpu_ms, b.ticks - a.ticks, b.voluntary - a.voluntary, b.involuntary - a.involuntary,
            b.threads};
  }
  static std::string Fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
  }
  static std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", colour);
    return text;
  }

 private:
  bool NextEvent(XEvent& event, double deadline) {
    while (!XPending(display_)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) Fail("program-ended");
      const double left = deadline - NowMs();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left < 50 ? left + 1 : 50));
    }
    XNextEvent(display_, &event);
    return true;
  }

  bool WaitDamage(XEvent& event, double deadline) {
    while (NextEvent(event, deadline)) {
      if (event.type == damage_event_ + XDamageNotify &&
          reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window_) {
        ++damage_events_;
        return true;
      }
    }
    return false;
  }

  // The frame is there when the window's pixels are painted.
  void CheckFirstFrame(double received) {
    if (Painted()) frame_ms_ = received;
  }

  long WindowPid(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

  bool Painted() {
    XImage* image = XGetImage(display_, window_, 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool any = false;
    for (int y = 0; y < height_ && !any; ++y) {
      for (int x = 0; x < width_; ++x) {
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
          any = true;
          break;
        }
      }
    }
    const bool expected = !o_.expect || (o_.x < width_ && o_.y < height_ &&
                                         (XGetPixel(image, o_.x, o_.y) & 0xFFFFFF) == o_.expect_colour);
    XDestroyImage(image);
    return any && expected;
  }

  uint32_t PixelAt(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFF;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
  }

  // Without a window manager keys go to the focus window: give it the focus and the pointer.
  void Focus() {
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, width_ / 2, height_ - 10);
    XSync(display_, False);
    Settle(100);
  }

  const Options& o_;
  Display* display_ = nullptr;
  Window root_ = 0;
  Atom pid_atom_ = None;
  int damage_event_ = 0;
  std::map<Window, Damage> damages_;
  pid_t pid_ = -1;
  Window window_ = 0;
  int width_ = 0, height_ = 0;
  double exec_ms_ = 0;
  double map_ms_ = -1;
  double frame_ms_ = -1;
  int damage_events_ = 0;
  Counters countdown_;
  std::ostringstream out_;
};

Options Parse(int argc, char** argv) {
  Options o;
  if (argc < 2) Fail("usage: xwatch start|key|idle|countdown [options] -- program [arguments]");
  o.mode = argv[1];
  int i = 2;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value for " + a);
      return argv[++i];
    };
    if (a == "--") {
      ++i;
      break;
    } else if (a == "--cwd") {
      o.cwd = value();
    } else if (a == "--stderr") {
      o.stderr_path = value();
    } else if (a == "--settle") {
      o.settle_ms = std::atoi(value().c_str());
    } else if (a == "--seconds") {
      o.seconds = std::atoi(value().c_str());
    } else if (a == "--watch") {
      o.watch_ms = std::atoi(value().c_str());
    } else if (a == "--point") {
      if (std::sscanf(value().c_str(), "%d,%d", &o.x, &o.y) != 2) Fail("bad --point");
    } else if (a == "--expect") {
      o.expect = true;
      o.expect_colour = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 16));
    } else {
      Fail("unknown option " + a);
    }
  }
  for (; i < argc; ++i) o.argv.push_back(argv[i]);
  if (o.argv.empty()) Fail("no program");
  // The program is named from here, before the child changes its directory.
  static char program[PATH_MAX];
  if (realpath(o.argv[0], program) == nullptr) Fail(std::string("no program at ") + o.argv[0]);
  o.argv[0] = program;
  o.argv.push_back(nullptr);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  Watcher w(o);
  w.Launch();
  w.WaitForFirstFrame();
  // The CPU time the program used to get there: unlike the elapsed time, hardly touched by other load.
  const Counters at_first_frame = ReadCounters(w.Pid());
  std::ostringstream& out = w.Out();
  out << "mode=" << o.mode << " map_ms=" << Watcher::Fixed(w.MapMs()) << " frame_ms=" << Watcher::Fixed(w.FrameMs())
      << " start_cpu_ms=" << Watcher::Fixed(at_first_frame.cpu_ms);
  if (o.mode == "start") {
    // Repaints after the first frame, with nothing happening: a second full paint shows here.
    w.Settle(o.settle_ms);
    out << " later_damage=" << w.DamageEvents();
  } else if (o.mode == "key") {
    w.Settle(o.settle_ms);
    out << " key_ms=" << Watcher::Fixed(w.KeyToGreen());
    w.Settle(200);
  } else if (o.mode == "idle") {
    w.Settle(o.settle_ms);
    const int damage_before = w.DamageEvents();
    const Counters before = ReadCounters(w.Pid());
    w.Settle(o.seconds * 1000);
    const Counters d = Watcher::Difference(before, ReadCounters(w.Pid()));
    out << " idle_cpu_ms=" << Watcher::Fixed(d.cpu_ms) << " idle_ticks=" << d.ticks
        << " idle_voluntary=" << d.voluntary << " idle_involuntary=" << d.involuntary
        << " idle_damage=" << (w.DamageEvents() - damage_before) << " threads=" << d.threads;
  } else if (o.mode == "countdown") {
    w.Settle(o.settle_ms);
    const Counters before = ReadCounters(w.Pid());
    w.Countdown(before);
    const Counters& d = w.CountdownCounters();
    out << " game_cpu_ms=" << Watcher::Fixed(d.cpu_ms) << " game_ticks=" << d.ticks
        << " game_voluntary=" << d.voluntary << " game_involuntary=" << d.involuntary;
  } else {
    Fail("unknown mode " + o.mode);
  }
  w.End();
  std::printf("%s\n", out.str().c_str());
  return 0;
}
