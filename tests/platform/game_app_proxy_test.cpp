// The client's whole start-up through a real proxy server: the proxy
// settings come from the platform's ini, the client connects to the
// game-server stand-in through the proxy, passes the version check, makes
// its main window, takes the lobby stand-in's launch data and enters; a
// proxy that does not answer gives the proxy's failure text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/framework_utils.h"
#include "platform/game_app.h"
#include "tests/platform/recording_wait_view.h"
#include "platform/game_codes.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/profile.h"
#include "port/user_folders.h"
#include "tests/platform/game_connection_support.h"
#include "tests/platform/proxy_servers.h"
#include "tests/support/temp_dir.h"
#include "tools/game_server/game_server.h"
#include "tools/lobby/lobby_stand_in.h"

namespace {

using proxy_test::ProxyProcess;

using app_test::RecordingView;

class ProxiedApp : public CGameApp {
 public:
  // proxyWaitSeconds: how long the connection waits for the proxy.
  explicit ProxiedApp(std::uint32_t proxyWaitSeconds = 10) : CGameApp("ProxyStartUpTest", 0, 2, 2) {
    connection_.SetApp(this);
    connection_.SetClientVersion(2, 2);
    connection_.proxyWaitSeconds_ = proxyWaitSeconds;
  }
  ~ProxiedApp() override { ExitInstance(); }
  CGameConnection* GetConnection() override { return &connection_; }
  int lobbyNotices = 0;

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override { ++lobbyNotices; }

 private:
  conn_test::TestConnection connection_;
};

class ProxiedStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform is installed in a folder of the test's own: its ini in
    // the configuration folder names it, and its DareRivo.ini holds the
    // proxy settings.
    port::SetUserConfigFolder(dir_.path() + "config");
    port::CreateDirectoryPath(dir_.path() + "config");
    port::CreateDirectoryPath(dir_.path() + "platform");
    port::WriteProfileString(PLATFORM_INI_SECTION, "ExePath", (dir_.path() + "platform/DareRivo.exe").c_str(),
                             GetPlatformIniPath());
    GameServerConfig config;
    config.port = 0;
    config.keepReceived = 8;
    server_ = std::make_unique<GameServer>(config);
    ASSERT_TRUE(server_->Start());
    seating_ = config.table;
    seating_.serverPort = server_->port();
    LoadLobbyKey("", key_);
    lobby_ = std::make_unique<LobbyStandIn>(seating_, key_);
    ASSERT_TRUE(lobby_->Open());
  }
  void TearDown() override {
    lobby_.reset();
    if (server_) server_->Stop();
    port::SetUserConfigFolder("");
  }

  void WriteProxy(int sock, std::uint16_t port, const std::string& user, const std::string& password) {
    proxy_test::WriteProxySettings(dir_.path() + "platform/DareRivo.ini", sock, port, user, password);
  }

  bool PumpUntilEntered(const CGameApp& app) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!app.IsEntered() && std::chrono::steady_clock::now() < end) {
      port::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return app.IsEntered();
  }

  testing_support::TempDir dir_;
  std::unique_ptr<GameServer> server_;
  LobbySeating seating_;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE];
  std::unique_ptr<LobbyStandIn> lobby_;
};

TEST_F(ProxiedStartUp, ThroughEachRealProxyTheClientEntersItsTable) {
  struct Case {
    const char* what;
    ProxyProcess::Kind kind;
    int sock;
    std::string user, password;
  } cases[] = {
      {"dante socks4", ProxyProcess::Kind::kDanteOpen, 1, "", ""},
      {"dante socks5 with username and password", ProxyProcess::Kind::kDanteUserPass, 3, proxy_test::kUser,
       proxy_test::kPassword},
      {"tinyproxy http", ProxyProcess::Kind::kTinyproxy, 4, "player", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyProcess proxy;
    std::string why;
    ASSERT_TRUE(c.kind == ProxyProcess::Kind::kTinyproxy ? proxy.Start(c.kind, &why, c.user, c.password)
                                                          : proxy.Start(c.kind, &why))
        << why;
    WriteProxy(c.sock, proxy.port(), c.user, c.password);
    const std::size_t sessionsBefore = server_->Sessions().size();
    RecordingView view;
    ProxiedApp app;
    app.SetWaitView(&view);
    ASSERT_EQ(app.InitInstance("\"" + lobby_->CommandLine() + "\""), 1) << proxy.Log();
    EXPECT_EQ(view.Shown().front(), "正在连接游戏服务器......");
    ASSERT_EQ(app.CreateMainFrame(), 1);
    ASSERT_TRUE(PumpUntilEntered(app)) << proxy.Log();
    EXPECT_EQ(app.FindOwnUser()->chairNo, seating_.chairNo);
    EXPECT_EQ(server_->Sessions().size(), sessionsBefore + 1);
    // The proxy relayed the connection to the server's port.
    EXPECT_NE(proxy.Log().find(std::to_string(server_->port())), std::string::npos) << proxy.Log();
    app.ExitInstance();
  }
}

TEST_F(ProxiedStartUp, AProxyThatDoesNotAnswerGivesItsTextAndTellsTheLobby) {
  // A port nothing listens on: a proxy started and stopped again.
  std::uint16_t deadPort = 0;
  {
    ProxyProcess proxy;
    std::string why;
    ASSERT_TRUE(proxy.Start(ProxyProcess::Kind::kDanteOpen, &why)) << why;
    deadPort = proxy.port();
  }
  WriteProxy(3, deadPort, "", "");
  RecordingView view;
  ProxiedApp app(1);
  app.SetWaitView(&view);
  EXPECT_EQ(app.InitInstance("\"" + lobby_->CommandLine() + "\""), 0);
  app.ExitInstance();  // the communication thread has shown every text once it is joined
  const std::vector<std::string> shown = view.Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。");
  EXPECT_EQ(app.lobbyNotices, 1);
  EXPECT_TRUE(server_->Sessions().empty());
}

}  // namespace
