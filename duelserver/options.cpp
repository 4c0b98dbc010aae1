/*
 * Turns the server's command-line arguments into an Options value and supplies the usage text.
 * ParseOptions reads the arguments as name and value pairs. It checks numbers by range through
 * ParseNumber and origins through NormalizeOrigin, and stops at the first bad value with a message
 * in *error. A repeated option overrides its earlier value, except --origin, whose values
 * accumulate.
 */
#include "duelserver/options.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace duelserver {
namespace {

// Succeeds only when the whole text is a decimal number within [min, max]. For example "80x", an
// empty string, a leading "+" or space, and "70000" for uint16_t all fail and leave *out
// untouched.
template <typename Number>
bool ParseNumber(const std::string& text, Number min, Number max, Number* out) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max) return false;
  *out = value;
  return true;
}

}  // namespace

std::string Usage() {
  return "usage: duelserver [--listen ADDR] [--port N] [--site DIR] [--origin URL]... [--user NAME]\n"
         "                  [--stats-file FILE] [--max-connections N] [--max-per-address N]\n"
         "                  [--rooms-per-minute N] [--max-rooms N] [--idle-timeout SECONDS]\n"
         "Serves the site in DIR at / and the games' rooms at /ws (default 127.0.0.1:8080; --port 0\n"
         "picks a free port). Started as root, it becomes NAME (default nobody) after binding.\n"
         "SIGUSR1 prints the load and fault figures; SIGINT or SIGTERM end it.\n";
}

std::optional<std::string> NormalizeOrigin(const std::string& url) {
  std::string lower;
  for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!lower.empty() && lower.back() == '/') lower.pop_back();
  size_t scheme_end = lower.find("://");
  if (scheme_end == std::string::npos) return std::nullopt;
  const std::string scheme = lower.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string host = lower.substr(scheme_end + 3);
  if (host.empty() || host.find_first_of("/?#@ ") != std::string::npos) return std::nullopt;
  return lower;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  error->clear();
  // Every option takes exactly one value, so each pass consumes two arguments. "--help" or "-h"
  // anywhere stops parsing with *error left empty.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") return std::nullopt;
    // A final name with nothing after it: a name starting with "--" is reported as missing its
    // value, anything else as an unknown argument.
    if (i + 1 >= args.size()) {
      *error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    bool ok = true;
    unsigned seconds = 0;
    if (name == "--listen") {
      options.listen = value;
    } else if (name == "--port") {
      ok = ParseNumber<uint16_t>(value, 0, 65535, &options.port);
    } else if (name == "--site") {
      options.site = value;
    } else if (name == "--origin") {
      const auto origin = NormalizeOrigin(value);
      ok = origin.has_value();
      if (ok) options.origins.push_back(*origin);
    } else if (name == "--user") {
      options.user = value;
      ok = !value.empty();
    } else if (name == "--stats-file") {
      options.stats_file = value;
    } else if (name == "--max-connections") {
      ok = ParseNumber<size_t>(value, 1, 1000000, &options.max_connections);
    } else if (name == "--max-per-address") {
      ok = ParseNumber<size_t>(value, 1, 1000000, &options.max_per_address);
    } else if (name == "--rooms-per-minute") {
      ok = ParseNumber<unsigned>(value, 1, 1000000, &options.rooms_per_minute);
    } else if (name == "--max-rooms") {
      ok = ParseNumber<size_t>(value, 1, 1000000, &options.max_rooms);
    } else if (name == "--idle-timeout") {
      // On a bad value, seconds stays 0 and is stored, but the check below then returns nullopt,
      // so that Options is never returned.
      ok = ParseNumber<unsigned>(value, 1, 3600, &seconds);
      options.idle_timeout = std::chrono::seconds(seconds);
    } else {
      *error = "unknown option " + name;
      return std::nullopt;
    }
    if (!ok) {
      *error = "bad value for " + name + ": " + value;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace duelserver
