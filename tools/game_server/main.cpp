// game_server: the local game-server stand-in as a program.
//
//   game_server [--port N] [--ini FILE] [--version MAJOR.MINOR] [--socks4a PORT]
//
// --port     loopback port to listen on (21548 by default; 0 = any)
// --ini      ini file whose [Server] ChannelKey gives the channel key
//            (the client's own ini, so that both ends agree)
// --version  the version the version check answers (2.2 by default)
// --socks4a  also run a SOCKS4/4a relay on this loopback port
//
// It prints "listening on PORT" (and "socks4a relay on PORT") once ready
// and runs until interrupted or terminated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/process.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/socks4a_relay.h"

namespace {

bool ParsePort(const char* text, std::uint16_t& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end || v < 0 || v > 65535) return false;
  out = static_cast<std::uint16_t>(v);
  return true;
}

bool ParseVersion(const char* text, int& major, int& minor) {
  return std::sscanf(text, "%d.%d", &major, &minor) == 2 && major >= 0 && minor >= 0;
}

int Usage() {
  std::fprintf(stderr, "usage: game_server [--port N] [--ini FILE] [--version MAJOR.MINOR] [--socks4a PORT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  GameServerConfig config;
  bool relay = false;
  std::uint16_t relayPort = 0;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--port") {
      if (!ParsePort(value, config.port)) return Usage();
    } else if (option == "--ini") {
      KslLoadChannelKey(value, config.channelKey);
    } else if (option == "--version") {
      if (!ParseVersion(value, config.versionMajor, config.versionMinor)) return Usage();
    } else if (option == "--socks4a") {
      if (!ParsePort(value, relayPort)) return Usage();
      relay = true;
    } else {
      return Usage();
    }
  }

  port::BlockStopSignals();
  GameServer server(config);
  if (!server.Start()) {
    std::fprintf(stderr, "game_server: cannot listen on 127.0.0.1:%d\n", config.port);
    return 1;
  }
  std::printf("listening on %d\n", server.port());
  Socks4aRelay socks;
  if (relay) {
    if (!socks.Start(relayPort)) {
      std::fprintf(stderr, "game_server: cannot run the socks4a relay on 127.0.0.1:%d\n", relayPort);
      return 1;
    }
    std::printf("socks4a relay on %d\n", socks.port());
  }
  std::fflush(stdout);
  port::WaitForStopSignal();
  socks.Stop();
  server.Stop();
  return 0;
}
