// Load on one duelserver: N rooms (2 N WebSocket connections) playing at once, both editions, with
// commitments and openings as honest clients send them.
//
//   server_load --server PATH [--rooms N] [--seconds S] [--server-core C] [--load-core C] [--json FILE]
//
// Starts PATH pinned to one core (taskset), connects every room's two players from 127.1.0.0/16 (eight rooms
// an address, inside the server's default limits per address), waits until every room has both players,
// then lets every room play games back to back for S seconds: the left player opens, each side commits
// after a short think, reveals when asked, and checks the result. Measures the server's resident memory
// before and with every room in, its processor time, the frames per second both ways, the time from the
// second choice to the result on both screens (duelpick; duelpad's result waits for the countdown's blue
// step, so there the lateness behind that step), and every refusal and fault. Everything is bounded: the
// whole run ends after S + 120 seconds whatever happens, and only 127.0.0.0/8 is ever contacted.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "netplay/commitment.h"
#include "netplay/crypto.h"
#include "netplay/protocol.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Rooms share a source address eight at a time, so each address carries 16 connections; RunWorker
// turns a room's global index into its address with this.
constexpr int kRoomsPerAddress = 8;
// Subtracted from the time between the opener seeing "opened" and the second result in a duelpad
// room, so a result 7012 ms after "opened" is recorded as 112 ms late.
constexpr double kBlueStepMs = 6900;

// main clamps rooms to 1..20000 and seconds to 1..600; the cores go unchecked to taskset and
// sched_setaffinity.
struct Settings {
  std::string server;
  int rooms = 10000;
  int seconds = 30;
  int server_core = 1;
  int load_core = 0;
  std::string json;
};

// Indexed by the gesture's integer value, so the table's order must follow the enum's; the same
// names are sent in reveals and compared with the server's results.
const char* GestureName(netplay::Gesture gesture) {
  static constexpr const char* kNames[] = {"rock", "scissors", "paper"};
  return kNames[static_cast<int>(gesture)];
}

// ---- The server process ------------------------------------------------------------------------------

struct ServerProcess {
  pid_t pid = -1;
  uint16_t port = 0;
};

ServerProcess StartServer(const Settings& settings, const std::string& stats_file) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  ServerProcess server;
  server.pid = fork();
  if (server.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    // The server's log of every room is of no use here: its figures come through the stats file.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string core = std::to_string(settings.server_core);
    execlp("taskset", "taskset", "-c", core.c_str(), settings.server.c_str(), "--listen", "127.0.0.1", "--port", "0",
           "--stats-file", stats_file.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails; the pipe then closes with no line and the parent throws.
    _exit(127);
  }
  // The parent's copy of the write end is closed so the read below ends at end of file if the
  // child dies before its first line.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.rfind("duelserver listening on", 0) != 0 || colon == std::string::npos)
    throw std::runtime_error("the server did not start: " + line);
  server.port = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
  return server;
}

// Scans /proc/PID/status a word at a time for "VmRSS:" and returns the number after it, in KiB; 0
// if the process or the field is not there.
long RssKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    // Skips the rest of any other line.
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// The process's user and system time in seconds.
double CpuSeconds(pid_t pid) {
  // The command name in parentheses may hold spaces, so the fields are counted from after the last
  // ')'; the +2 skips ") " and makes the first field number 3.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  // Fields 14 and 15 are user and system time in clock ticks, turned into seconds by the tick
  // rate.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ---- The players -------------------------------------------------------------------------------------

struct Load;
struct Room;

// One WebSocket client of a room; each pending read, write and connect holds a shared_ptr to it,
// and writes are chained so only one async_write is under way at a time.
class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(Load& load, Room& room, netplay::Side side);
  void Connect(const tcp::endpoint& source);
  void Send(const netplay::Message& message);
  void Close();

 private:
  void Read();
  void Write();
  void Received(const netplay::Message& message);

  Load& load_;
  Room& room_;
  netplay::Side side_;
  websocket::stream<beast::tcp_stream> ws_;
  // Holds one whole frame per read; emptied after each is parsed.
  beast::flat_buffer buffer_;
  // Serialized frames waiting; the front is the one being written and stays here until its write
  // completes, so its buffer stays alive.
  std::deque<std::string> queue_;
  bool writing_ = false;
  // Set by Close so the errors that follow are not counted as faults.
  bool closing_ = false;
};

// Held by reference in players and timer handlers, so Load::rooms must never grow or move once
// players exist.
struct Room {
  std::string code;
  bool duelpad = false;
  tcp::endpoint source;
  std::shared_ptr<Player> left, right;
  std::unique_ptr<net::steady_timer> timer, left_think, right_think;
  uint64_t game = 0;
  // Per side, indexed by the Side's integer value: the gesture and nonce committed, kept for the
  // reveal and for checking the result.
  netplay::Gesture choice[2]{};
  std::string nonce[2];
  // Both reset at each open; a game is done when both players have had their result.
  int commits = 0, results = 0;
  Clock::time_point opened, second_commit;
};

// All state of one worker, driven by a single-threaded io_context, so handlers need no locks.
struct Load {
  Settings settings;
  net::io_context io{1};
  tcp::endpoint server;
  std::vector<Room> rooms;
  std::mt19937 random{12345};
  Clock::time_point start = Clock::now(), play_start, play_end;
  bool playing = false, stopping = false;
  // next_connect is the next room whose creator connects; connecting counts rooms from that
  // connect until the creator hears its peer is present; ready counts rooms with both players.
  size_t next_connect = 0, connecting = 0, ready = 0;
  uint64_t frames_in = 0, frames_out = 0, games = 0, faults = 0;
  std::map<std::string, uint64_t> fault_kinds;
  std::vector<double> duelpick_ms, duelpad_late_ms;
  std::function<void()> all_ready;

  // Inclusive at both ends.
  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  void Fault(const std::string& kind) {
    ++faults;
    // Every fault is counted; only the first three of each kind are printed.
    if (fault_kinds[kind]++ < 3) std::fprintf(stderr, "server_load: fault %s\n", kind.c_str());
  }

  // Opens connections a few hundred at a time: the creators, then each joiner once its room exists.
  void ConnectMore() {
    // At most 256 rooms are being set up at once; each Ready frees a slot.
    while (connecting < 256 && next_connect < rooms.size()) {
      Room& room = rooms[next_connect++];
      ++connecting;
      room.left->Connect(room.source);
    }
  }
  // The last room to be ready calls all_ready instead of connecting more.
  void Ready() {
    --connecting;
    ++ready;
    if (ready == rooms.size() && all_ready) all_ready();
    else ConnectMore();
  }

  // Once the play time is up no new game starts, so rooms fall idle; only the left player opens.
  void Open(Room& room) {
    if (!playing || Clock::now() >= play_end) return;
    room.commits = 0;
    room.results = 0;
    room.left->Send(netplay::Message("open"));
  }
  // After a random think of low..high ms, picks a gesture and a new nonce and sends only their
  // commitment; the second commit of a game stamps the time the duelpick latency is measured from.
  void Think(Room& room, netplay::Side side, int low, int high) {
    auto& timer = side == netplay::Side::Left ? room.left_think : room.right_think;
    timer->expires_after(std::chrono::milliseconds(Random(low, high)));
    timer->async_wait([this, &room, side](beast::error_code ec) {
      if (ec || stopping) return;
      const int s = static_cast<int>(side);
      room.choice[s] = static_cast<netplay::Gesture>(Random(0, 2));
      room.nonce[s] = netplay::NewNonce();
      if (++room.commits == 2) room.second_commit = Clock::now();
      (side == netplay::Side::Left ? room.left : room.right)
          ->Send(netplay::Message("commit").Add("game", room.game).Add(
              "hash", netplay::Commit(room.code, room.game, side, room.choice[s], room.nonce[s])));
    });
  }
  // Checks both sides' names against what was committed and that each fault field is there and
  // empty; one message can count two faults.
  void Result(Room& room, netplay::Side side, const netplay::Message& result) {
    for (int s = 0; s < 2; ++s) {
      const std::string* choice = result.Text(s == 0 ? "left" : "right");
      const std::string* fault = result.Text(s == 0 ? "left_fault" : "right_fault");
      if (!choice || *choice != GestureName(room.choice[s]) || !fault || !fault->empty())
        Fault("wrong-result " + netplay::Serialize(result));
    }
    (void)side;
    if (++room.results < 2) return;
    ++games;
    if (room.duelpad)
      duelpad_late_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - room.opened).count() -
                                kBlueStepMs);
    else
      duelpick_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - room.second_commit).count());
    // The next game opens 200 to 1000 ms later.
    room.timer->expires_after(std::chrono::milliseconds(Random(200, 1000)));
    room.timer->async_wait([this, &room](beast::error_code ec) {
      if (!ec && !stopping) Open(room);
    });
  }
};

Player::Player(Load& load, Room& room, netplay::Side side) : load_(load), room_(room), side_(side), ws_(load.io) {}

// The socket is bound to the room's own source address (port 0, chosen by the system) before
// connecting; a bind failure leaves the room never ready.
void Player::Connect(const tcp::endpoint& source) {
  auto self = shared_from_this();
  auto& socket = beast::get_lowest_layer(ws_).socket();
  beast::error_code ec;
  socket.open(tcp::v4(), ec);
  if (!ec) socket.bind(source, ec);
  if (ec) return load_.Fault("bind " + ec.message());
  // 30 s for connect and handshake together; cleared afterwards so idle waits between games are
  // not cut off.
  beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
  beast::get_lowest_layer(ws_).async_connect(load_.server, [this, self](beast::error_code ec) {
    if (ec) return load_.Fault("connect " + ec.message());
    ws_.async_handshake("127.0.0.1:" + std::to_string(load_.server.port()), "/ws?room=" + room_.code,
                        [this, self](beast::error_code ec) {
                          if (ec) return load_.Fault("handshake " + ec.message());
                          beast::get_lowest_layer(ws_).expires_never();
                          ws_.text(true);
                          // Reading starts before create or join is sent.
                          Read();
                          if (side_ == netplay::Side::Left)
                            Send(netplay::Message("create")
                                     .Add("edition", room_.duelpad ? "duelpad" : "duelpick")
                                     .Add("room", room_.code));
                          else
                            Send(netplay::Message("join").Add("room", room_.code));
                        });
  });
}

// Every frame is counted when queued, whether or not its write later succeeds.
void Player::Send(const netplay::Message& message) {
  queue_.push_back(netplay::Serialize(message));
  ++load_.frames_out;
  if (!writing_) Write();
}

// On an error the chain stops with writing_ still set, so later Sends only queue.
void Player::Write() {
  writing_ = true;
  ws_.async_write(net::buffer(queue_.front()), [this, self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) {
      if (!closing_) load_.Fault("write " + ec.message());
      return;
    }
    queue_.pop_front();
    writing_ = false;
    if (!queue_.empty()) Write();
  });
}

// Each completion is one frame; an unreadable frame counts a fault but reading goes on, while an
// error ends the loop, counted only if neither this player nor the worker is closing.
void Player::Read() {
  ws_.async_read(buffer_, [this, self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) {
      if (!closing_ && !load_.stopping) load_.Fault("read " + ec.message());
      return;
    }
    ++load_.frames_in;
    std::string reason;
    const auto message = netplay::ParseMessage(beast::buffers_to_string(buffer_.data()), &reason);
    buffer_.consume(buffer_.size());
    if (!message) load_.Fault("unreadable " + reason);
    else Received(*message);
    Read();
  });
}

// Closing the TCP socket without a WebSocket close makes every pending read and write complete
// with an error, which releases the Player.
void Player::Close() {
  closing_ = true;
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().close(ec);
}

// "created" brings in the joiner; "peer" present to the creator makes the room ready; "opened"
// starts the thinking; "committed" from the left sets the duelpick joiner thinking; "reveal-now"
// sends the kept choice and nonce.
void Player::Received(const netplay::Message& message) {
  const std::string& type = message.type;
  const bool left = side_ == netplay::Side::Left;
  if (type == "created") {
    room_.right->Connect(room_.source);
  } else if (type == "peer" && left) {
    const std::string* state = message.Text("state");
    if (state && *state == "present") load_.Ready();
    else load_.Fault("peer " + (state ? *state : std::string()));
  } else if (type == "opened") {
    room_.game = *message.Number("game");
    if (left) room_.opened = Clock::now();
    // duelpad: both think at once, well before blue; duelpick: the opener first, the other once told.
    if (room_.duelpad) load_.Think(room_, side_, 300, 3000);
    else if (left) load_.Think(room_, side_, 100, 600);
  } else if (type == "committed") {
    const std::string* side = message.Text("side");
    if (!room_.duelpad && !left && side && *side == "left") load_.Think(room_, side_, 100, 600);
  } else if (type == "reveal-now") {
    const int s = static_cast<int>(side_);
    Send(netplay::Message("reveal")
             .Add("game", room_.game)
             .Add("choice", GestureName(room_.choice[s]))
             .Add("nonce", room_.nonce[s]));
  } else if (type == "result") {
    load_.Result(room_, side_, message);
  } else if (type == "error" || type == "room-ended") {
    load_.Fault(netplay::Serialize(message));
  }
}

// Takes a copy and returns the value at floor(p × n), capped at the last: 200 values at 0.99 give
// index 198, 4 at 0.5 give index 2; empty gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Raises the soft limit to wanted but never above the hard limit and never lowers it.
void RaiseFileLimit(rlim_t wanted) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// One worker: the rooms [first, first + count) on connections of its own (a process holds only so many
// files). Tells the parent on `report` when every room has both players ('r'), waits for its go on `go`,
// plays for the set time, then writes its figures on `report` as lines of "name value".
int RunWorker(const Settings& settings, uint16_t port, size_t first, size_t count, int report, int go) {
  Load load;
  load.settings = settings;
  // Seeded from the first room, so workers differ from one another but each run repeats.
  load.random.seed(static_cast<unsigned>(first) + 1);
  load.server = tcp::endpoint(net::ip::make_address("127.0.0.1"), port);
  load.rooms.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Room& room = load.rooms[i];
    room.code = netplay::NewRoomCode();
    // Rooms alternate by global index: even ones duelpad, odd ones duelpick.
    room.duelpad = (first + i) % 2 == 0;
    // 127.1.X.Y with X = address / 250 and Y = 1 + address % 250: room 2001 is address 250, giving
    // 127.1.1.1.
    const size_t address = (first + i) / kRoomsPerAddress;
    room.source = tcp::endpoint(
        net::ip::address_v4(0x7F010000u + static_cast<uint32_t>(address / 250) * 256 + 1 + address % 250), 0);
    room.left = std::make_shared<Player>(load, room, netplay::Side::Left);
    room.right = std::make_shared<Player>(load, room, netplay::Side::Right);
    room.timer = std::make_unique<net::steady_timer>(load.io);
    room.left_think = std::make_unique<net::steady_timer>(load.io);
    room.right_think = std::make_unique<net::steady_timer>(load.io);
  }
  net::steady_timer play_timer(load.io), deadline(load.io);
  uint64_t frames_start = 0, frames_end = 0;
  // Closing every socket and cancelling every timer leaves the io_context no work, so run()
  // returns.
  auto finish = [&] {
    load.stopping = true;
    for (Room& room : load.rooms) {
      room.left->Close();
      room.right->Close();
      room.timer->cancel();
      room.left_think->cancel();
      room.right_think->cancel();
    }
    deadline.cancel();
    play_timer.cancel();
  };
  // Blocks the worker's only thread until the parent's go, so no frames are handled meanwhile; a
  // failed pipe or any byte but 'g' ends the worker.
  load.all_ready = [&] {
    char byte = 'r';
    if (write(report, &byte, 1) != 1 || read(go, &byte, 1) != 1 || byte != 'g') return finish();
    load.playing = true;
    load.play_start = Clock::now();
    load.play_end = load.play_start + std::chrono::seconds(settings.seconds);
    frames_start = load.frames_in + load.frames_out;
    for (Room& room : load.rooms) {
      // Openings spread over the first second so the rooms do not all open together.
      room.timer->expires_after(std::chrono::milliseconds(load.Random(0, 1000)));
      room.timer->async_wait([&load, &room](beast::error_code ec) { if (!ec) load.Open(room); });
    }
    // The games under way when the time is up end within duelpad's countdown.
    play_timer.expires_at(load.play_end + std::chrono::milliseconds(8000));
    play_timer.async_wait([&](beast::error_code ec) {
      if (ec) return;
      frames_end = load.frames_in + load.frames_out;
      finish();
    });
  };
  // Counted from setup, not from play; ends the worker even if rooms never got ready.
  deadline.expires_after(std::chrono::seconds(settings.seconds + 120));
  deadline.async_wait([&](beast::error_code ec) {
    if (ec) return;
    load.Fault("deadline: " + std::to_string(load.ready) + " rooms ready");
    finish();
  });
  load.ConnectMore();
  load.io.run();

  std::ostringstream out;
  // played is 1 only if the play timer fired and set frames_end.
  out << "ready " << load.ready << "\nplayed " << (frames_end > 0 ? 1 : 0) << "\ngames " << load.games << "\nframes "
      << frames_end - frames_start << "\nfaults " << load.faults << "\n";
  for (const auto& [kind, count] : load.fault_kinds) out << "fault " << count << " " << kind << "\n";
  for (double ms : load.duelpick_ms) out << "pick " << ms << "\n";
  for (double ms : load.duelpad_late_ms) out << "pad " << ms << "\n";
  const std::string text = out.str();
  // Loops over partial writes, since the figures can exceed one pipe write.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(report, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Forks one worker per 4000 rooms, waits until every worker is ready, sends all the go at once,
// samples the server meanwhile, and prints the combined figures as one JSON object.
int Run(const Settings& settings) {
  // Each process may hold only so many files: the rooms are shared among workers of at most kRoomsPerWorker.
  constexpr size_t kRoomsPerWorker = 4000;
  RaiseFileLimit(kRoomsPerWorker * 2 + 256);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Two connections per room plus a margin must fit under the hard limit, which the server
  // inherits.
  if (limit.rlim_max < static_cast<rlim_t>(settings.rooms) * 2 + 16) {
    std::fprintf(stderr, "server_load: the server may open only %lu files (ulimit -Hn), too few for %d rooms\n",
                 static_cast<unsigned long>(limit.rlim_max), settings.rooms);
    return 1;
  }
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(settings.load_core, &cpus);
  // The workers forked below inherit this core; taskset gives the server its own.
  sched_setaffinity(0, sizeof cpus, &cpus);

  char stats_template[] = "/tmp/duel-load-stats.XXXXXX";
  // Only a unique name is needed for the server to write its stats to, so the file is closed at
  // once.
  const int stats_fd = mkstemp(stats_template);
  if (stats_fd >= 0) close(stats_fd);
  const std::string stats_file = stats_template;
  const ServerProcess server = StartServer(settings, stats_file);
  // A short wait before the idle memory reading.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long rss_idle = RssKib(server.pid);
  const auto start = Clock::now();

  // report is the read end of the worker's figures, go the write end of its start byte; done is
  // set at end of file.
  struct Worker {
    pid_t pid;
    int report, go;
    std::string text;
    bool ready = false, done = false;
  };
  std::vector<Worker> workers;
  const size_t total = static_cast<size_t>(settings.rooms);
  // 10000 rooms make workers of 4000, 4000 and 2000 rooms.
  for (size_t first = 0; first < total; first += kRoomsPerWorker) {
    int report[2], go[2];
    if (pipe(report) != 0 || pipe(go) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      close(go[1]);
      // Closes inherited ends of earlier workers' pipes, so an earlier worker sees end of file on
      // go once the parent closes it.
      for (const Worker& other : workers) {
        close(other.report);
        close(other.go);
      }
      _exit(RunWorker(settings, server.port, first, std::min(kRoomsPerWorker, total - first), report[1], go[0]));
    }
    // Without the parent closing its copies, report would never reach end of file when the worker
    // exits.
    close(report[1]);
    close(go[0]);
    workers.push_back({pid, report[0], go[1], {}, false, false});
  }

  // Every worker's rooms in, then all play at once; the server's memory sampled every second meanwhile.
  long rss_loaded = 0, rss_peak = 0;
  double cpu_start = 0, cpu_end = 0, connect_seconds = 0, play_seconds = 0;
  Clock::time_point play_start;
  bool going = false;
  // 30 s beyond the workers' own deadline, so they normally end first.
  const auto deadline = start + std::chrono::seconds(settings.seconds + 150);
  while (Clock::now() < deadline) {
    std::vector<pollfd> fds;
    for (const Worker& worker : workers)
      if (!worker.done) fds.push_back({worker.report, POLLIN, 0});
    if (fds.empty()) break;
    // Waits at most a second, so the peak memory is sampled about once a second while playing.
    poll(fds.data(), fds.size(), 1000);
    if (going) rss_peak = std::max(rss_peak, RssKib(server.pid));
    for (Worker& worker : workers) {
      if (worker.done) continue;
      pollfd probe{worker.report, POLLIN, 0};
      if (poll(&probe, 1, 0) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(worker.report, buffer, sizeof buffer);
      // The first worker to finish after the go closes the measured play time and the CPU reading.
      if (n <= 0) {
        worker.done = true;
        if (cpu_end == 0 && going) {
          cpu_end = CpuSeconds(server.pid);
          play_seconds = std::chrono::duration<double>(Clock::now() - play_start).count();
        }
        continue;
      }
      worker.text.append(buffer, static_cast<size_t>(n));
      // The first byte is the readiness mark; everything after it is figures.
      if (!worker.ready && !worker.text.empty() && worker.text[0] == 'r') {
        worker.ready = true;
        worker.text.erase(0, 1);
      }
    }
    // 200 ms to settle after every room is in, then the loaded memory and the CPU start, then the
    // go to every worker.
    if (!going && std::all_of(workers.begin(), workers.end(), [](const Worker& w) { return w.ready; })) {
      connect_seconds = std::chrono::duration<double>(Clock::now() - start).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      rss_loaded = rss_peak = RssKib(server.pid);
      std::fprintf(stderr, "server_load: %d rooms in after %.1f s; server RSS %ld KiB (idle %ld KiB)\n",
                   settings.rooms, connect_seconds, rss_loaded, rss_idle);
      cpu_start = CpuSeconds(server.pid);
      play_start = Clock::now();
      going = true;
      for (const Worker& worker : workers) {
        const char byte = 'g';
        if (write(worker.go, &byte, 1) != 1) std::fprintf(stderr, "server_load: a worker is gone\n");
      }
    }
  }
  for (Worker& worker : workers) {
    close(worker.go);
    close(worker.report);
    if (!worker.done) kill(worker.pid, SIGKILL);
    waitpid(worker.pid, nullptr, 0);
  }
  // The stats file is read after the server has exited; trailing newlines are trimmed because its
  // text is set into the JSON as it stands.
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  std::ifstream stats_in(stats_file);
  std::string server_figures((std::istreambuf_iterator<char>(stats_in)), std::istreambuf_iterator<char>());
  std::remove(stats_file.c_str());
  while (!server_figures.empty() && server_figures.back() == '\n') server_figures.pop_back();

  // The workers' figures put together.
  uint64_t ready = 0, games = 0, frames = 0, faults = 0;
  // Play counts only if the go was sent and every worker reports having played.
  bool played = going;
  std::vector<double> pick, pad;
  std::map<std::string, uint64_t> fault_kinds;
  for (const Worker& worker : workers) {
    std::istringstream lines(worker.text);
    std::string name;
    bool worker_played = false;
    while (lines >> name) {
      if (name == "fault") {
        uint64_t count = 0;
        std::string kind;
        lines >> count;
        // The kind keeps its leading space, which the "x%s" line printed below relies on.
        std::getline(lines, kind);
        fault_kinds[kind] += count;
        continue;
      }
      double value = 0;
      lines >> value;
      if (name == "ready") ready += static_cast<uint64_t>(value);
      else if (name == "played") worker_played = value > 0;
      else if (name == "games") games += static_cast<uint64_t>(value);
      else if (name == "frames") frames += static_cast<uint64_t>(value);
      else if (name == "faults") faults += static_cast<uint64_t>(value);
      else if (name == "pick") pick.push_back(value);
      else if (name == "pad") pad.push_back(value);
    }
    played = played && worker_played;
  }
  // Without play, CPU percent and frames per second come out as 0.
  if (!played) play_seconds = 0;

  std::ostringstream json;
  // kib_per_room is (peak − idle) / ready: 4000 KiB idle, 204000 peak, 10000 rooms give 20; CPU
  // percent of 15 s over 30 s is 50.
  json << "{\"rooms\":" << settings.rooms << ",\"connections\":" << settings.rooms * 2 << ",\"rooms_ready\":" << ready
       << ",\"workers\":" << workers.size() << ",\"connect_seconds\":" << connect_seconds
       << ",\"play_seconds\":" << play_seconds << ",\"games\":" << games << ",\"server_rss_idle_kib\":" << rss_idle
       << ",\"server_rss_loaded_kib\":" << rss_loaded << ",\"server_rss_peak_kib\":" << rss_peak
       << ",\"kib_per_room\":" << (ready ? static_cast<double>(rss_peak - rss_idle) / static_cast<double>(ready) : 0)
       << ",\"server_cpu_percent\":" << (play_seconds > 0 ? 100 * (cpu_end - cpu_start) / play_seconds : 0)
       << ",\"frames_per_second\":" << (play_seconds > 0 ? static_cast<double>(frames) / play_seconds : 0)
       << ",\"duelpick_result_p50_ms\":" << Percentile(pick, 0.5)
       << ",\"duelpick_result_p99_ms\":" << Percentile(pick, 0.99)
       << ",\"duelpad_result_late_p50_ms\":" << Percentile(pad, 0.5)
       << ",\"duelpad_result_late_p99_ms\":" << Percentile(pad, 0.99) << ",\"faults\":" << faults
       << ",\"server\":" << (server_figures.empty() ? "null" : server_figures) << "}";
  std::printf("%s\n", json.str().c_str());
  if (!settings.json.empty()) std::ofstream(settings.json) << json.str() << "\n";
  for (const auto& [kind, count] : fault_kinds)
    std::fprintf(stderr, "server_load: %lu x%s\n", static_cast<unsigned long>(count), kind.c_str());
  // Exit 0 only with no faults, every room ready and play done.
  return faults == 0 && ready == total && played ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  // Options come in pairs; a lone last argument is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--server") settings.server = value;
    else if (name == "--rooms") settings.rooms = std::clamp(std::stoi(value), 1, 20000);
    else if (name == "--seconds") settings.seconds = std::clamp(std::stoi(value), 1, 600);
    else if (name == "--server-core") settings.server_core = std::stoi(value);
    else if (name == "--load-core") settings.load_core = std::stoi(value);
    else if (name == "--json") settings.json = value;
    else {
      std::fprintf(stderr, "server_load: unknown option %s\n", name.c_str());
      return 2;
    }
  }
  if (settings.server.empty()) {
    std::fprintf(stderr, "usage: server_load --server PATH [--rooms N] [--seconds S] [--server-core C] "
                         "[--load-core C] [--json FILE]\n");
    return 2;
  }
  // A write to a closed socket or pipe then fails with an error instead of ending the process; the
  // workers inherit this.
  signal(SIGPIPE, SIG_IGN);
  try {
    return Run(settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_load: %s\n", e.what());
    return 1;
  }
}
