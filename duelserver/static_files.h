// The site's files as the server sends them: which file a request names (never one outside the site's
// folder), its type, its compressed twin where the request takes one, and the tag a browser asks again with.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace duelserver {

// The content type of a file by its extension; application/octet-stream for others.
std::string_view ContentType(std::string_view path);

// The encodings an Accept-Encoding header allows ("br", "gzip"): names with a quality above zero, "*"
// standing for any other not refused.
std::set<std::string> AcceptedEncodings(std::string_view header);

// Why a request target names no file: the reason sent in the answer's body.
enum class Refusal { None, BadPath, NotFound };

struct ResolvedFile {
  std::string path;          // the file to send (the twin where one is sent)
  std::string content_type;  // of the file itself, not of the twin
  std::string encoding;      // "br", "gzip" or empty
  bool has_twins = false;    // answers carry "Vary: Accept-Encoding"
  uint64_t size = 0;         // of the file sent
  std::string etag;          // one tag for each form of the file
  std::string last_modified; // RFC 7231 date of the file itself
};

// The file a request target (path and query) names under `root` (an absolute, symlink-free folder: see
// CanonicalRoot), or the refusal: a target that does not start with "/", or holds NUL, a backslash, "." or
// ".." segments, after percent-decoding, is a BadPath; a file whose real path leaves the root (a symlink
// pointing out) is NotFound, as is a folder without index.html (no listing).
struct Resolution {
  Refusal refusal = Refusal::None;
  ResolvedFile file;
};
Resolution ResolveFile(const std::string& root, std::string_view target, std::string_view accept_encoding);

// The real path of the site's folder, or nullopt when it is not a folder.
std::optional<std::string> CanonicalRoot(const std::string& folder);

}  // namespace duelserver
