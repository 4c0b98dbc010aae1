/*
 * Starts a private sway compositor on its headless backend in a runtime folder of its own, queries
 * and commands it through swaymsg, jq and grim run in a shell, and drives a virtual_input child
 * over a pair of pipes. Sway::Start ends by pointing WAYLAND_DISPLAY, SWAYSOCK and XDG_RUNTIME_DIR
 * at the new compositor, so a VirtualInput and any program started after it reach that sway. Each
 * destructor ends its child process; the Sway destructor also deletes the runtime folder.
 */
#include "sway_desktop.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e::wayland {
namespace {

// Wraps text in single quotes for the shell, turning each embedded quote into '\'' so it closes,
// escapes and reopens; it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The first entry of `folder` whose name starts with `prefix` and ends with `suffix` (and not with
// ".lock"); empty if none.
std::string FindEntry(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  std::string found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length check comes first so the suffix offset cannot wrap; with an empty suffix
    // "wayland-1" matches, while its "wayland-1.lock" companion is skipped.
    if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        !(name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0)) {
      found = name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Reads a binary PPM (P6, 255) from `in`.
Picture ReadPpm(FILE* in) {
  int width = 0, height = 0, maximum = 0;
  // Whitespace in the format matches any run of blanks; the fgetc then eats the single byte after
  // the maximum, so the pixel data starts at the next byte. Any malformed header or short read
  // gives an empty Picture.
  if (std::fscanf(in, "P6 %d %d %d", &width, &height, &maximum) != 3 || maximum != 255 || width <= 0 ||
      height <= 0 || std::fgetc(in) == EOF) {
    return {};
  }
  Picture picture(width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    if (std::fread(row.data(), 1, row.size(), in) != row.size()) return {};
    // Each row is width RGB triples, 3 bytes per pixel, with no padding between rows.
    for (int x = 0; x < width; ++x) picture.Set(x, y, {row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  return picture;
}

}  // namespace

std::string Beside(const std::string& name) {
  char path[PATH_MAX];
  // readlink does not add a terminating zero, so only the n bytes it returns are used; on failure
  // the bare name is returned.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return name;
  const std::string self(path, static_cast<size_t>(n));
  // The +1 keeps the trailing slash; with no slash, npos + 1 wraps to 0 and only the name is
  // returned.
  return self.substr(0, self.find_last_of('/') + 1) + name;
}

std::unique_ptr<Sway> Sway::Start(int scale, std::string* error) {
  // The run's runtime folder, as the run script set it; each sway's is made inside it.
  static const char* const base = std::getenv("XDG_RUNTIME_DIR") != nullptr ? strdup(std::getenv("XDG_RUNTIME_DIR")) : nullptr;
  // The base is read once, on the first call, before Start overwrites XDG_RUNTIME_DIR, so later
  // sways are still made under the run's folder and not inside an earlier sway's.
  if (base == nullptr || *base == '\0') {
    *error = "XDG_RUNTIME_DIR is not set (run_in_sway.sh sets it)";
    return nullptr;
  }
  std::unique_ptr<Sway> sway(new Sway);
  sway->scale_ = scale;
  sway->capture_scale_ = scale;
  std::string folder = std::string(base) + "/sway.XXXXXX";
  // mkdtemp replaces the XXXXXX in the string's own buffer, so folder then holds the real path.
  if (mkdtemp(folder.data()) == nullptr) {
    *error = "cannot make a runtime folder in " + std::string(base);
    return nullptr;
  }
  sway->folder_ = folder;
  // The child sets XDG_CONFIG_HOME to the folder, so sway reads this folder's sway/config.
  mkdir((folder + "/sway").c_str(), 0700);
  {
    // Floating windows keep the size they ask for; no borders, so a window's rectangle is its client
    // area; the pointer hidden while it rests, so that it is in no picture.
    std::ofstream config(folder + "/sway/config");
    config << "output HEADLESS-1 resolution " << kWidth << "x" << kHeight << " scale " << scale << "\n"
           << "for_window [app_id=\".*\"] floating enable\n"
           << "default_border none\n"
           << "default_floating_border none\n"
           << "seat * hide_cursor 100\n";
  }
  const char* sway_program = std::getenv("E2E_SWAY");
  const std::string program = sway_program != nullptr && *sway_program != '\0' ? sway_program : "/usr/bin/sway";
  const pid_t child = fork();
  if (child < 0) {
    *error = "cannot fork";
    return nullptr;
  }
  if (child == 0) {
    // The compositor gets SIGKILL if the test process dies, so none outlives a crashed run.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string log = folder + "/sway.log";
    // stdout truncates the log and stderr appends to it, so both streams land in the one file that
    // Log reads.
    freopen(log.c_str(), "w", stdout);
    freopen(log.c_str(), "a", stderr);
    // Sway makes its Wayland and IPC sockets in this folder, which is where FindEntry looks for
    // them.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("WLR_BACKENDS", "headless", 1);
    setenv("WLR_RENDERER", "pixman", 1);
    setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SWAYSOCK");  // sway would take it for the place of its own socket
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(127);
  }
  sway->pid_ = child;
  // Ready once its IPC answers; the Wayland socket is there before that.
  std::string socket, ipc;
  const bool ready = PollUntil(
      [&] {
        socket = FindEntry(folder, "wayland-", "");
        ipc = FindEntry(folder, "sway-ipc.", ".sock");
        // Until both sockets exist, the poll ends early only if sway has already exited, giving
        // ready with no sockets and so the error below.
        if (socket.empty() || ipc.empty()) return waitpid(child, nullptr, WNOHANG) != 0;
        // The compositor counts as ready when swaymsg exits with 0 over the found IPC socket.
        return std::system(("SWAYSOCK=" + folder + "/" + ipc + " swaymsg -t get_version >/dev/null 2>&1").c_str()) ==
               0;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(50));
  if (!ready || socket.empty() || ipc.empty()) {
    *error = "sway did not start: " + sway->Log();
    return nullptr;
  }
  // Set only after readiness, so every process forked from here on inherits the new compositor.
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  setenv("SWAYSOCK", (folder + "/" + ipc).c_str(), 1);
  unsetenv("DISPLAY");
  return sway;
}

Sway::~Sway() {
  if (pid_ > 0) {
    // A polite SIGTERM first, then SIGKILL and a blocking reap if sway has not exited within 5 s.
    kill(pid_, SIGTERM);
    if (!PollUntil([&] { return waitpid(pid_, nullptr, WNOHANG) != 0; }, std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (!folder_.empty()) std::system(("rm -rf " + Quoted(folder_)).c_str());
}

void Sway::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Marking the pid gone keeps the destructor from signalling or reaping it again; the folder is
  // still removed there.
  pid_ = -1;
}

std::string Sway::Run(const std::string& command) const { return CommandOutput(command + " 2>/dev/null"); }

bool Sway::Command(const std::string& command) {
  // An empty reply, as when swaymsg cannot run, contains no success text and gives false.
  return Run("swaymsg -r " + Quoted(command)).find("\"success\": true") != std::string::npos;
}

std::vector<View> Sway::ViewsOf(pid_t pid) {
  std::vector<View> views;
  // jq walks every object in the tree, keeps those of the pid, and prints one line each: x y width
  // height focused name.
  std::istringstream lines(Run("swaymsg -r -t get_tree | jq -r '.. | objects | select(.pid? == " +
                               std::to_string(pid) +
                               ") | \"\\(.rect.x) \\(.rect.y) \\(.rect.width) \\(.rect.height) \\(.focused) "
                               "\\(.name)\"'"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    View view;
    int x = 0, y = 0, width = 0, height = 0;
    std::string focused;
    // Lines that do not parse are skipped rather than ending the list.
    if (!(in >> x >> y >> width >> height >> focused)) continue;
    // The rectangle is stored by its edges: x 40 with width 617 gives right 657.
    view.rect = {x, y, x + width, y + height};
    view.focused = focused == "true";
    // The title is the rest of the line after the blanks, so titles containing spaces stay whole.
    std::getline(in >> std::ws, view.title);
    views.push_back(view);
  }
  return views;
}

Box Sway::Layout() {
  std::istringstream in(Run("swaymsg -r -t get_outputs | jq -r '.[] | select(.active) | "
                            "\"\\(.rect.x) \\(.rect.y) \\(.rect.width) \\(.rect.height)\"'"));
  // Starting from an all-zero box keeps the origin inside it; outputs at x 0 (1600 wide) and x
  // 1600 (800 wide) give right 2400, and no outputs give an empty box.
  Box layout{0, 0, 0, 0};
  int x = 0, y = 0, width = 0, height = 0;
  while (in >> x >> y >> width >> height) {
    layout = {std::min(layout.left, x), std::min(layout.top, y), std::max(layout.right, x + width),
              std::max(layout.bottom, y + height)};
  }
  return layout;
}

Picture Sway::Capture(const Box& rect) {
  std::ostringstream scale;
  // Streaming the double prints 1.25 as "1.25", not the "1.250000" that to_string would give.
  scale << capture_scale_;
  const std::string command = "grim -s " + scale.str() + " -g '" + std::to_string(rect.left) + "," +
                              std::to_string(rect.top) + " " + std::to_string(rect.Width()) + "x" +
                              std::to_string(rect.Height()) + "' -t ppm - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  Picture picture = ReadPpm(pipe);
  pclose(pipe);
  return picture;
}

std::string Sway::Log() const {
  std::ifstream in(folder_ + "/sway.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::unique_ptr<VirtualInput> VirtualInput::Start(int width, int height, std::string* error) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0) return nullptr;
  if (pipe(from_child) != 0) return nullptr;
  const std::string program = Beside("virtual_input");
  const pid_t child = fork();
  if (child < 0) {
    *error = "cannot fork";
    return nullptr;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The child's stdin and stdout become the pipe ends, so it reads commands and writes answers
    // as ordinary lines.
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    // The child must not hold the write end of its own input, or closing to_ would never give it
    // end of file.
    close(to_child[1]);
    close(from_child[0]);
    const std::string width_text = std::to_string(width), height_text = std::to_string(height);
    execl(program.c_str(), program.c_str(), width_text.c_str(), height_text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the parent drops these ends, a dead child shows up as end of file on from_ rather than a
  // hang.
  close(to_child[0]);
  close(from_child[1]);
  std::unique_ptr<VirtualInput> input(new VirtualInput);
  input->pid_ = child;
  input->to_ = fdopen(to_child[1], "w");
  input->from_ = fdopen(from_child[0], "r");
  // The devices join the seat with the keymap.
  std::string reply;
  // The first command installs the us keymap; if the child failed to exec, the reply is "error: no
  // answer".
  if (!input->Do("layout us", &reply)) {
    *error = program + " did not start: " + reply;
    return nullptr;
  }
  return input;
}

VirtualInput::~VirtualInput() {
  if (to_ != nullptr) std::fclose(to_);  // the client ends at the end of its input
  if (from_ != nullptr) std::fclose(from_);
  if (pid_ > 0 && !PollUntil([&] { return waitpid(pid_, nullptr, WNOHANG) != 0; }, std::chrono::seconds(2))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool VirtualInput::Do(const std::string& command, std::string* reply) {
  // Each command is one line and is flushed at once, because the call then blocks reading the
  // single answer line.
  std::fprintf(to_, "%s\n", command.c_str());
  std::fflush(to_);
  char line[512];
  // End of file, as when the child has exited, yields "error: no answer", so the call returns
  // false instead of reading garbage.
  std::string answer = std::fgets(line, sizeof line, from_) != nullptr ? line : "error: no answer";
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  if (reply != nullptr) *reply = answer;
  return answer == "ok";
}

bool VirtualInput::Layout(const std::string& name) {
  if (!Do("layout " + name)) return false;
  // The compositor passes a new keymap on to the focused window with the next key; a moment's pause
  // keeps that apart from the key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return true;
}

bool VirtualInput::Click(Point layout_point, int count) {
  // The && skips the click if the move fails; a count of 2 makes a double click.
  return Do("move " + std::to_string(layout_point.x) + " " + std::to_string(layout_point.y)) &&
         Do("click 1 " + std::to_string(count));
}

}  // namespace e2e::wayland
