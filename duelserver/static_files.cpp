/*
 * Maps an HTTP request target to a file under the site's canonical root, or to a refusal.
 * ResolveFile percent-decodes the path and splits it into segments, refusing "." and "..". It
 * appends index.html to a folder and accepts only a regular file whose real path stays under the
 * root. It then picks the first precompressed twin (".br", then ".gz") that the Accept-Encoding
 * header allows and that is no older than the file, and builds the ETag. The root must come from
 * CanonicalRoot, because Inside compares real paths as plain strings.
 */
#include "duelserver/static_files.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace duelserver {
namespace {

// Extensions are lowered before this lookup, so "/A.HTML" still gets text/html.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".bmp", "image/bmp"},
    {".ttf", "font/ttf"},
    {".png", "image/png"},
    {".ico", "image/vnd.microsoft.icon"},
    {".txt", "text/plain; charset=utf-8"},
    {".webmanifest", "application/manifest+json"},
    {".json", "application/json"},
}};

// The twins, best first: the encoding's name and the suffix of its file.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kEncodings{{{"br", ".br"}, {"gzip", ".gz"}}};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Returns -1 for a non-hex digit, which makes Decode refuse the whole path.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes a path; nullopt for a broken escape.
std::optional<std::string> Decode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // An escape needs two more characters: "%4" at the end of the path has i + 2 == size and is
    // refused.
    if (i + 2 >= path.size()) return std::nullopt;
    const int high = HexValue(path[i + 1]), low = HexValue(path[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2F" becomes a real '/' and so splits segments, and "%2e%2e" becomes ".." and is refused by
    // the segment check.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<struct stat> StatFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

std::optional<std::string> RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The byte after the root must be '/', so the root "/site" does not contain "/site2/x" and the
// root itself is not inside.
bool Inside(const std::string& root, const std::string& path) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Seconds and nanoseconds are joined into one number, so a change within one second still changes
// the ETag and the twin's age check.
uint64_t Nanoseconds(const struct timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

std::string HttpDate(time_t when) {
  struct tm utc {};
  gmtime_r(&when, &utc);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return buffer;
}

}  // namespace

std::string_view ContentType(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot counts only after the last slash: "/v1.2/run" gets application/octet-stream.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string extension = Lower(path.substr(dot));
    for (const auto& [suffix, type] : kTypes)
      if (extension == suffix) return type;
  }
  return "application/octet-stream";
}

std::set<std::string> AcceptedEncodings(std::string_view header) {
  std::set<std::string> allowed, refused;
  while (!header.empty()) {
    const size_t comma = header.find(',');
    std::string_view part = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const size_t semicolon = part.find(';');
    const std::string name = Lower(Trim(part.substr(0, semicolon)));
    if (name.empty()) continue;
    double quality = 1.0;
    std::string_view params = semicolon == std::string_view::npos ? std::string_view{} : part.substr(semicolon + 1);
    while (!params.empty()) {
      const size_t next = params.find(';');
      const std::string_view param = params.substr(0, next);
      params = next == std::string_view::npos ? std::string_view{} : params.substr(next + 1);
      const size_t equals = param.find('=');
      if (equals == std::string_view::npos || Lower(Trim(param.substr(0, equals))) != "q") continue;
      const std::string value(Trim(param.substr(equals + 1)));
      char* end = nullptr;
      quality = std::strtod(value.c_str(), &end);
      // A q value that does not parse to its end ("q=", "q=high", "q=0.5x") counts as 0, so that
      // name is refused.
      if (value.empty() || end != value.c_str() + value.size()) quality = 0.0;
    }
    (quality > 0 ? allowed : refused).insert(name);
  }
  // "*" brings in br and gzip unless they are refused by name: "*, br;q=0" allows "*" and gzip.
  if (allowed.count("*"))
    for (const auto& [name, suffix] : kEncodings)
      if (!refused.count(std::string(name))) allowed.insert(std::string(name));
  return allowed;
}

std::optional<std::string> CanonicalRoot(const std::string& folder) {
  const auto real = RealPath(folder);
  if (!real) return std::nullopt;
  const auto info = StatFile(*real);
  if (!info || !S_ISDIR(info->st_mode)) return std::nullopt;
  return real;
}

Resolution ResolveFile(const std::string& root, std::string_view target, std::string_view accept_encoding) {
  Resolution result;
  // The query and fragment are cut off before decoding, so "%3F" stays part of the file name.
  const std::string_view raw_path = target.substr(0, target.find_first_of("?#"));
  const auto path = Decode(raw_path);
  if (!path || path->empty() || path->front() != '/' || path->find('\0') != std::string::npos ||
      path->find('\\') != std::string::npos) {
    result.refusal = Refusal::BadPath;
    return result;
  }
  // The segments of the path: empty ones ("//") fall away; "." and ".." are refused outright.
  std::string file = root;
  size_t start = 1;
  // For "/", the only segment is empty, so file stays the root and the folder branch below serves
  // root/index.html.
  while (start <= path->size()) {
    const size_t end = std::min(path->find('/', start), path->size());
    const std::string_view segment = std::string_view(*path).substr(start, end - start);
    if (segment == "." || segment == "..") {
      result.refusal = Refusal::BadPath;
      return result;
    }
    if (!segment.empty()) (file += '/') += segment;
    start = end + 1;
  }
  auto info = StatFile(file);
  // A folder gets index.html. If that file is missing, info is empty and the request is NotFound.
  if (info && S_ISDIR(info->st_mode)) {
    file += "/index.html";
    info = StatFile(file);
  }
  // Only regular files whose real path stays inside the root (a symlink out of it names nothing).
  const auto real = RealPath(file);
  if (!info || !S_ISREG(info->st_mode) || !real || !Inside(root, *real)) {
    result.refusal = Refusal::NotFound;
    return result;
  }
  ResolvedFile& out = result.file;
  out.path = *real;
  out.content_type = std::string(ContentType(*real));
  out.size = static_cast<uint64_t>(info->st_size);
  out.last_modified = HttpDate(info->st_mtim.tv_sec);
  const uint64_t modified = Nanoseconds(info->st_mtim);
  std::set<std::string> allowed;
  bool accepted_read = false;
  for (const auto& [name, suffix] : kEncodings) {
    const std::string twin = *real + std::string(suffix);
    const auto twin_info = StatFile(twin);
    const auto twin_real = twin_info ? RealPath(twin) : std::nullopt;
    // A twin that is a symlink leading out of the root, or that is not a regular file, is ignored.
    if (!twin_info || !S_ISREG(twin_info->st_mode) || !twin_real || !Inside(root, *twin_real)) continue;
    // has_twins is set even for a twin that is not sent, so every form of the answer carries Vary.
    out.has_twins = true;
    // Once br is chosen, gzip is still checked, but only for has_twins.
    if (!out.encoding.empty()) continue;
    // The header is parsed only if some twin exists, and at most once.
    if (!accepted_read) {
      allowed = AcceptedEncodings(accept_encoding);
      accepted_read = true;
    }
    // A twin older than its file (the file replaced after the build) is left aside.
    if (allowed.count(std::string(name)) && Nanoseconds(twin_info->st_mtim) >= modified) {
      out.path = *twin_real;
      out.encoding = std::string(name);
      out.size = static_cast<uint64_t>(twin_info->st_size);
    }
  }
  // The tag is the original file's mtime and size in hex, plus the encoding. For mtime 0x10, size
  // 0x20 and br it is "10-20-br" in quotes, so each encoding of the file gets its own tag.
  char tag[80];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(modified),
                static_cast<unsigned long long>(info->st_size), out.encoding.empty() ? "" : "-",
                out.encoding.c_str());
  out.etag = tag;
  return result;
}

}  // namespace duelserver
