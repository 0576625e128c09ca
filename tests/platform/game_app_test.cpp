// The application's start-up against the game-server stand-in: connecting,
// the version check and its failure texts, entering, and an orderly exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/game_app.h"
#include "tests/platform/recording_wait_view.h"
#include "platform/framework_requests.h"
#include "platform/game_codes.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/window.h"
#include "port/window_headless.h"
#include "tools/game_server/game_server.h"
#include "tools/lobby/lobby_stand_in.h"

namespace {

using app_test::RecordingView;

// Both overridden hooks only record their calls, so a failed start runs at full speed and a test
// can check the exact pause lengths and the number of notices to the lobby.
class TestApp : public CGameApp {
 public:
  // The last two arguments are the client's own version, 2.2; the server versions in the cases
  // below are chosen around it.
  TestApp() : CGameApp("StartUpTest", 0, 2, 2) {}
  std::vector<std::uint32_t> pauses;
  int lobbyNotices = 0;

 protected:
  void Pause(std::uint32_t ms) override { pauses.push_back(ms); }
  void NotifyLobbyOfFailure() override { ++lobbyNotices; }
};

std::string Line(int port) { return "\"30|127.0.0.1|0|0|0|55|3|2|0|0|Table|" + std::to_string(port) + "\""; }

struct StartCase {
  int serverMajor, serverMinor;
  int result;
  std::string text;
  int failedMajor, failedMinor;
};

TEST(GameAppStartUp, VersionCheckPassesOrShowsWhyAndTellsTheLobby) {
  // The major number decides first: 1.9 counts as older than 2.2 although 9 is above 2. A newer
  // server leaves its number in the part that differs, so 3.0 gives failed version 3 and 0, while
  // 2.5 gives 0 and 5. An older server leaves both at 0, since there is nothing newer to fetch.
  std::vector<StartCase> cases = {
      {2, 2, 1, "", 0, 0},
      {3, 0, 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
      {2, 5, 0, "您的游戏程序需要更新。", 0, 5},
      {2, 1, 0, "服务正在更新中，请稍候再试。", 0, 0},
      {1, 9, 0, "服务正在更新中，请稍候再试。", 0, 0},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.serverMajor) + "." + std::to_string(c.serverMinor));
    GameServerConfig config;
    // Port 0 lets the system choose a free port, so the real number can be read only after Start.
    config.port = 0;
    config.versionMajor = c.serverMajor;
    config.versionMinor = c.serverMinor;
    GameServer server(config);
    ASSERT_TRUE(server.Start());
    RecordingView view;
    TestApp app;
    // The view has to be in place before InitInstance, because the connecting text checked below
    // is shown during that call.
    app.SetWaitView(&view);
    EXPECT_EQ(app.InitInstance(Line(server.port())), c.result);
    EXPECT_EQ(app.GetFailedMajor(), c.failedMajor);
    EXPECT_EQ(app.GetFailedMinor(), c.failedMinor);
    app.ExitInstance();  // joins the thread: every text has been shown
    std::vector<std::string> shown = view.Shown();
    // front() and back() need at least one entry, so an empty list ends the test here.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "正在连接游戏服务器......");
    // A passed check has no failure text, so the empty text of the first row is never compared.
    if (c.result) {
      EXPECT_TRUE(app.pauses.empty());
      EXPECT_EQ(app.lobbyNotices, 0);
    } else {
      EXPECT_EQ(shown.back(), c.text);
      // A version failure holds its text for 3000 ms, and exactly once; a failed connection waits
      // 2000 ms.
      EXPECT_EQ(app.pauses, std::vector<std::uint32_t>{3000});
      EXPECT_EQ(app.lobbyNotices, 1);
    }
    server.Stop();
  }
}

TEST(GameAppStartUp, NoServerGivesThePlainConnectText) {
  GameServerConfig config;
  config.port = 0;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  // Starting and stopping a real server yields a port number that was free a moment ago, which is
  // surer to refuse the connection than a fixed number.
  int port = server.port();
  server.Stop();  // nobody listens there now
  RecordingView view;
  TestApp app;
  app.SetWaitView(&view);
  EXPECT_EQ(app.InitInstance(Line(port)), 0);
  app.ExitInstance();
  EXPECT_EQ(view.Shown().back(), "无法连接游戏服务器，请稍后再试。");
  EXPECT_EQ(app.pauses, std::vector<std::uint32_t>{2000});
  EXPECT_EQ(app.lobbyNotices, 1);
}

TEST(GameAppStartUp, SoloModeNeedsNoServer) {
  TestApp app;
  RecordingView view;
  app.SetWaitView(&view);
  // Solo mode is set before InitInstance, which then accepts an empty command line. Enter succeeds
  // too, although no launch data has named the own user.
  app.SetSoloMode(true);
  EXPECT_EQ(app.InitInstance(""), 1);
  EXPECT_EQ(app.Enter(), 1);
  EXPECT_EQ(app.lobbyNotices, 0);
}

// Stands in for the real program start. Each call becomes one entry, program and argument joined
// by a single space, which the relaunch test splits again.
class RecordingStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::string& argument) override {
    starts.push_back(program + " " + argument);
  }
  std::vector<std::string> starts;
};

// The starter is held by reference and used as late as the app's destruction, so it must outlive
// the app.
class RelaunchingApp : public CGameApp {
 public:
  explicit RelaunchingApp(ProgramStarter& starter) : CGameApp("RelaunchTest", 0, 2, 2, starter) {}

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}
};

// Destroying the app is what triggers the start, so the app lives in an inner block and the
// starter outside it. The entry is looked for only after that block has closed.
TEST(GameAppRelaunch, ANetworkFailureStartsTheProgramAgainAsAPlayerWhenItEnds) {
  GameServerConfig config;
  config.port = 0;
  config.versionMajor = 2;
  config.versionMinor = 2;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  RecordingStarter starter;
  {
    RecordingView view;
    RelaunchingApp app(starter);
    app.SetWaitView(&view);
    // An onlooker's line: the new copy comes back as a player.
    ASSERT_EQ(app.InitInstance("\"30|127.0.0.1|0|0|0|55|3|2|1|0|Table|" + std::to_string(server.port()) + "\""), 1);
    // This call arms the relaunch; nothing is started yet.
    app.DisableLobbyNotice(1);
    EXPECT_TRUE(app.IsRelaunchOnExit());
    EXPECT_TRUE(starter.starts.empty());  // not before the program ends
  }
  ASSERT_EQ(starter.starts.size(), 1u);
  const std::string& start = starter.starts.front();
  // The split is at the first space, so the program's path must not contain one. The argument may.
  EXPECT_EQ(start.substr(0, start.find(' ')), port::ProgramFolder() + port::ProgramFileName());
  // Compared with the line given above, the ninth and tenth fields change from 1|0 to 0|1, and
  // three zero fields follow the port. User, table and server stay the same.
  EXPECT_EQ(start.substr(start.find(' ') + 1),
            "\"30|127.0.0.1|0|0|0|55|3|2|0|1|Table|" + std::to_string(server.port()) + "|0|0|0\"");
  server.Stop();
}

// Both blocks make the call that arms the relaunch in the test above, yet it stays off: once
// because no line was ever given, once because solo mode started with an empty one.
TEST(GameAppRelaunch, NothingStartsWithoutTheLobbysLineOrWhenSwitchedOff) {
  RecordingStarter starter;
  {
    RelaunchingApp app(starter);  // never given a command line
    app.DisableLobbyNotice(1);
    EXPECT_FALSE(app.IsRelaunchOnExit());
  }
  {
    RelaunchingApp app(starter);
    RecordingView view;
    app.SetWaitView(&view);
    app.SetSoloMode(true);
    ASSERT_EQ(app.InitInstance(""), 1);
    app.DisableLobbyNotice(1);
    EXPECT_FALSE(app.IsRelaunchOnExit());
  }
  // Checked after both blocks, when both apps have been destroyed and any start would have been
  // recorded.
  EXPECT_TRUE(starter.starts.empty());
}

TEST(GameAppWaitCursor, TheLobbyLinksWaitsShowTheWaitCursor) {
  // Declared before the scope that installs it, so the backend still exists when the scope ends.
  port::HeadlessWindowBackend desktop;
  port::ScopedWindowBackend scope(desktop);
  // Starting from the hand instead of the arrow proves that EndWaitCursor restores the earlier
  // shape and not a default.
  port::SetCursor(port::IDC_HAND);
  TestApp app;
  LobbyLinkHost& host = app;
  host.BeginWaitCursor();
  EXPECT_EQ(desktop.CursorShape(), port::IDC_WAIT);
  host.EndWaitCursor();
  EXPECT_EQ(desktop.CursorShape(), port::IDC_HAND);
  port::SetCursor(port::IDC_ARROW);
}

TEST(GameAppStartUp, EnterFailsWithoutTheOwnUserAndClosesTheWindow) {
  GameServerConfig config;
  config.port = 0;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  RecordingView view;
  TestApp app;
  app.SetWaitView(&view);
  ASSERT_EQ(app.InitInstance(Line(server.port())), 1);
  ASSERT_EQ(app.CreateMainFrame(), 1);
  // The connection and version check have succeeded by now, so the failure can only come from
  // entering itself.
  EXPECT_EQ(app.Enter(), 0);  // no launch data yet: the own user is unknown
  EXPECT_EQ(app.pauses, std::vector<std::uint32_t>{2000});
  app.ExitInstance();
  EXPECT_EQ(view.Shown().back(), "对象不存在。");
  server.Stop();
}

// Runs the main window's messages until the app has entered (or the time is up).
bool PumpUntilEntered(const CGameApp& app, std::chrono::milliseconds limit) {
  // The steady clock keeps the limit right even if the system time is changed meanwhile.
  auto end = std::chrono::steady_clock::now() + limit;
  while (!app.IsEntered() && std::chrono::steady_clock::now() < end) {
    // The window's messages are handled on this thread, so waiting by sleep alone would never let
    // the app enter.
    port::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The state is read once more, so an entry made in the last round still counts after the time is
  // up.
  return app.IsEntered();
}

// The game-server stand-in and the lobby stand-in for one table, with a
// second player "east" (user 56) on chair 3.
struct ServedTable {
  // A constructor cannot return a failure, so the result is kept in started, which tests must
  // assert first.
  explicit ServedTable(std::size_t keepReceived) {
    GameServerConfig config;
    config.port = 0;
    config.keepReceived = keepReceived;
    config.table.otherPlayers.push_back(MakeLobbyUser(56, 3, 0, "east"));
    server = std::make_unique<GameServer>(config);
    started = server->Start();
    seating = config.table;  // the table the server lets the client enter
    // The port is known only after Start, and it must be in the seating before the lobby is built
    // from it, because the client finds the server through the lobby's command line.
    seating.serverPort = server->port();
    std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
    LoadLobbyKey("", key);
    lobby = std::make_unique<LobbyStandIn>(seating, key);
    // The lobby is not opened when the server failed to start.
    started = started && lobby->Open();
  }
  // Tests declare the table before the app, so this runs after the app is gone and neither peer
  // vanishes under a live client.
  ~ServedTable() {
    lobby->Close();
    server->Stop();
  }
  std::unique_ptr<GameServer> server;
  LobbySeating seating;
  std::unique_ptr<LobbyStandIn> lobby;
  bool started = false;
};

TEST(GameAppStartUp, LaunchDataFromTheLobbyMakesTheOwnUserKnownAndEnters) {
  ServedTable table(8);
  ASSERT_TRUE(table.started);
  GameServer& server = *table.server;
  LobbyStandIn& lobby = *table.lobby;

  RecordingView view;
  TestApp app;
  app.SetWaitView(&view);
  // CommandLine comes without the surrounding quotes, so they are added here.
  ASSERT_EQ(app.InitInstance("\"" + lobby.CommandLine() + "\""), 1);
  EXPECT_EQ(app.FindOwnUser(), nullptr);
  ASSERT_EQ(app.CreateMainFrame(), 1);
  ASSERT_TRUE(lobby.WaitFor(LobbyStandIn::Event::kGameWindow, 5000));
  ASSERT_TRUE(PumpUntilEntered(app, std::chrono::seconds(10)));
  ASSERT_NE(app.FindOwnUser(), nullptr);
  EXPECT_EQ(app.FindOwnUser()->chairNo, 2);
  // User 56 was seated only in the server's table configuration, so finding chair 3 here shows
  // that the launch data brought the other players along.
  EXPECT_EQ(app.Tables().GetUserChairNO(56), 3);
  std::size_t enters = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const ReceivedRequest& r : server.Received()) enters += r.messageId == REQ_ENTER_GAME;
  EXPECT_EQ(enters, 1u);  // one request
  EXPECT_TRUE(app.pauses.empty());
  app.ExitInstance();
}

// Works like PumpUntilEntered for any condition. The condition is called repeatedly and once more
// at the end, so it must be cheap and free of side effects.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    port::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

template <typename Record>
std::string Plain(const Record& record) {
  // Copies the record's memory as it lies, padding included, so it suits only plain records
  // without pointers or strings of their own.
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// After entering: a looker comes, the hook record changes nothing, and a
// player who leaves the table is reported to the server; the window shows
// who left and closes itself three seconds later.
TEST(GameAppStartUp, LobbyRecordsAfterEnteringReachTheTablesTheServerAndTheWindow) {
  // An earlier window's end leaves a quit request on this thread, which
  // would hold back the timers.
  for (port::QueuedMessage left; port::PeekMessage(left);) port::DispatchMessage(left);
  ServedTable table(16);
  ASSERT_TRUE(table.started);
  GameServer& server = *table.server;
  LobbyStandIn& lobby = *table.lobby;
  const LobbySeating& seating = table.seating;
  RecordingView view;
  TestApp app;
  app.SetWaitView(&view);
  ASSERT_EQ(app.InitInstance("\"" + lobby.CommandLine() + "\""), 1);
  ASSERT_EQ(app.CreateMainFrame(), 1);
  ASSERT_TRUE(lobby.WaitFor(LobbyStandIn::Event::kGameWindow, 5000));
  ASSERT_TRUE(PumpUntilEntered(app, std::chrono::seconds(10)));

  lobby.SendToClient(COPYDATA_LOOKER_ENTER, Plain(MakeLobbyUser(90, -1, 1, "watcher")));
  lobby.SendToClient(COPYDATA_GAME_HOOK, std::string(32, 'h'));
  ASSERT_TRUE(PumpUntil([&] { return app.Tables().IsLookerUser(90); }, std::chrono::seconds(5)));
  // Still one looker: the hook record sent alongside added none.
  EXPECT_EQ(app.Tables().table().lookerCount, 1);
  // A record for another table is dropped; the one for ours counts.
  LobbySeatRecord other{static_cast<std::uint32_t>(lobby.handle()), 56, seating.tableNo + 1, 3};
  LobbySeatRecord left{static_cast<std::uint32_t>(lobby.handle()), 56, seating.tableNo, 3};
  // The two records differ only in the table number, so exactly one report at the server shows
  // that this number decides.
  lobby.SendToClient(COPYDATA_201120, Plain(other));
  lobby.SendToClient(COPYDATA_201120, Plain(left));
  auto reported = [&] {
    std::vector<LeaveRecord> out;
    for (const ReceivedRequest& r : server.Received())
      if (r.messageId == REQ_201120 && r.data.size() >= sizeof(LeaveRecord)) {
        // The bytes are copied out because the received data need not be aligned for the record.
        // Shorter requests were skipped above, so the copy stays within the data.
        LeaveRecord record;
        std::memcpy(&record, r.data.data(), sizeof record);
        out.push_back(record);
      }
    return out;
  };
  // Eight seconds leave room for the window's three-second delay, which also gives the report time
  // to reach the server before it is counted.
  ASSERT_TRUE(PumpUntil([&] { return !app.MainWindow()->IsCreated(); }, std::chrono::seconds(8)));
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0].userId, 56);
  EXPECT_EQ(reported()[0].chairNo, 3);
  EXPECT_EQ(reported()[0].otherUser, 1);
  std::vector<std::string> shown = view.Shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "east已经退出,游戏结束。"), shown.end());
  app.ExitInstance();
}

TEST(GameAppStartUp, LaunchDataThatLacksTheOwnUserClosesTheWindow) {
  TestApp app;
  RecordingView view;
  app.SetWaitView(&view);
  // Solo mode gets the app past InitInstance without a server, so OnLaunchData can be called
  // directly with chosen bytes.
  app.SetSoloMode(true);
  ASSERT_EQ(app.InitInstance(""), 1);
  ASSERT_EQ(app.CreateMainFrame(), 1);
  LobbySeating other;
  other.userId = 99;  // not the user of the command line
  std::string data = BuildLaunchData(other);
  EXPECT_EQ(app.OnLaunchData(data.data(), data.size()), 0);
  EXPECT_EQ(app.OnLaunchData(data.data(), 10), 0);  // shorter than it claims
  // One pause of 2000 ms for each of the two rejected calls.
  EXPECT_EQ(app.pauses, (std::vector<std::uint32_t>{2000, 2000}));
  app.ExitInstance();
  EXPECT_EQ(view.Shown().back(), "游戏程序初始化失败!");
}

TEST(GameAppStartUp, FreshAppRelayMovesTheChairAndStartsTheGame) {
  TestApp app;
  // InitInstance was never called: the chair starts at -1, and a single event with null data and
  // length 0 brings it to 0.
  EXPECT_EQ(app.GetChairNO(), -1);
  app.RelayEvent12(nullptr, 0);
  EXPECT_EQ(app.GetChairNO(), 0);
  EXPECT_TRUE(app.IsStateFlagSet());
}

}  // namespace
