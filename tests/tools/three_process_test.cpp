// The client as the lobby stand-in starts it, against the game-server
// stand-in the lobby starts first: the three processes headless (SDL's
// dummy video), the client entering its table (directly, and through a real
// proxy server named in the platform's settings), and all three ending when
// the client's window is closed or the lobby is told to stop.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "port/files.h"
#include "port/process.h"
#include "port/profile.h"
#include "tests/platform/proxy_servers.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr unsigned kEndLimitMs = 15000;

class ThreeProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client's ini and logs go to a folder of the test's own.
    setenv("KSL_PROGRAM_DIR", dir_.path().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The user's data and configuration folders too: the client registers
    // its replay file type at every start.
    setenv("XDG_DATA_HOME", (dir_.path() + "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_.path() + "config-home").c_str(), 1);
    lobby_ = port::StartProcess(LOBBY_PROGRAM, {"--game-server", GAME_SERVER_PROGRAM, "--client", CLIENT_PROGRAM,
                                                "--log", dir_.path() + "lobby.log"},
                                false);
    ASSERT_GT(lobby_, 0);
  }
  void TearDown() override {
    if (lobby_ > 0) port::StopProcess(lobby_, kEndLimitMs);
  }

  std::string LobbyLog() {
    std::string text;
    port::ReadWholeFile(dir_.path() + "lobby.log", text);
    return text;
  }
  std::string ClientLog() {
    std::string all;
    for (const port::FoundFile& f : port::FindFiles(dir_.path() + "Game*.log")) {
      std::string text;
      if (port::ReadWholeFile(dir_.path() + f.name, text)) all += text;
    }
    return all;
  }
  // Waits until the client has entered; its pid from the lobby's log.
  bool WaitUntilEntered(int& client) {
    auto end = Clock::now() + kStartLimit;
    while (Clock::now() < end) {
      std::string log = LobbyLog();
      std::size_t at = log.find("client pid ");
      if (at != std::string::npos && ClientLog().find("entered table 3 on chair 2") != std::string::npos) {
        client = std::stoi(log.substr(at + 11));
        return true;
      }
      if (port::WaitProcessFor(lobby_, 0) != port::kProcessRunning) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void ExpectAllEnded(int client) {
    int status = port::WaitProcessFor(lobby_, kEndLimitMs);
    ASSERT_NE(status, port::kProcessRunning) << LobbyLog();
    lobby_ = -1;
    EXPECT_EQ(status, 0) << LobbyLog();
    std::string log = LobbyLog();
    EXPECT_NE(log.find("client ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("game server stopped"), std::string::npos) << log;
    EXPECT_NE(kill(client, 0), 0) << "the client still runs";
  }

  testing_support::TempDir dir_;
  int lobby_ = -1;
};

TEST_F(ThreeProcesses, ClosingTheClientWindowEndsAllThree) {
  int client = 0;
  ASSERT_TRUE(WaitUntilEntered(client)) << LobbyLog() << ClientLog();
  EXPECT_NE(LobbyLog().find("game window="), std::string::npos);
  EXPECT_TRUE(port::PathExists(dir_.path() + "data/mime/packages/ZvReplay.xml"));
  // A stop signal closes the client's main window as the user would.
  ASSERT_EQ(kill(client, SIGTERM), 0);
  ExpectAllEnded(client);
}

// The platform's settings name a proxy: the client reaches the game server
// through it (the proxy's log names the connection) and still enters.
class ThreeProcessesThroughAProxy : public ThreeProcesses, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    using proxy_test::ProxyProcess;
    const bool http = GetParam() == 4;
    std::string why;
    ASSERT_TRUE(http ? proxy_.Start(ProxyProcess::Kind::kTinyproxy, &why, "player", "secret")
                     : proxy_.Start(ProxyProcess::Kind::kDanteUserPass, &why))
        << why;
    // The platform installed in the test's folder: its ini in the client's
    // configuration folder names it, its DareRivo.ini holds the proxy.
    setenv("KSL_CONFIG_DIR", (dir_.path() + "config").c_str(), 1);
    port::CreateDirectoryPath(dir_.path() + "config");
    port::CreateDirectoryPath(dir_.path() + "platform");
    port::WriteProfileString("SYSTEM", "ExePath", (dir_.path() + "platform/DareRivo.exe").c_str(),
                             dir_.path() + "config/gvlt.ini");
    proxy_test::WriteProxySettings(dir_.path() + "platform/DareRivo.ini", GetParam(), proxy_.port(),
                                   http ? "player" : proxy_test::kUser, http ? "secret" : proxy_test::kPassword);
    ThreeProcesses::SetUp();
  }
  void TearDown() override {
    ThreeProcesses::TearDown();
    unsetenv("KSL_CONFIG_DIR");
  }

  proxy_test::ProxyProcess proxy_;
};

TEST_P(ThreeProcessesThroughAProxy, TheClientEntersThroughTheProxy) {
  int client = 0;
  ASSERT_TRUE(WaitUntilEntered(client)) << LobbyLog() << ClientLog() << proxy_.Log();
  const std::string log = LobbyLog();
  const std::size_t at = log.find("game server port ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string port = std::to_string(std::stoi(log.substr(at + 17)));
  EXPECT_NE(proxy_.Log().find(port), std::string::npos) << "port " << port << " not in the proxy's log:\n"
                                                         << proxy_.Log();
  ASSERT_EQ(kill(client, SIGTERM), 0);
  ExpectAllEnded(client);
}

// SOCKS5 with a username and password (dante), HTTP CONNECT with Basic
// authorization (tinyproxy).
INSTANTIATE_TEST_SUITE_P(Proxies, ThreeProcessesThroughAProxy, ::testing::Values(3, 4));

TEST_F(ThreeProcesses, StoppingTheLobbyEndsAllThree) {
  int client = 0;
  ASSERT_TRUE(WaitUntilEntered(client)) << LobbyLog() << ClientLog();
  ASSERT_EQ(kill(lobby_, SIGTERM), 0);
  ExpectAllEnded(client);
  EXPECT_NE(LobbyLog().find("stopping"), std::string::npos);
}

}  // namespace
