// duelserver as a program: the port it chose printed first, root given up after binding, the figures on
// SIGUSR1 and in the stats file at the end, SIGTERM telling the players, bad arguments refused.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netplay/protocol.h"
#include "server_support.h"

extern char** environ;

namespace servertest {
namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // the program's stdout
};

// Starts duelserver with `args`, its stderr into `stderr_path`.
Child Start(const std::vector<std::string>& args, const std::string& stderr_path) {
  Child child;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{DUELSERVER_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawn(&child.pid, DUELSERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  child.out = pipe_fds[0];
  return child;
}

// The first line the program writes on stdout, within `limit`.
std::string FirstLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd poll_fd{fd, POLLIN, 0};
    if (left <= 0ms || poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

// The exit status, or nullopt when the program did not end within `limit` (it is then killed).
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return std::nullopt;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The values of a line of /proc/PID/status ("Uid:", "Groups:").
std::string StatusLine(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "(none)";
}

bool WaitForText(const std::string& path, const std::string& text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (ReadFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(ServerProgram, RunsUnprivilegedReportsItsFiguresAndEndsCleanly) {
  TempFolder folder;
  folder.Write("site/index.html", "<!doctype html>");
  const std::string errors = folder.path() + "/stderr.txt", stats = folder.path() + "/stats.json";
  Child child = Start({"--port", "0", "--site", folder.path() + "/site", "--stats-file", stats}, errors);
  ASSERT_GT(child.pid, 0);
  const std::string line = FirstLine(child.out, 10s);
  const std::string prefix = "duelserver listening on http://127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line << "\n" << ReadFile(errors);
  const uint16_t port = static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
  // Started as root (as the tests often are), it runs as nobody with no supplementary groups; started as
  // anyone else, as that user.
  std::string uid = std::to_string(getuid());
  if (getuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "the user nobody is missing";
    uid = std::to_string(nobody->pw_uid);
    EXPECT_EQ(StatusLine(child.pid, "Groups:").find_first_not_of(" \t"), std::string::npos)
        << StatusLine(child.pid, "Groups:");
  }
  EXPECT_EQ(StatusLine(child.pid, "Uid:"), "\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid);
  EXPECT_EQ(HttpGet(port, "/index.html").status, 200u);  // the site is read as that user

  WsClient left(port), right(port);
  left.Send(netplay::Message("create").Add("edition", "duelpad"));
  const auto created = left.ReadUntil("created");
  ASSERT_TRUE(created);
  right.Send(netplay::Message("join").Add("room", TextOf(*created, "room")));
  ASSERT_TRUE(right.ReadUntil("joined"));

  kill(child.pid, SIGUSR1);
  EXPECT_TRUE(WaitForText(errors, "\"websockets\":2,", 5s)) << ReadFile(errors);
  kill(child.pid, SIGTERM);
  for (WsClient* player : {&left, &right}) {
    ASSERT_TRUE(player->WaitClosed(5s));
    EXPECT_EQ(player->close_code(), 1001);
    EXPECT_EQ(player->close_reason(), "server-stopping");
  }
  EXPECT_EQ(WaitExit(child.pid, 10s), 0);
  close(child.out);
  const std::string figures = ReadFile(stats);
  EXPECT_NE(figures.find("\"rooms_created\":1,"), std::string::npos) << figures;
  EXPECT_NE(figures.find("\"peak_rss_kib\":"), std::string::npos) << figures;
  const std::string log = ReadFile(errors);
  EXPECT_NE(log.find("room created by 127.0.0.1"), std::string::npos) << log;
  EXPECT_EQ(log.find(TextOf(*created, "token")), std::string::npos) << "a seat's token in the log";
}

TEST(ServerProgram, RefusesBadArgumentsAndRoot) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  std::vector<Case> cases = {
      {{"--port", "70000"}, 2, "bad value for --port"},
      {{"--bogus", "1"}, 2, "unknown option --bogus"},
      {{"--port"}, 2, "--port needs a value"},
      {{"--origin", "ftp://x"}, 2, "bad value for --origin"},
      {{"--site", folder.path() + "/missing"}, 1, "is not a folder"},
      {{"--listen", "999.1.1.1"}, 1, "bad listen address"},
  };
  // Only a process started as root can be asked to stay root or to become someone unknown.
  if (getuid() == 0) {
    cases.push_back({{"--port", "0", "--user", "root"}, 1, "refusing to run as root"});
    cases.push_back({{"--port", "0", "--user", "no-such-user-xq"}, 1, "does not exist"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const std::string errors = folder.path() + "/stderr.txt";
    Child child = Start(c.args, errors);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(WaitExit(child.pid, 10s), c.status);
    close(child.out);
    EXPECT_NE(ReadFile(errors).find(c.says), std::string::npos) << ReadFile(errors);
  }
}

}  // namespace
}  // namespace servertest
