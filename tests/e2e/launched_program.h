// A program started for one test: its process, its output and its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How a process ended.
struct ExitStatus {
  bool exited = false;  // ended by returning or calling exit; otherwise killed by `signal`
  int code = 0;
  int signal = 0;

  bool CleanExit() const { return exited && code == 0; }
  std::string Describe() const;
};

class LaunchedProgram {
 public:
  // Starts `path` with `arguments` in the current environment, in `working_directory` if one is given
  // (otherwise in the test's own); its standard output and error go to a log file of its own. The child
  // is killed if the test process dies, so no program outlives a crashed test run.
  explicit LaunchedProgram(const std::string& path, const std::string& working_directory = {},
                           const std::vector<std::string>& arguments = {});
  ~LaunchedProgram();
  LaunchedProgram(const LaunchedProgram&) = delete;
  LaunchedProgram& operator=(const LaunchedProgram&) = delete;

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }

  // Reaps the process if it has ended; true while it still runs.
  bool Running();
  // Waits up to `timeout` for the process to end; nothing if it still runs then.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
  // How the process ended, once it has, as WaitForExit or Running saw it.
  const std::optional<ExitStatus>& Ended() const { return status_; }
  // Kills the process if it still runs and reaps it.
  void Kill();
  // All the program wrote to its standard output and error so far.
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  std::string log_path_;
  std::optional<ExitStatus> status_;
};

}  // namespace e2e
