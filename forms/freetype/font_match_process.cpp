#include "forms/freetype/font_match_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace forms::text {
namespace {

// File, index, weight, slant, then every family name the font declares; one a line.
constexpr const char* kAnswerFormat = "%{file}\\n%{index}\\n%{weight}\\n%{slant}\\n%{[]family{%{family}\\n}}";

// A number as FcPatternGetInteger gives it: a whole or fractional number, cut to a whole one. A range (a
// variable font's weights, "[50 200]") is not one.
std::optional<int> WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno != 0 || !std::isfinite(value) || std::fabs(value) > 1e9) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

std::string FcMatchPattern(const std::string& family) {
  std::string pattern;
  for (const char c : family) {
    if (c == '\\' || c == '-' || c == ':' || c == ',') pattern += '\\';
    pattern += c;
  }
  return pattern + ":weight=80:slant=0";
}

std::optional<FontMatch> ParseFcMatchAnswer(std::string_view answer) {
  std::vector<std::string_view> lines;
  while (!answer.empty()) {
    const size_t end = answer.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends with a line break
    lines.push_back(answer.substr(0, end));
    answer.remove_prefix(end + 1);
  }
  if (lines.size() < 5 || lines[0].empty()) return std::nullopt;
  FontMatch match;
  match.path = std::string(lines[0]);
  const std::optional<int> index = WholeNumber(lines[1]);
  if (!index) return std::nullopt;
  match.index = *index;
  // Like FcPatternGetInteger in process: a weight or slant that is no number leaves the regular default.
  if (const std::optional<int> weight = WholeNumber(lines[2])) match.weight = *weight;
  if (const std::optional<int> slant = WholeNumber(lines[3])) match.slant = *slant;
  for (size_t i = 4; i < lines.size(); ++i) match.families.emplace_back(lines[i]);
  return match;
}

FontMatchProcess::FontMatchProcess(const std::string& family, const std::string& program) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return;
  }
  // Its output into the pipe (dup2 leaves the copy open across exec), nothing to read, the program's own
  // standard error for fontconfig's warnings, as in process.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string pattern = FcMatchPattern(family);
  std::string name = "fc-match", option = "-f", format = kAnswerFormat;
  char* argv[] = {name.data(), option.data(), format.data(), const_cast<char*>(pattern.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return;
  }
  pid_ = pid;
  output_ = pipe_ends[0];
}

FontMatchProcess::~FontMatchProcess() { End(true); }

std::optional<FontMatch> FontMatchProcess::Take() {
  if (output_ < 0) return std::nullopt;
  std::string answer;
  char buffer[4096];
  bool whole = true;
  while (true) {
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n > 0) {
      answer.append(buffer, static_cast<size_t>(n));
      if (answer.size() > (size_t{1} << 20)) {  // no answer is this long
        whole = false;
        break;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      whole = false;
      break;
    }
  }
  // An answer counts only from a program that ran to its end and said it succeeded.
  if (!End(!whole) || !whole) return std::nullopt;
  return ParseFcMatchAnswer(answer);
}

bool FontMatchProcess::End(bool stop) {
  if (output_ >= 0) {
    close(output_);
    output_ = -1;
  }
  if (pid_ <= 0) return false;
  if (stop) kill(pid_, SIGKILL);
  int status = 0;
  pid_t reaped = 0;
  while ((reaped = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace forms::text
