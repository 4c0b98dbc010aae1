// The message link of Windows builds: WinHTTP's WebSocket client, loaded at run time from winhttp.dll
// (the programs import nothing new, and start on a system without it; a link opened there closes at once
// saying why). ws:// only: TLS is a reverse proxy's.
//
// Each link owns a thread, started when the link is opened: it connects and upgrades (WinHTTP's
// synchronous calls), then receives until the link ends, blocked in WinHttpWebSocketReceive, so an open
// link costs nothing while nothing arrives. A second thread, started once the link is open, sends the
// queued frames in order (WinHTTP allows one send beside one receive). Close sends the closing frame,
// closes the handles, which ends the calls under way, and joins both threads: nothing is posted after
// it returns.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "forms/core/message_link.h"
#include "forms/core/ws_url.h"

namespace forms {
namespace {

// The functions of winhttp.dll the link calls, found when the first link is opened.
struct WinHttp {
  decltype(&::WinHttpOpen) Open = nullptr;
  decltype(&::WinHttpConnect) Connect = nullptr;
  decltype(&::WinHttpOpenRequest) OpenRequest = nullptr;
  decltype(&::WinHttpSetOption) SetOption = nullptr;
  decltype(&::WinHttpSendRequest) SendRequest = nullptr;
  decltype(&::WinHttpReceiveResponse) ReceiveResponse = nullptr;
  decltype(&::WinHttpQueryHeaders) QueryHeaders = nullptr;
  decltype(&::WinHttpCloseHandle) CloseHandle = nullptr;
  decltype(&::WinHttpWebSocketCompleteUpgrade) CompleteUpgrade = nullptr;
  decltype(&::WinHttpWebSocketSend) Send = nullptr;
  decltype(&::WinHttpWebSocketReceive) Receive = nullptr;
  decltype(&::WinHttpWebSocketShutdown) Shutdown = nullptr;
  decltype(&::WinHttpWebSocketQueryCloseStatus) QueryCloseStatus = nullptr;
};

template <typename Function>
bool Find(HMODULE library, const char* name, Function& out) {
  // A function pointer from GetProcAddress is cast to its real type through a generic one.
  out = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
  return out != nullptr;
}

// winhttp.dll's functions, or null where the system has no WinHTTP with WebSocket (before Windows 8).
const WinHttp* LoadWinHttp() {
  static const std::optional<WinHttp> loaded = []() -> std::optional<WinHttp> {
    HMODULE library = LoadLibraryW(L"winhttp.dll");
    if (!library) return std::nullopt;
    WinHttp f;
    bool found = Find(library, "WinHttpOpen", f.Open) && Find(library, "WinHttpConnect", f.Connect) &&
                 Find(library, "WinHttpOpenRequest", f.OpenRequest) && Find(library, "WinHttpSetOption", f.SetOption) &&
                 Find(library, "WinHttpSendRequest", f.SendRequest) &&
                 Find(library, "WinHttpReceiveResponse", f.ReceiveResponse) &&
                 Find(library, "WinHttpQueryHeaders", f.QueryHeaders) && Find(library, "WinHttpCloseHandle", f.CloseHandle) &&
                 Find(library, "WinHttpWebSocketCompleteUpgrade", f.CompleteUpgrade) &&
                 Find(library, "WinHttpWebSocketSend", f.Send) && Find(library, "WinHttpWebSocketReceive", f.Receive) &&
                 Find(library, "WinHttpWebSocketShutdown", f.Shutdown) &&
                 Find(library, "WinHttpWebSocketQueryCloseStatus", f.QueryCloseStatus);
    if (!found) return std::nullopt;
    return f;
  }();
  return loaded ? &*loaded : nullptr;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Failure(const char* step, DWORD error) { return std::string(step) + " failed (error " + std::to_string(error) + ")"; }

// The largest frame taken from the server (the games' frames are far smaller).
constexpr size_t kMaxFrameBytes = 64 * 1024;

class WinHttpLink final : public MessageLink {
 public:
  WinHttpLink(const WinHttp* api, std::optional<WsUrl> url, std::string refusal, LinkPost post)
      : api_(api), url_(std::move(url)), refusal_(std::move(refusal)), post_(std::move(post)) {
    receiver_ = std::thread([this] { Run(); });
  }
  ~WinHttpLink() override { Close(); }

  void Send(std::string frame) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    queue_.push_back(std::move(frame));
    wake_.notify_all();
  }

  void Close() override {
    HINTERNET websocket = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      silenced_ = true;
      ended_ = true;
      queue_.clear();
      wake_.notify_all();
      websocket = websocket_;
    }
    if (websocket && !closing_sent_.exchange(true)) {
      // The player leaves (the program ends, or the room is over): the close frame says so, and the
      // server ends the room for the other player at once.
      static char left[] = "left";
      api_->Shutdown(websocket, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, left, sizeof left - 1);
    }
    CloseHandles();
    // The receiving thread starts the sending one: it is joined first.
    if (receiver_.joinable()) receiver_.join();
    if (sender_.joinable()) sender_.join();
  }

 private:
  void Post(LinkEvent::Kind kind, std::string text = {}) {
    std::lock_guard<std::mutex> lock(post_mutex_);
    if (!silenced_) post_(LinkEvent{kind, std::move(text)});
  }

  // Closes every handle still open (each once), which ends the blocking calls made on them.
  void CloseHandles() {
    std::lock_guard<std::mutex> lock(handles_mutex_);
    for (HINTERNET* handle : {&websocket_, &request_, &connection_, &session_}) {
      if (*handle) {
        api_->CloseHandle(*handle);
        *handle = nullptr;
      }
    }
  }

  // The link is over: the program hears why, once.
  void End(const std::string& reason) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      queue_.clear();
      wake_.notify_all();
    }
    Post(LinkEvent::Kind::Closed, reason);
  }

  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return silenced_;
  }

  // Opens the handle `out` with `open` unless the link was closed meanwhile.
  template <typename Open>
  bool OpenHandle(HINTERNET& out, Open open) {
    std::lock_guard<std::mutex> lock(handles_mutex_);
    if (Stopped()) return false;
    out = open();
    return out != nullptr;
  }

  // Connects and upgrades; the WebSocket handle, or an empty optional with the reason given.
  bool Connect(std::string* reason) {
    const WsUrl& url = *url_;
    if (!OpenHandle(session_, [&] {
          return api_->Open(L"duel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
        })) {
      *reason = Failure("WinHttpOpen", GetLastError());
      return false;
    }
    std::wstring host = Wide(url.host);
    auto port = static_cast<INTERNET_PORT>(std::stoul(url.port));
    if (!OpenHandle(connection_, [&] { return api_->Connect(session_, host.c_str(), port, 0); })) {
      *reason = Failure("WinHttpConnect", GetLastError());
      return false;
    }
    std::wstring target = Wide(url.target);
    if (!OpenHandle(request_, [&] {
          return api_->OpenRequest(connection_, L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
        })) {
      *reason = Failure("WinHttpOpenRequest", GetLastError());
      return false;
    }
    if (!api_->SetOption(request_, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) ||
        !api_->SendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) ||
        !api_->ReceiveResponse(request_, nullptr)) {
      *reason = Failure("the WebSocket upgrade", GetLastError());
      return false;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!api_->QueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                            &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status != 101) {
      *reason = "the server refused the WebSocket upgrade (HTTP status " + std::to_string(status) + ")";
      return false;
    }
    HINTERNET websocket = nullptr;
    if (!OpenHandle(websocket, [&] { return api_->CompleteUpgrade(request_, 0); })) {
      *reason = Failure("WinHttpWebSocketCompleteUpgrade", GetLastError());
      return false;
    }
    std::lock_guard<std::mutex> handles(handles_mutex_);
    api_->CloseHandle(request_);
    request_ = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    websocket_ = websocket;
    return true;
  }

  void Run() {
    if (!url_) return End(refusal_);
    if (!api_) return End("WinHTTP with WebSocket is not available on this system (winhttp.dll)");
    std::string reason;
    if (!Connect(&reason)) return End(Stopped() ? "closed" : reason);
    Post(LinkEvent::Kind::Opened);
    HINTERNET websocket = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      websocket = websocket_;
    }
    sender_ = std::thread([this, websocket] { SendQueued(websocket); });
    End(Receive(websocket));
  }

  // Receives until the link ends; the reason it ended.
  std::string Receive(HINTERNET websocket) {
    std::string message;
    std::string buffer(4096, '\0');
    for (;;) {
      DWORD got = 0;
      WINHTTP_WEB_SOCKET_BUFFER_TYPE type{};
      DWORD error = api_->Receive(websocket, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &type);
      if (error != ERROR_SUCCESS) return Stopped() ? "closed" : Failure("WinHttpWebSocketReceive", error);
      switch (type) {
        case WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE:
        case WINHTTP_WEB_SOCKET_BINARY_FRAGMENT_BUFFER_TYPE:
        case WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE:
        case WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE:
          message.append(buffer.data(), got);
          if (message.size() > kMaxFrameBytes) return "a frame larger than " + std::to_string(kMaxFrameBytes) + " bytes";
          if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE) Post(LinkEvent::Kind::Message, std::move(message));
          // Only text frames carry the games' messages; anything else is passed over.
          if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE || type == WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE) {
            message.clear();
          }
          break;
        case WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE: {
          USHORT code = 0;
          char why[128] = {};
          DWORD length = 0;
          if (api_->QueryCloseStatus(websocket, &code, why, sizeof why, &length) != ERROR_SUCCESS) length = 0;
          if (!closing_sent_.exchange(true)) {
            // The player leaves (the program ends, or the room is over): the close frame says so, and the
      // server ends the room for the other player at once.
      static char left[] = "left";
      api_->Shutdown(websocket, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, left, sizeof left - 1);
          }
          return length ? std::string(why, length) : "closed (" + std::to_string(code) + ")";
        }
      }
    }
  }

  // Sends the queued frames in order until the link ends.
  void SendQueued(HINTERNET websocket) {
    for (;;) {
      std::string frame;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return ended_ || !queue_.empty(); });
        if (ended_) return;
        frame = std::move(queue_.front());
        queue_.pop_front();
      }
      DWORD error = api_->Send(websocket, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE, frame.data(),
                               static_cast<DWORD>(frame.size()));
      if (error != ERROR_SUCCESS) return;  // the receiving side hears the end too
    }
  }

  const WinHttp* api_;
  std::optional<WsUrl> url_;
  std::string refusal_;
  LinkPost post_;
  std::mutex post_mutex_;

  std::mutex mutex_;  // the queue and the flags
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool ended_ = false;
  bool silenced_ = false;
  std::atomic<bool> closing_sent_{false};

  std::mutex handles_mutex_;
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  HINTERNET websocket_ = nullptr;

  std::thread receiver_;
  std::thread sender_;
};

}  // namespace

std::unique_ptr<MessageLink> OpenMessageLink(const std::string& url, LinkPost post) {
  std::string reason;
  std::optional<WsUrl> parsed = ParseWsUrl(url, &reason);
  return std::make_unique<WinHttpLink>(parsed ? LoadWinHttp() : nullptr, std::move(parsed), std::move(reason),
                                       std::move(post));
}

}  // namespace forms
