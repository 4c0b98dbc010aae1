/*
 * Runs one program in a child process made with fork and execv, with its standard output and error
 * sent to a temporary log file and its standard input read from /dev/null. Running polls waitpid
 * without blocking and keeps the first status it reaps in status_. WaitForExit and Kill are both
 * built on Running. The destructor kills the child if it still runs, then deletes the log file, so
 * Output has to be read before the object goes.
 */
#include "launched_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

std::string ExitStatus::Describe() const {
  // The code is only meaningful when exited is true; otherwise signal holds the terminating
  // signal, and strsignal adds its text.
  if (exited) return "exit code " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

LaunchedProgram::LaunchedProgram(const std::string& path, const std::string& working_directory,
                                 const std::vector<std::string>& arguments) {
  // The argument vector is made before fork: the child may only make async-signal-safe calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* tmp = std::getenv("TMPDIR");
  std::string log_template =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/duel-e2e-log.XXXXXX";
  // mkstemp fills in the XXXXXX in place, so log_template then holds the real path; on failure
  // pid_ stays -1 and Started() is false.
  const int log_fd = mkstemp(log_template.data());
  if (log_fd < 0) {
    std::perror("e2e: cannot create a log file");
    return;
  }
  log_path_ = log_template;
  // Taken before fork so the child can tell, through getppid, whether this process is still its
  // parent.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("e2e: fork");
    close(log_fd);
    return;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the test process died before the line above took effect
    // Both streams share the one log descriptor, so their output is interleaved in the order
    // written; closing the original leaves the two copies open.
    dup2(log_fd, STDOUT_FILENO);
    dup2(log_fd, STDERR_FILENO);
    close(log_fd);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) {
      static const char kNoDirectory[] = "e2e: cannot enter the working directory\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kNoDirectory, sizeof kNoDirectory - 1);
      _exit(127);
    }
    // execv does not search PATH, so `path` must name the file itself; it returns only on failure.
    execv(path.c_str(), argv.data());
    static const char kMessage[] = "e2e: cannot start the program\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(127);
  }
  // The parent's copy is closed; the child keeps writing, and Output reopens the file by its path.
  close(log_fd);
  pid_ = child;
}

LaunchedProgram::~LaunchedProgram() {
  Kill();
  if (!log_path_.empty()) unlink(log_path_.c_str());
}

bool LaunchedProgram::Running() {
  // Once status_ is set, waitpid is not called again, so later calls answer false without touching
  // the process.
  if (pid_ <= 0 || status_) return false;
  int wstatus = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &wstatus, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return true;
  ExitStatus status;
  if (got == pid_ && WIFEXITED(wstatus)) {
    status.exited = true;
    status.code = WEXITSTATUS(wstatus);
  } else if (got == pid_ && WIFSIGNALED(wstatus)) {
    status.signal = WTERMSIG(wstatus);
  } else {
    status.exited = true;  // already reaped elsewhere: nothing more can be known
    status.code = -1;
  }
  status_ = status;
  return false;
}

std::optional<ExitStatus> LaunchedProgram::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // If the program never started, Running is false with no status, so this returns nothing.
  return status_;
}

void LaunchedProgram::Kill() {
  if (!Running()) return;
  // The loop repeats SIGKILL every 5 s until WaitForExit sees the child reaped.
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught; the wait ends as soon as the kernel has torn the process down.
  while (!WaitForExit(std::chrono::seconds(5))) kill(pid_, SIGKILL);
}

std::string LaunchedProgram::Output() const {
  // Each call rereads the whole file from the start.
  if (log_path_.empty()) return {};
  std::ifstream in(log_path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
