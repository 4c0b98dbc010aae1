// The site over HTTP: files with their types, compressed twins by Accept-Encoding, tags and 304s, and no
// way out of the site's folder; the WebSocket's Origin check.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "server_support.h"

namespace servertest {
namespace {

// Two temporary folders: `folder` is served as the site and `outside` stands beyond it, so the
// symlinks made below can point out of the site.
struct Site {
  TempFolder folder, outside;
  Site() {
    folder.Write("index.html", "<!doctype html><title>start</title>");
    // game.js has a newer brotli twin and a gzip twin older than itself (left aside).
    folder.Write("game.js", "plain js", 2000000000);
    folder.Write("game.js.br", "brotli js", 2000000100);
    folder.Write("game.js.gz", "gzip js", 1000000000);
    folder.Write("key.bmp", "BM....");
    folder.Write("sub/readme.txt", "no listing of sub/");
    outside.Write("secret.txt", "outside the site");
    // escape.txt links to a file outside and escape-dir to the whole outside folder, and both must
    // answer 404; inside-link.html has a relative target inside the site and must be served like
    // index.html.
    EXPECT_EQ(symlink((outside.path() + "/secret.txt").c_str(), (folder.path() + "/escape.txt").c_str()), 0);
    EXPECT_EQ(symlink((outside.path()).c_str(), (folder.path() + "/escape-dir").c_str()), 0);
    EXPECT_EQ(symlink("index.html", (folder.path() + "/inside-link.html").c_str()), 0);
  }
};

// Each case sends one request and checks its status and the start of its body; the headers are
// checked only on 200 answers.
TEST(ServerHttp, ServesTheSiteAndNothingOutsideIt) {
  Site site;
  auto options = RunningServer::Defaults();
  options.site = site.folder.path();
  RunningServer server(options);
  struct Case {
    std::string target, method, accept;
    unsigned status;
    std::string type, encoding, body;  // body: the start of the expected body
  };
  // "gzip;q=0, *" still gets brotli because the wildcard accepts br. "gzip" alone gets the plain
  // file because its twin is older. "//etc/passwd" resolves inside the site and gives 404. Dot
  // segments, plain or percent-encoded, NUL, backslash, a malformed escape and a target without a
  // leading slash give 400 instead.
  const Case cases[] = {
      {"/", "GET", "", 200, "text/html; charset=utf-8", "", "<!doctype html>"},
      {"/index.html?lang=de", "GET", "", 200, "text/html; charset=utf-8", "", "<!doctype html>"},
      {"/game.js", "GET", "gzip, br", 200, "text/javascript; charset=utf-8", "br", "brotli js"},
      {"/game.js", "GET", "gzip;q=0, *", 200, "text/javascript; charset=utf-8", "br", "brotli js"},
      {"/game.js", "GET", "gzip", 200, "text/javascript; charset=utf-8", "", "plain js"},  // the stale twin
      {"/game.js", "GET", "br;q=0", 200, "text/javascript; charset=utf-8", "", "plain js"},
      {"/key.bmp", "GET", "", 200, "image/bmp", "", "BM"},
      {"/inside-link.html", "GET", "", 200, "text/html; charset=utf-8", "", "<!doctype html>"},
      {"/index.html", "HEAD", "", 200, "text/html; charset=utf-8", "", ""},
      {"/sub/", "GET", "", 404, "", "", "not-found"},  // no listing
      {"/missing.html", "GET", "", 404, "", "", "not-found"},
      {"/escape.txt", "GET", "", 404, "", "", "not-found"},  // a symlink out of the site
      {"/escape-dir/secret.txt", "GET", "", 404, "", "", "not-found"},
      {"//etc/passwd", "GET", "", 404, "", "", "not-found"},
      {"/../etc/passwd", "GET", "", 400, "", "", "bad-path"},
      {"/%2e%2e/%2e%2e/etc/passwd", "GET", "", 400, "", "", "bad-path"},
      {"/sub/..%2f..%2fetc%2fpasswd", "GET", "", 400, "", "", "bad-path"},
      {"/./index.html", "GET", "", 400, "", "", "bad-path"},
      {"/index.html%00.txt", "GET", "", 400, "", "", "bad-path"},
      {"/sub%5c..%5cindex.html", "GET", "", 400, "", "", "bad-path"},
      {"/%zz", "GET", "", 400, "", "", "bad-path"},
      {"index.html", "GET", "", 400, "", "", "bad-path"},
      {"/ws", "GET", "", 426, "", "", "websocket-only"},
      {"/index.html", "POST", "", 405, "", "", "method-not-allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target + " (Accept-Encoding: " + c.accept + ")");
    std::map<std::string, std::string> headers;
    // An empty `accept` leaves the header out rather than sending it empty.
    if (!c.accept.empty()) headers["Accept-Encoding"] = c.accept;
    HttpAnswer answer = HttpGet(server.port(), c.target, headers, c.method);
    EXPECT_EQ(answer.status, c.status);
    // Only a prefix is compared, so an empty expected body, as for HEAD, matches any body.
    EXPECT_EQ(answer.body.substr(0, c.body.size()), c.body);
    if (c.status != 200) continue;
    EXPECT_EQ(answer.headers["content-type"], c.type);
    EXPECT_EQ(answer.headers["content-encoding"], c.encoding);
    EXPECT_EQ(answer.headers["cache-control"], "no-cache");
    EXPECT_FALSE(answer.headers["etag"].empty());
    // Vary is expected only for /game.js, the one file here with compressed twins.
    EXPECT_EQ(answer.headers.count("vary"), c.target == "/game.js" ? 1u : 0u);
    if (c.method == "HEAD") {
      // 35 is the length of index.html's text: 15 for the doctype, 7 for the opening title tag, 5
      // for "start" and 8 for the closing tag.
      EXPECT_EQ(answer.headers["content-length"], "35");
    }
  }
}

TEST(ServerHttp, AnUnchangedFileIsNotSentAgain) {
  Site site;
  auto options = RunningServer::Defaults();
  options.site = site.folder.path();
  RunningServer server(options);
  const HttpAnswer plain = HttpGet(server.port(), "/game.js");
  const HttpAnswer brotli = HttpGet(server.port(), "/game.js", {{"Accept-Encoding", "br"}});
  ASSERT_EQ(plain.status, 200u);
  // Each form of the file has its own tag.
  EXPECT_NE(plain.headers.at("etag"), brotli.headers.at("etag"));
  // The header lists a non-matching tag before the real one; a match anywhere in the list is
  // enough for a 304.
  HttpAnswer again = HttpGet(server.port(), "/game.js", {{"If-None-Match", "\"x\", " + plain.headers.at("etag")}});
  EXPECT_EQ(again.status, 304u);
  EXPECT_EQ(again.body, "");
  EXPECT_EQ(again.headers["etag"], plain.headers.at("etag"));
  // The plain file's tag does not stand for the twin.
  EXPECT_EQ(HttpGet(server.port(), "/game.js", {{"Accept-Encoding", "br"}, {"If-None-Match", plain.headers.at("etag")}}).status,
            200u);
  // Rewriting game.js with a later time changes its tag, so the old tag no longer matches and the
  // full file comes back.
  site.folder.Write("game.js", "changed js", 2000000200);
  EXPECT_EQ(HttpGet(server.port(), "/game.js", {{"If-None-Match", plain.headers.at("etag")}}).status, 200u);
}

// Allowed are a missing Origin, the server's own address with any case in the scheme, and the
// configured origins, which match only with the same scheme.
TEST(ServerHttp, TheWebSocketIsOpenToItsOwnPagesAndTheOriginsGiven) {
  auto options = RunningServer::Defaults();
  options.origins = {"http://games.example:8080"};
  RunningServer server(options);
  // The own origin is built from the port the server actually bound, so it is known only here.
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::optional<std::string> origin;
    std::string target;
    unsigned status;
    std::string reason;
  };
  const Case cases[] = {
      {std::nullopt, "/ws", 101, ""},  // the desktop programs send no Origin
      {own, "/ws", 101, ""},
      {"HTTP://127.0.0.1:" + std::to_string(server.port()), "/ws", 101, ""},
      {"http://games.example:8080", "/ws", 101, ""},
      {"https://games.example:8080", "/ws", 403, "origin-refused"},
      {"http://evil.example", "/ws", 403, "origin-refused"},
      {"http://127.0.0.1:1", "/ws", 403, "origin-refused"},
      {"null", "/ws", 403, "origin-refused"},
      {std::nullopt, "/elsewhere", 404, "not-found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin.value_or("(no Origin)") + " at " + c.target);
    WsClient client(server.port(), c.origin, c.target);
    EXPECT_EQ(client.status(), c.status);
    // refused() must agree with the status, and a refused handshake's body is the reason followed
    // by a newline.
    EXPECT_EQ(client.refused(), c.status != 101);
    if (c.status != 101) {
      EXPECT_EQ(client.body(), c.reason + "\n");
    }
  }
  const auto log = server.Log();
  // Only the four 403 cases write this line; the 404 for /elsewhere has another reason and is not
  // counted.
  const auto refusals = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find("refused 127.0.0.1: origin-refused") != std::string::npos;
  });
  EXPECT_EQ(refusals, 4);
  // The stats JSON must count the same four refusals that the log shows.
  EXPECT_NE(server.StatsJson().find("\"origin-refused\":4"), std::string::npos) << server.StatsJson();
}

}  // namespace
}  // namespace servertest
