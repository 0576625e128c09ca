// lobby: the platform-lobby stand-in as a program.
//
//   lobby [--client PROGRAM] [--ini FILE] [--log FILE] [--game N] [--server HOST]
//         [--port N] [--user N] [--table N] [--chair N] [--look-on] [--title TEXT]
//         [--fields N] [--sign TEXT] [--table-ini FILE]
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
//
// It prints "lobby window H" and the command line, then one line per event.
// Without --client it runs until interrupted or terminated.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/framework_utils.h"
#include "port/process.h"
#include "tools/lobby/lobby_stand_in.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lobby [--client PROGRAM] [--ini FILE] [--log FILE] [--game N] [--server HOST] [--port N]\n"
               "             [--user N] [--table N] [--chair N] [--look-on] [--title TEXT] [--fields N] [--sign TEXT]\n"
               "             [--table-ini FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  LobbySeating seating;
  std::string client, ini, log;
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
    else if (option == "--ini") ini = value;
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
  if (seating.fieldCount < 1 || seating.fieldCount > 15) return Usage();
  if (seating.otherPlayers.empty() && seating.lookers.empty()) {
    seating.otherPlayers.push_back(MakeLobbyUser(seating.userId + 1, (seating.chairNo + 1) % 4, 0, "east"));
    seating.lookers.push_back(MakeLobbyUser(seating.userId + 2, -1, 1, "watcher"));
  }

  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey(ini, key);
  LobbyStandIn lobby(seating, key);
  std::mutex printLock;
  lobby.SetEventSink([&](const LobbyStandIn::Event& event) {
    std::string line = LobbyStandIn::Describe(event) + "\n";
    std::lock_guard<std::mutex> lock(printLock);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    if (!log.empty())
      if (std::FILE* f = std::fopen(log.c_str(), "a")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
      }
  });
  if (!lobby.Open()) {
    std::fprintf(stderr, "lobby: cannot open the lobby window\n");
    return 1;
  }
  std::string line = lobby.CommandLine();
  std::printf("lobby window %u\ncommand line %s\n", lobby.handle(), line.c_str());
  std::fflush(stdout);

  if (client.empty()) {
    port::BlockStopSignals();
    port::WaitForStopSignal();
    return 0;
  }
  int pid = port::StartProcess(client, {"\"" + line + "\""}, false);
  if (pid <= 0) {
    std::fprintf(stderr, "lobby: cannot start %s\n", client.c_str());
    return 1;
  }
  int status = port::WaitProcess(pid);
  lobby.Close();
  return status;
}
