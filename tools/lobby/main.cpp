// lobby: the platform-lobby stand-in as a program.
//
//   lobby [--client PROGRAM] [--ini FILE] [--log FILE] [--game N] [--server HOST]
//         [--port N] [--user N] [--table N] [--chair N] [--look-on] [--title TEXT]
//         [--fields N] [--sign TEXT] [--table-ini FILE] [--game-server PROGRAM]
//         [--server-option ARG]... [--client-ini FILE] [--relaunch N]
//         [--advert-root DIR] [--host-list FILE]
//
// --client   the game client to start with the lobby's command line; the
//            stand-in ends when the client ends, with its exit status
// --ini      ini file whose [Lobby] ChannelKey gives the lobby key (the
//            client's own ini, so that both ends agree)
// --log      also append every event line to this file
// --fields   how many command-line fields to give (9 to 15; fewer to try
//            the client's question)
// --sign     the answer to the client's queries
// --table-ini ini file of the table (tools/table), read where it stands
//            among the options: later options override it
// --client-ini the client's own ini: before the client starts, the lobby
//            writes there whether it is a match client ([Test] IsMatch, 1
//            in a match room, else 0), as it launches a match's client
// --relaunch at most this many times, a client that ended by a signal (a
//            crash, a kill) is started again with the same command line, as
//            the platform does for a game that died mid-round
// --advert-root serve the folder's pages (the local advert page) with
//            lighttpd on a free loopback port and give the client
//            "127.0.0.1:<port>" as the advert host (in the room record and
//            as [Links] ServiceHost of the --client-ini, where the client
//            builds the advert address); it is stopped when the lobby ends
// --host-list write the advert browser's allowed-host file there, listing
//            127.0.0.1, with the key the client reads ([Advert] HostListKey
//            of the --client-ini, else of the --ini, else the built-in one)
//
// --game-server  first start this game-server stand-in on a free loopback
//            port with the same table (and the --ini), and seat the client
//            at it; it is stopped when the lobby ends
//
// With --client the lobby ends when the client ends, or on a stop signal
// (interrupt or terminate), which it passes on to the client first.
//
// It prints "lobby window H" and the command line, then one line per event.
// Without --client it runs until interrupted or terminated.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "panels/host_list.h"
#include "platform/framework_utils.h"
#include "port/socket.h"
#include "port/files.h"
#include "port/process.h"
#include "port/profile.h"
#include "tools/lobby/lobby_stand_in.h"

namespace {

constexpr unsigned kClientGraceMs = 10000;
constexpr unsigned kServerStartMs = 5000;

// A server the lobby runs as a child, with a temporary folder of its own for
// its files; Stop (or the end of the object) ends the child and removes the
// folder.
class ChildServer {
 public:
  ChildServer() = default;
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;
  ~ChildServer() { Stop(); }

  // Makes the folder ("<prefix>-XXXXXX" in the temporary folder).
  bool MakeFolder(const char* prefix) {
    std::error_code failed;
    std::string pattern = (std::filesystem::temp_directory_path(failed) / (std::string(prefix) + "-XXXXXX")).string();
    if (failed || !mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    return true;
  }
  bool Start(const std::string& program, const std::vector<std::string>& args) {
    pid_ = port::StartProcess(program, args, false);
    return pid_ > 0;
  }
  // False once the child ended (it is then reaped).
  bool Running() {
    if (pid_ > 0 && port::WaitProcessFor(pid_, 0) != port::kProcessRunning) pid_ = -1;
    return pid_ > 0;
  }
  void Stop() {
    if (pid_ > 0) port::StopProcess(pid_, kGraceMs);
    pid_ = -1;
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      folder_.clear();
    }
  }
  const std::string& folder() const { return folder_; }

 private:
  static constexpr unsigned kGraceMs = 3000;
  int pid_ = -1;
  std::string folder_;
};

// The game-server stand-in as a child: a free loopback port it reports in a
// file, the table in an ini both read, both in a folder of their own.
class StandInServer {
 public:
  bool Start(const std::string& program, const LobbySeating& seating, const std::string& channelIni,
             const std::vector<std::string>& extra) {
    if (!child_.MakeFolder("lobby")) {
      std::fprintf(stderr, "lobby: no temporary folder\n");
      return false;
    }
    const std::string& folder = child_.folder();
    std::string table = folder + "/table.ini", portFile = folder + "/port";
    if (!WriteTableSeating(table, seating)) {
      std::fprintf(stderr, "lobby: cannot write %s\n", table.c_str());
      return false;
    }
    std::vector<std::string> args = {"--port", "0", "--port-file", portFile, "--table-ini", table};
    if (!channelIni.empty()) args.insert(args.end(), {"--ini", channelIni});
    args.insert(args.end(), extra.begin(), extra.end());
    if (!child_.Start(program, args)) {
      std::fprintf(stderr, "lobby: cannot start %s\n", program.c_str());
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!child_.Running()) break;
      std::string text;
      if (port::ReadWholeFile(portFile, text) && !text.empty() && text.back() == '\n') {
        port_ = static_cast<std::int32_t>(ReadDecimal(text.c_str()));
        std::printf("game server on %d\n", port_);
        return port_ > 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "lobby: the game server did not report its port\n");
    return false;
  }

  void Stop() { child_.Stop(); }
  std::int32_t port() const { return port_; }

 private:
  ChildServer child_;
  std::int32_t port_ = 0;
};

// The local advert pages: lighttpd in the foreground on a free loopback
// port, its configuration in a folder of its own.
class AdvertServer {
 public:
  bool Start(const std::string& root) {
    if (!child_.MakeFolder("advert")) return false;
    const std::string& folder = child_.folder();
    port_ = FreePort();
    std::error_code failed;
    const std::string absolute = std::filesystem::absolute(root, failed).string();
    if (port_ <= 0 || failed) return false;
    const std::string config = folder + "/lighttpd.conf";
    std::string c;
    c += "server.document-root = \"" + absolute + "\"\n";
    c += "server.bind = \"127.0.0.1\"\n";
    c += "server.port = " + std::to_string(port_) + "\n";
    c += "server.errorlog = \"" + folder + "/server.log\"\n";
    c += "mimetype.assign = (\".htm\" => \"text/html; charset=utf-8\", \".html\" => \"text/html; charset=utf-8\")\n";
    if (!port::WriteWholeFile(config, c)) return false;
    if (!child_.Start("/usr/sbin/lighttpd", {"-D", "-f", config})) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!child_.Running()) return false;
      const port::SocketHandle probe = port::OpenTcpSocket();
      const bool up =
          probe != port::kInvalidSocket &&
          port::ConnectSocket(probe, port::LoopbackAddress(static_cast<std::uint16_t>(port_)), 200);
      if (probe != port::kInvalidSocket) port::CloseSocket(probe);
      if (up) {
        std::printf("advert pages on %d\n", port_);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void Stop() { child_.Stop(); }
  std::int32_t port() const { return port_; }

 private:
  static std::int32_t FreePort();

  ChildServer child_;
  std::int32_t port_ = 0;
};

std::int32_t AdvertServer::FreePort() {
  const port::SocketHandle s = port::OpenTcpSocket();
  if (s == port::kInvalidSocket) return 0;
  const std::int32_t port =
      port::BindSocket(s, port::LoopbackAddress(0)) ? static_cast<std::int32_t>(port::LocalPort(s)) : 0;
  port::CloseSocket(s);
  return port;
}

// The allowed-host file listing the local advert server, written whole
// under another name first.
bool WriteLocalHostList(const std::string& path, const std::string& keyIni) {
  const HostListKey key = keyIni.empty() ? DefaultHostListKey() : LoadHostListKey(keyIni);
  std::string bytes;
  std::error_code failed;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
  const std::string partial = path + "." + std::to_string(getpid());
  if (!EncodeHostList({"127.0.0.1"}, key, bytes) || !port::WriteWholeFile(partial, bytes)) return false;
  std::filesystem::rename(partial, path, failed);
  return !failed;
}

int Usage() {
  std::fprintf(stderr,
               "usage: lobby [--client PROGRAM] [--ini FILE] [--log FILE] [--game N] [--server HOST] [--port N]\n"
               "             [--user N] [--table N] [--chair N] [--look-on] [--title TEXT] [--fields N] [--sign TEXT]\n"
               "             [--table-ini FILE] [--game-server PROGRAM] [--server-option ARG]...\n"
               "             [--client-ini FILE] [--relaunch N] [--advert-root DIR] [--host-list FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  LobbySeating seating;
  std::string client, ini, log, serverProgram, clientIni, advertRoot, hostList;
  int relaunches = 0;
  std::vector<std::string> serverOptions;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--look-on") {
      seating.lookOn = 1;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    std::int32_t number = ReadDecimal(value.c_str());
    if (option == "--table-ini") {
      if (!ReadTableSeating(value, seating)) {
        std::fprintf(stderr, "lobby: cannot read the table from %s\n", value.c_str());
        return 1;
      }
    } else if (option == "--client") client = value;
    else if (option == "--game-server") serverProgram = value;
    else if (option == "--server-option") serverOptions.push_back(value);
    else if (option == "--ini") ini = value;
    else if (option == "--client-ini") clientIni = value;
    else if (option == "--relaunch") relaunches = number;
    else if (option == "--advert-root") advertRoot = value;
    else if (option == "--host-list") hostList = value;
    else if (option == "--log") log = value;
    else if (option == "--game") seating.gameId = number;
    else if (option == "--server") seating.serverAddress = value;
    else if (option == "--port") seating.serverPort = number;
    else if (option == "--user") seating.userId = number;
    else if (option == "--table") seating.tableNo = number;
    else if (option == "--chair") seating.chairNo = number;
    else if (option == "--title") seating.title = value;
    else if (option == "--fields") seating.fieldCount = number;
    else if (option == "--sign") seating.signAnswer = value;
    else return Usage();
  }
  if (seating.fieldCount < 1 || seating.fieldCount > 15 || relaunches < 0) return Usage();
  if (seating.otherPlayers.empty() && seating.lookers.empty()) {
    seating.otherPlayers.push_back(MakeLobbyUser(seating.userId + 1, (seating.chairNo + 1) % 4, 0, "east"));
    seating.lookers.push_back(MakeLobbyUser(seating.userId + 2, -1, 1, "watcher"));
  }

  port::BlockStopSignals();
  if (!hostList.empty() && !WriteLocalHostList(hostList, !clientIni.empty() ? clientIni : ini)) {
    std::fprintf(stderr, "lobby: cannot write the allowed-host file %s\n", hostList.c_str());
    return 1;
  }
  AdvertServer adverts;
  if (!advertRoot.empty()) {
    if (!adverts.Start(advertRoot)) {
      std::fprintf(stderr, "lobby: the advert pages of %s cannot be served\n", advertRoot.c_str());
      return 1;
    }
    seating.advertHost = "127.0.0.1:" + std::to_string(adverts.port());
    // The client builds the advert address from its ini's service host.
    if (!clientIni.empty() && !port::WriteProfileString("Links", "ServiceHost", seating.advertHost.c_str(), clientIni)) {
      std::fprintf(stderr, "lobby: cannot write %s\n", clientIni.c_str());
      return 1;
    }
  }
  StandInServer server;
  if (!serverProgram.empty()) {
    if (!server.Start(serverProgram, seating, ini, serverOptions)) return 1;
    seating.serverAddress = "127.0.0.1";
    seating.serverPort = server.port();
  }

  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey(ini, key);
  LobbyStandIn lobby(seating, key);
  std::mutex printLock;
  auto say = [&](const std::string& text) {
    std::string line = text + "\n";
    std::lock_guard<std::mutex> lock(printLock);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    if (!log.empty()) port::AppendToFile(log, line);
  };
  if (server.port() > 0) say("game server port " + std::to_string(server.port()));
  lobby.SetEventSink([&](const LobbyStandIn::Event& event) { say(LobbyStandIn::Describe(event)); });
  if (!lobby.Open()) {
    std::fprintf(stderr, "lobby: cannot open the lobby window\n");
    return 1;
  }
  std::string line = lobby.CommandLine();
  std::printf("lobby window %u\ncommand line %s\n", lobby.handle(), line.c_str());
  std::fflush(stdout);

  if (client.empty()) {
    port::WaitForStopSignal();
    return 0;
  }
  if (!clientIni.empty() &&
      !port::WriteProfileString("Test", "IsMatch", seating.roomKind == RoomKind::kMatch ? "1" : "0", clientIni)) {
    std::fprintf(stderr, "lobby: cannot write %s\n", clientIni.c_str());
    return 1;
  }
  int status = port::kProcessRunning;
  for (;;) {
    const int pid = port::StartProcess(client, {"\"" + line + "\""}, false);
    if (pid <= 0) {
      std::fprintf(stderr, "lobby: cannot start %s\n", client.c_str());
      return 1;
    }
    say("client pid " + std::to_string(pid));
    status = port::kProcessRunning;
    bool stopped = false;
    while (status == port::kProcessRunning) {
      if (port::StopSignalArrived(100)) {
        say("stopping");
        status = port::StopProcess(pid, kClientGraceMs) ? 0 : 1;
        stopped = true;
        break;
      }
      status = port::WaitProcessFor(pid, 0);
    }
    // A client that died (a signal ended it) is started again while the
    // lobby may.
    if (stopped || status != -1 || relaunches-- <= 0) break;
    say("client ended by a signal; starting it again");
  }
  say("client ended with status " + std::to_string(status));
  lobby.Close();
  server.Stop();
  say("game server stopped");
  adverts.Stop();
  return status;
}
