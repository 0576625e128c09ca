// A small client for the two-process test of the lobby stand-in: it reads
// the lobby's command line as the client does, registers its window, takes
// the launch data into its tables, sends a text record, asks the lobby a
// query and leaves with a notice, printing what it saw.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/client_settings.h"
#include "platform/lobby_command_line.h"
#include "platform/lobby_link.h"
#include "platform/platform_tables.h"

int main(int argc, char** argv) {
  CLobbyLaunch launch(21548);
  if (!launch.ParseCommandLine(ProcessCommandLine(argc, argv), false)) return 3;
  CClientSettings settings("probe");
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey(settings.GetIniPath(), key);
  LobbyLinkHost host;
  CLobbyLink link(launch.fields(), key, host);
  CPlatformTables tables(launch.fields(), 4, false);

  std::mutex lock;
  std::condition_variable arrived;
  LobbyInbound launchData;
  bool haveLaunch = false;
  port::WindowChannelEndpoint window;
  link.Guard(window);
  bool opened = window.Open([&](const port::ChannelMessage& m) -> std::intptr_t {
    if (!m.copyData) return 0;
    if (m.message == COPYDATA_QUERY_REPLY) {
      link.OnQueryReply(m.data);
      return 1;
    }
    LobbyInbound in;
    if (m.message != COPYDATA_LAUNCH || !DecodeLobbyCopyData(m.message, m.data, key, in)) return 0;
    std::lock_guard<std::mutex> guard(lock);
    launchData = std::move(in);
    haveLaunch = true;
    arrived.notify_all();
    return 1;
  });
  if (!opened) return 4;
  link.RegisterGameWindow(window.handle());
  {
    std::unique_lock<std::mutex> guard(lock);
    if (!arrived.wait_for(guard, std::chrono::seconds(10), [&] { return haveLaunch; })) return 5;
  }
  int ok = tables.ParseLaunchData(launchData.plain.data(), launchData.length);
  std::printf("launch %d table=%d players=%d port=%d\n", ok, tables.table().tableNo, tables.table().playerCount,
              launch.fields().serverPort);
  if (!ok) return 6;  // the client closes when the launch data does not fit
  link.SendTextToLobby("hello from the table", 7);
  std::printf("sign %s\n", link.QueryLobby().c_str());
  link.SendLobbyNotice(window.handle());
  std::fflush(stdout);
  window.Close();
  return 0;
}
