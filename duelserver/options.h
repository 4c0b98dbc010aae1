// duelserver's command line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace duelserver {

struct Options {
  std::string listen = "127.0.0.1";
  uint16_t port = 8080;                  // 0: a free port, printed on the first line of stdout
  std::string site;                      // the built site's folder; empty: no files, only /ws
  std::vector<std::string> origins;      // pages of other origins allowed to open /ws
  std::string user = "nobody";           // who a server started as root becomes after binding
  std::string stats_file;                // figures written here at exit
  size_t max_connections = 25000;        // open connections in all
  size_t max_per_address = 32;           // open connections from one address
  unsigned rooms_per_minute = 10;        // rooms one address may create a minute
  size_t max_rooms = 20000;
  std::chrono::milliseconds handshake_timeout{10000};  // HTTP request, WebSocket upgrade, close
  std::chrono::milliseconds idle_timeout{60000};       // a silent WebSocket is pinged, then dropped
  size_t write_queue_frames = 256;       // frames waiting for a client that does not read: then dropped
};

// Parses the arguments after the program's name; nullopt with *error set for a bad one, or with *error
// empty for --help (the usage is then in *usage).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

// The usage text of --help and of a bad option.
std::string Usage();

// An --origin value in the form compared with a request's Origin: lowercase scheme and host, no trailing
// slash, no path; nullopt when it is no http(s) origin.
std::optional<std::string> NormalizeOrigin(const std::string& url);

}  // namespace duelserver
