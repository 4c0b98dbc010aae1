// The programs in a hostile environment (Linux): no display, no usable font, and a "key.bmp" that is
// not a readable regular file. Each must end in a defined way, with a message that says what went
// wrong, and never hang: every case runs under a time limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "duelpad/form1.h"
#include "forms/freetype/default_engine.h"
#include "forms/freetype/freetype_engine.h"
#include "tests/duelpick/duelpick_fixture.h"

namespace {

using namespace forms;
namespace fs = std::filesystem;
using duelpick_test::TemporaryFolder;

// ---------------------------------------------------------------------------------------------------
// Running a program with a time limit.

struct Finished {
  bool in_time = false;   // false: it was still running at the limit and was killed
  bool exited = false;    // ended by exit rather than by a signal
  int exit_code = -1;
  int signal = 0;
  std::string error_output;
};

Finished RunLimited(const std::string& program, const fs::path& folder,
                    const std::vector<std::pair<std::string, std::optional<std::string>>>& environment,
                    std::chrono::seconds limit) {
  Finished result;
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool ended = false;
  bool open_pipe = true;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (open_pipe) {
      pollfd fd{err[0], POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), 50))) > 0) {
        char buffer[1024];
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n > 0) result.error_output.append(buffer, static_cast<size_t>(n));
        if (n == 0) open_pipe = false;
      }
    } else {
      usleep(10000);
    }
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(err[0]);
  result.in_time = ended;
  result.exited = WIFEXITED(status);
  result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

// ---------------------------------------------------------------------------------------------------
// No display: each program says so, naming itself, and exits with a non-zero code.

#if defined(DUEL_DUELPAD_PROGRAM) && defined(DUEL_DUELPICK_PROGRAM)
TEST(NoDisplay, EachProgramSaysItCannotOpenAWindowAndExitsNonZero) {
  struct Program {
    const char* name;
    const char* path;
  };
  const Program programs[] = {{"duelpad", DUEL_DUELPAD_PROGRAM}, {"duelpick", DUEL_DUELPICK_PROGRAM}};
  struct Display {
    const char* name;
    std::optional<std::string> value;
  };
  const Display displays[] = {
      {"DISPLAY unset", std::nullopt},
      {"DISPLAY naming a server that does not exist", ":9871"},
      {"DISPLAY that is not a display name", "no display at all"},
  };
  TemporaryFolder folder;
  fs::copy_file(duelpick_test::kRealPicture, folder.Path() / "key.bmp");
  for (const Program& p : programs) {
    for (const Display& d : displays) {
      SCOPED_TRACE(std::string(p.name) + ", " + d.name);
      const Finished f = RunLimited(p.path, folder.Path(),
                                    {{"DISPLAY", d.value},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"SDL_VIDEODRIVER", std::nullopt},
                                     // Leak reports of a sanitizer build are not what this checks.
                                     {"ASAN_OPTIONS", "detect_leaks=0"}},
                                    std::chrono::seconds(20));
      ASSERT_TRUE(f.in_time) << "still running after 20 s; standard error:\n" << f.error_output;
      EXPECT_TRUE(f.exited) << "ended by signal " << f.signal << "; standard error:\n" << f.error_output;
      EXPECT_NE(f.exit_code, 0);
      EXPECT_NE(f.error_output.find(std::string(p.name) + ": cannot open a window, no display"), std::string::npos)
          << f.error_output;
    }
  }
}
#endif

// ---------------------------------------------------------------------------------------------------
// No usable font: the programs run on, drawing everything but text.

const Pixel kFace = ColorToPixel(clBtnFace);
const Pixel kBlue = ColorToPixel(clBlue);
const Pixel kGreen = ColorToPixel(clGreen);
const Pixel kRed = ColorToPixel(clRed);

// Pixels of the frame in none of the given colours.
int PixelsOtherThan(const Frame& frame, std::initializer_list<Pixel> colours) {
  int count = 0;
  for (const Pixel p : frame.Pixels()) {
    if (std::find(colours.begin(), colours.end(), p) == colours.end()) ++count;
  }
  return count;
}

// A keyboard game played without a face: the square goes through its colours, the game is judged,
// and nothing but the face colour and the square's colour is ever on screen. `fonts` null: the
// program's own default engine.
void PlayKeyboardGameWithoutText(FontEngine* fonts) {
  headless::Session session("duelpad");
  duelpad::ResetProgramState();
  Application->Initialize();
  Application->CreateForm(duelpad::Form1);
  if (fonts != nullptr) duelpad::Form1->Canvas->SetFontEngine(fonts);
  Application->MainForm->ShowWindow();
  headless::Pump();
  EXPECT_EQ(headless::Screen().At(300, 100), kBlue);
  EXPECT_EQ(PixelsOtherThan(headless::Screen(), {kFace, kBlue}), 0) << "something besides the square was drawn";
  headless::PressKey(VK_RETURN);
  EXPECT_EQ(headless::Screen().At(300, 100), kGreen);
  EXPECT_EQ(PixelsOtherThan(headless::Screen(), {kFace, kGreen}), 0);
  headless::PressKey('Z');
  headless::PressKey(VK_NUMPAD2);
  headless::Advance(6900);
  EXPECT_EQ(headless::Screen().At(300, 100), kBlue);
  EXPECT_EQ(duelpad::Game.LeftScore, 1);
  EXPECT_EQ(duelpad::Game.RightScore, 0);
  EXPECT_EQ(PixelsOtherThan(headless::Screen(), {kFace, kBlue}), 0);
  headless::Expose();
  EXPECT_EQ(PixelsOtherThan(headless::Screen(), {kFace, kBlue}), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

// A mouse game played without a face: the picture is never drawn over outside the start bar.
void PlayMouseGameWithoutText(FontEngine* fonts) {
  TemporaryFolder folder;
  fs::copy_file(duelpick_test::kRealPicture, folder.Path() / "key.bmp");
  headless::Session session("duelpick");
  duelpick::ResetProgramState();
  Application->Initialize();
  Application->CreateForm(duelpick::Form1);
  if (fonts != nullptr) duelpick::Form1->Canvas->SetFontEngine(fonts);
  Application->MainForm->ShowWindow();
  headless::Pump();
  ASSERT_TRUE(headless::ErrorBoxes().empty());
  const DecodedImage& picture = duelpick::BoardPicture->Image();
  const auto picture_untouched = [&] {
    for (int y = 0; y < std::min(picture.height, 437); ++y) {
      if (y >= 370 && y < 410) continue;  // the start bar
      for (int x = 0; x < std::min(picture.width, 601); ++x) {
        if (headless::Screen().At(x, y) != picture.pixels[static_cast<size_t>(y) * picture.width + x]) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(picture_untouched());
  headless::Click(190, 390);  // the left start box
  headless::Click(120, 300);  // rock
  headless::Click(500, 300);  // scissors
  EXPECT_EQ(duelpick::Game.LeftScore, 1);
  EXPECT_EQ(duelpick::Game.RightScore, 0);
  EXPECT_TRUE(picture_untouched());
  EXPECT_EQ(headless::Screen().At(190, 380), kRed) << "the start bar";
  EXPECT_EQ(headless::Screen().At(300, 380), kRed) << "the start bar, where its text would be";
}

TEST(NoUsableFont, ProgramsDrawEverythingButTextWithAnEngineThatFoundNoFace) {
  text::FreeTypeEngine no_face({{"/nonexistent/tahoma.ttf", 0, "test"}, {"/dev/null", 0, "test"}});
  ASSERT_FALSE(no_face.HasFace());
  PlayKeyboardGameWithoutText(&no_face);
  PlayMouseGameWithoutText(&no_face);
}

// What a child process reported through a pipe, up to its end; closes the pipe.
std::string ReadToEndAndClose(int fd) {
  std::string text;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Makes this process's own mount namespace, private all the way down: directly where the process may (as
// root), otherwise inside a user namespace of its own in which its user is root (the process must have
// one thread). Returns what went wrong, empty on success.
std::string EnterPrivateMountNamespace() {
  const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string direct = failed("unshare(CLONE_NEWNS)");
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return direct + "; " + failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)") +
             " (does the kernel let this user make user namespaces?)";
    }
    const auto write_file = [](const char* path, const std::string& text) {
      std::ofstream file(path);
      file << text;
      file.flush();
      return static_cast<bool>(file);
    };
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return failed("mapping user " + std::to_string(uid) + " to root of the new user namespace");
    }
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("making / private");
  return "";
}

// The real lookup, in a mount namespace where Wine's Tahoma is hidden and fontconfig is given an empty
// configuration: the program's own default engine finds no face. This test runs itself again in a child
// process (the default engine is made once per process). It needs a mount namespace: a user may make one
// inside a user namespace of their own, where the kernel allows those; where it cannot be made, the test
// fails saying why.
constexpr const char* kInsideNamespace = "DUEL_FAULTS_INSIDE_FONTLESS_NAMESPACE";

TEST(NoUsableFont, ProgramsStartAndPlayWhenTheSystemHasNoFontAtAll) {
  if (std::getenv(kInsideNamespace) != nullptr) {
    ASSERT_FALSE(text::DefaultTextEngine().HasFace()) << text::DefaultTextEngine().FaceDescription();
    PlayKeyboardGameWithoutText(nullptr);
    PlayMouseGameWithoutText(nullptr);
    return;
  }
  TemporaryFolder folder;
  const fs::path config = folder.Path() / "empty-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const auto give_up = [&](const std::string& why) {
      if (write(report[1], why.data(), why.size()) < 0) _exit(78);
      _exit(77);
    };
    const std::string problem = EnterPrivateMountNamespace();
    if (!problem.empty()) give_up(problem);
    const fs::path wine_fonts = fs::path(text::kWineTahomaPath).parent_path();
    if (fs::is_directory(wine_fonts) && mount("none", wine_fonts.c_str(), "tmpfs", 0, nullptr) != 0) {
      give_up("hiding " + wine_fonts.string() + " under a tmpfs: " + std::strerror(errno));
    }
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    setenv("FONTCONFIG_PATH", folder.Path().c_str(), 1);
    setenv(kInsideNamespace, "1", 1);
    const std::string filter = "--gtest_filter=NoUsableFont.ProgramsStartAndPlayWhenTheSystemHasNoFontAtAll";
    execl("/proc/self/exe", "faults_test", filter.c_str(), static_cast<char*>(nullptr));
    give_up(std::string("running /proc/self/exe again: ") + std::strerror(errno));
  }
  close(report[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      close(report[0]);
      FAIL() << "the run without fonts did not end within 60 s";
    }
    usleep(20000);
  }
  const std::string problem = ReadToEndAndClose(report[0]);
  ASSERT_TRUE(problem.empty()) << "cannot hide the system's fonts in a private mount namespace: " << problem;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run without fonts failed (see its output above)";
}

// ---------------------------------------------------------------------------------------------------
// A key.bmp that is not a readable regular file: one error box naming the file and the reason, then a
// program that runs on without the picture, plays, and ends with Escape.

struct PictureFault {
  const char* name;
  std::function<void()> make;  // makes "key.bmp" in the current directory
  const char* reason;          // after "Cannot open file "<full path>". "
};

void Link(const char* target) { fs::create_symlink(target, "key.bmp"); }

// Checks one fault; returns what went wrong, empty when nothing did.
std::string CheckPictureFault(const fs::path& folder, const char* reason) {
  headless::Session session("duelpick");
  duelpick::ResetProgramState();
  Application->Initialize();
  Application->CreateForm(duelpick::Form1);
  const std::string expected = "Cannot open file \"" + (folder / "key.bmp").string() + "\". " + reason;
  if (headless::ErrorBoxes().size() != 1) return "error boxes: " + std::to_string(headless::ErrorBoxes().size());
  if (headless::ErrorBoxes()[0].text != expected) return "message \"" + headless::ErrorBoxes()[0].text + "\"";
  if (headless::ErrorBoxes()[0].title != "duelpick") return "title \"" + headless::ErrorBoxes()[0].title + "\"";
  Application->MainForm->ShowWindow();
  headless::Pump();
  if (!headless::WindowShown()) return "no window after the message";
  headless::Advance(10000);
  headless::Click(190, 390);
  headless::Click(120, 300);
  headless::Click(500, 300);
  if (duelpick::Game.LeftScore + duelpick::Game.RightScore != 1) return "the game after the message was not judged";
  if (headless::ErrorBoxes().size() != 1) return "more error boxes while playing";
  try {
    headless::PressKey(VK_ESCAPE);
  } catch (const headless::Halted& halted) {
    return halted.exit_code == 0 ? "" : "Escape gave exit code " + std::to_string(halted.exit_code);
  }
  return "Escape did not end the program";
}

struct PictureFaults : ::testing::Test {
  // A read that blocks would hang the test: the alarm ends it instead.
  void SetUp() override { alarm(60); }
  void TearDown() override { alarm(0); }
};

TEST_F(PictureFaults, EachGivesOneClearMessageAndTheProgramPlaysOnAndEnds) {
  int writer = -1;
  const PictureFault faults[] = {
      {"a fifo with no writer", [] { ASSERT_EQ(mkfifo("key.bmp", 0644), 0); }, "Not a regular file."},
      {"a fifo a writer holds open",
       [&] {
         ASSERT_EQ(mkfifo("key.bmp", 0644), 0);
         writer = open("key.bmp", O_RDWR | O_NONBLOCK);
         ASSERT_GE(writer, 0);
         ASSERT_EQ(write(writer, "BM", 2), 2);
       },
       "Not a regular file."},
      {"a link to /dev/zero", [] { Link("/dev/zero"); }, "Not a regular file."},
      {"a link to /dev/null", [] { Link("/dev/null"); }, "Not a regular file."},
      {"a link to /dev/urandom", [] { Link("/dev/urandom"); }, "Not a regular file."},
      {"a link to nothing", [] { Link("no-such-picture.bmp"); }, "No such file or directory."},
      {"a link to itself", [] { Link("key.bmp"); }, "Too many levels of symbolic links."},
      {"a sparse file past the size limit",
       [] {
         const int fd = open("key.bmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, off_t{600} * 1024 * 1024), 0);
         close(fd);
       },
       "File too large."},
      // A regular file that says it holds 0 bytes and then gives more than the limit while it is read.
      {"a link to /proc/self/pagemap, which grows past the size limit as it is read",
       [] { Link("/proc/self/pagemap"); }, "File too large."},
  };
  for (const PictureFault& f : faults) {
    SCOPED_TRACE(f.name);
    TemporaryFolder folder;
    f.make();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(CheckPictureFault(folder.Path(), f.reason), "");
    if (writer >= 0) {
      close(writer);
      writer = -1;
    }
  }
}

// A file its reader has no permission to read. Root reads any file, so as root the check runs in a child
// process that has given up root for the "nobody" user.
TEST_F(PictureFaults, AFileThatMayNotBeReadGivesPermissionDenied) {
  TemporaryFolder folder;
  fs::copy_file(duelpick_test::kRealPicture, "key.bmp");
  ASSERT_EQ(chmod("key.bmp", 0), 0);
  // The folder itself stays open to everyone whatever the umask: only the file is refused.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(CheckPictureFault(folder.Path(), "Permission denied."), "");
    return;
  }
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(77);
    const std::string problem = CheckPictureFault(folder.Path(), "Permission denied.");
    if (write(report[1], problem.data(), problem.size()) < 0) _exit(2);
    _exit(problem.empty() ? 0 : 1);
  }
  close(report[1]);
  const std::string problem = ReadToEndAndClose(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 77)
      << "as root the check needs a process that has given up root, and setgid/setuid to nobody (65534) failed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << problem;
}

}  // namespace
