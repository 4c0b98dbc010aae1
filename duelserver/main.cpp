// duelserver: the games' referee and the site's server in one process.
#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "duelserver/options.h"
#include "duelserver/privileges.h"
#include "duelserver/server.h"

namespace {

// write may take fewer bytes than it is given, so the loop resumes from `written`. It stops
// silently on an error or a zero write, which leaves the file cut short.
void WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = duelserver::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    // No options with an empty error means the usage was asked for: it goes to stdout with exit
    // code 0. A parse error goes to stderr with the usage and exit code 2.
    if (error.empty()) {
      std::fputs(duelserver::Usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "duelserver: %s\n%s", error.c_str(), duelserver::Usage().c_str());
    return 2;
  }
  // With SIGPIPE ignored, a write to a peer that has closed its end returns an error instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  duelserver::RaiseFileLimit();
  try {
    boost::asio::io_context io(1);
    duelserver::Server server(io, *options);
    // The figures' file is opened while the process may still write where it was started.
    int stats_fd = -1;
    if (!options->stats_file.empty()) {
      // O_TRUNC empties any earlier figures, and O_CLOEXEC keeps the descriptor out of any child
      // program.
      stats_fd = ::open(options->stats_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (stats_fd < 0) {
        std::fprintf(stderr, "duelserver: cannot write %s\n", options->stats_file.c_str());
        return 1;
      }
    }
    // An empty string means the privileges were dropped; any other string is the reason for a
    // refusal, which ends the run with exit code 1.
    if (const std::string refusal = duelserver::DropPrivileges(options->user); !refusal.empty()) {
      std::fprintf(stderr, "duelserver: %s\n", refusal.c_str());
      return 1;
    }
    boost::asio::signal_set signals(io, SIGINT, SIGTERM, SIGUSR1);
    // The handler is held in a std::function so that it can re-arm itself by reference. Only
    // SIGUSR1 re-arms it, so the figures can be asked for any number of times.
    std::function<void(const boost::system::error_code&, int)> on_signal =
        [&](const boost::system::error_code& ec, int signal) {
          if (ec) return;
          if (signal == SIGUSR1) {
            std::fprintf(stderr, "duelserver: figures %s\n", server.StatsJson().c_str());
            signals.async_wait(on_signal);
            return;
          }
          std::fprintf(stderr, "duelserver: stopping (signal %d)\n", signal);
          signals.clear();  // a second signal ends the process at once
          server.Stop();
        };
    signals.async_wait(on_signal);
    server.Start();
    std::printf("duelserver listening on http://%s%s%s:%u/\n",
                options->listen.find(':') != std::string::npos ? "[" : "", options->listen.c_str(),
                options->listen.find(':') != std::string::npos ? "]" : "", static_cast<unsigned>(server.port()));
    // The flush makes the line appear at once even when stdout is a pipe or a file.
    std::fflush(stdout);
    io.run();
    // The figures are read once io.run has returned, then logged and written to the figures file
    // with a newline.
    const std::string figures = server.StatsJson();
    std::fprintf(stderr, "duelserver: stopped; figures %s\n", figures.c_str());
    if (stats_fd >= 0) {
      WriteAll(stats_fd, figures + "\n");
      ::close(stats_fd);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "duelserver: %s\n", e.what());
    return 1;
  }
}
