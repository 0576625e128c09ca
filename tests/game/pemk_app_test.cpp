// The game's application: its answers, the main window brought to the front,
// the start from the lobby stand-in's command line against the game-server
// stand-in (settings read and written back, replay type registered, lobby
// told), and a command line naming a replay file ending at the lobby
// question.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cardtable/card_table_host.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "game/pemk_table_host.h"
#include "panels/advert_bar.h"
#include "panels/sub_system.h"
#include "panels/user_list_bar.h"
#include "panels/user_list_block.h"
#include "game_fixture.h"
#include "platform/lobby_command_line.h"
#include "rules/card_records.h"
#include "rules/pemk_records.h"
#include "rules/table_messages.h"
#include "port/file_types.h"
#include "port/files.h"
#include "port/message_box.h"
#include "tests/support/paint_images.h"
#include "tests/support/temp_dir.h"

namespace game_test {
namespace {

TEST(PeMkApp, FixedAnswers) {
  GameSession s;
  EXPECT_EQ(s.app.GetChairCount(), 4);
  EXPECT_EQ(s.app.GetHandStride(), 26);
  EXPECT_EQ(s.app.GetMaxHandCards(), 26);
  EXPECT_EQ(s.app.OnChatCommand("/anything"), 0);
  EXPECT_EQ(s.app.ShouldForwardNotify(), 0);
  EXPECT_EQ(s.app.IsReplayMode(), 0);
  EXPECT_EQ(CPeMkApp::GetCardIndex(0), 0);
  EXPECT_EQ(CPeMkApp::GetCardIndex(53), 53);
  EXPECT_EQ(CPeMkApp::GetCardIndex(54), 0);
  EXPECT_EQ(CPeMkApp::GetCardIndex(107), 53);
  EXPECT_EQ(s.app.GetConnection(), &s.app.GetPeMkConnection());
  EXPECT_NE(dynamic_cast<CPeMkTableNotify*>(s.app.GetNotifyHandler()), nullptr);
}

// The knockout round the round banner names: a match's launch brings the
// round it is in, each elimination round's table block the next; outside a
// match there is none.
TEST(PeMkApp, TheKnockoutRoundComesFromTheMatchLaunchThenEachEliminationRound) {
  const struct {
    const char* what;
    std::int32_t launched, eliminated;  // eliminated < 0: no elimination round yet
    std::int32_t first, then;
  } cases[] = {
      {"a knockout from round 3", 3, 4, 3, 4},
      {"before the knockout, then its first round", 0, 1, 0, 1},
      {"a round below zero counts as none", -2, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession s(true);
    LobbySeating seating = frame_test::TestSeating();
    seating.knockoutRound = c.launched;
    seating.matchName = "春季赛";
    const std::string launch = BuildMatchLaunchData(seating);
    ASSERT_EQ(s.app.OnLaunchData(launch.data(), launch.size()), 1);
    EXPECT_EQ(s.app.MainWindow()->GetText(), "春季赛") << "the window is named after the match";
    CAppTableHost host(s.app);
    EXPECT_EQ(host.GetKnockoutRound(), c.first);
    if (c.eliminated < 0) continue;
    MatchTableBlock block{};
    block.tableNo = 3;
    block.eliminationRound = c.eliminated;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    s.Notice(NTF_ELIMINATION_ROUND, std::vector<std::uint8_t>(bytes, bytes + sizeof block));
    EXPECT_EQ(host.GetKnockoutRound(), c.then);
  }
  // A room's table keeps none, whatever a stray block says.
  GameSession room;
  MatchTableBlock block{};
  block.eliminationRound = 5;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
  room.Notice(NTF_ELIMINATION_ROUND, std::vector<std::uint8_t>(bytes, bytes + sizeof block));
  EXPECT_EQ(CAppTableHost(room.app).GetKnockoutRound(), 0);
}

// The card counter follows launch flag 0x40000; the game records no games
// whatever the flags.
TEST(PeMkApp, CardTallyAndRecordingFollowTheirLaunchFlags) {
  struct Case {
    std::int32_t flags;
    std::int32_t tally;
    std::int32_t record;
  };
  const Case cases[] = {{0, 0, 0}, {0x40000, 1, 0}, {0x3FFFF, 0, 0}, {-1, 1, 0}, {0x80000, 0, 0}, {0x20000, 0, 0}};
  GameSession s;
  for (const Case& c : cases) {
    s.app.CommandLine().launchFlags = c.flags;
    const RoomInfo& room = s.app.Tables().room();
    s.app.Tables().PresetRoomWords(room.roomOptions, room.roomConfigs, c.flags);
    EXPECT_EQ(s.app.HasCardTallyOption(), c.tally) << c.flags;
    EXPECT_EQ(s.app.HasLaunchFlagBit17(), c.record) << c.flags;
  }
}

TEST(PeMkApp, SettingsAnswerThroughTheApplication) {
  GameSession s;
  s.app.m_GameSet.nRejectKanPaiAsk = 1;
  s.app.m_GameSet.nScoreType = 2;
  s.app.SetFlashClickTip(0);
  s.app.m_GameSet.nFanYan = 1;
  s.app.m_GameSet.nSoundEffect = 1;
  EXPECT_EQ(s.app.RejectsViewRequests(), 1);
  EXPECT_EQ(s.app.GetScoreType(), 2);
  EXPECT_EQ(s.app.GetFlashClickTip(), 0);
  EXPECT_EQ(s.app.GetFanYan(), 1);
  EXPECT_EQ(s.app.GetSoundEffect(), 1);
  TableData& table = s.app.GetGameData()->GetTableData();
  table.play.nThrowTime = 25;
  table.play.nBottomTime = 30;
  EXPECT_EQ(s.app.GetThrowWaitTime(), 25);
  EXPECT_EQ(s.app.GetBottomWaitTime(), 30);
}

TEST(PeMkApp, SmallWindowUpToEightHundredPixels) {
  for (std::int32_t width : {800, 801}) {
    frame_test::FrameEnvironment env(width);
    TestPeMkApp app;
    app.SetSoloMode(true);
    ASSERT_EQ(app.CGameFrameApp::InitInstance(""), 1);
    ASSERT_EQ(app.CreateMainFrame(), 1);
    EXPECT_EQ(app.MainWindow()->GetWindowRect().right - app.MainWindow()->GetWindowRect().left, width);
    EXPECT_EQ(app.IsSmallWindow(), width == 800 ? 1 : 0);
    app.ExitInstance();
  }
}

TEST(PeMkApp, MainWindowComesToTheFrontWithoutStayingOnTop) {
  GameSession s;
  const port::WindowHandle window = s.app.MainWindow()->handle();
  EXPECT_EQ(s.env.backend().TopMostCount(window), 1);
  EXPECT_FALSE(s.env.backend().IsTopMost(window));
  EXPECT_GE(s.env.backend().RaiseCount(window), 1);
  // Over the whole work area.
  EXPECT_EQ(s.app.MainWindow()->GetWindowRect(), (port::Rect{0, 0, 1280, 740}));
}

// A round's end through the game's notice handler: the players' records
// take the result (score, silver, level, games), the score history takes
// the change the room counts, and the side panel's user list and advert bar
// show the new values at once.
TEST(PeMkApp, AGameOverNoticeReachesThePlayersRecordsAndTheSidePanel) {
  const struct {
    const char* what;
    std::int32_t roomOptions;
    std::int32_t ownCounted;  // the own chair's change the room counts
  } cases[] = {
      {"a score room counts the score changes", 0, -8},
      {"a silver room counts the silver changes", 0x4, 300},
  };
  constexpr std::int32_t kOwn = 55, kEast = 56;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession s(false, true);
    CPlatformTables& tables = s.app.Tables();
    ServerRoomRecord room{};
    room.roomId = s.app.GetRoomID();
    room.tableNo = tables.table().tableNo;
    room.playerCount = tables.table().playerCount;
    room.roomOptions = c.roomOptions;
    ASSERT_EQ(tables.ApplyRoomRecord(&room, sizeof room), 1);
    CSubSystem* side = s.app.GetSidePanel();
    ASSERT_NE(side, nullptr);
    CUserListBar* list = side->GetUserListBar();
    ASSERT_NE(list, nullptr);
    // The list's rows need its skin's header and row pictures.
    PaintModule* paint = side->GetPaintModule();
    ASSERT_NE(paint, nullptr);
    testing_support::AddSolidImage(*paint, "SystemUserListBar", 250, 24, {0xFF203040});
    testing_support::AddSolidImage(*paint, "UserListBlock", 250, 22, {0xFF304050});
    list->CreateBlock();
    CUserListBlock* block = list->GetBlock();
    ASSERT_NE(block, nullptr);
    const auto rowOf = [&](std::int32_t userId) {
      for (std::int32_t i = 0; i < block->RowCount(); ++i)
        if (block->GetUserIdAt(i) == userId) return i;
      return -1;
    };
    ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return rowOf(kOwn) >= 0 && rowOf(kEast) >= 0; }));
    const UserInfo before = *tables.FindUser(kOwn);
    EXPECT_NE(block->GetScoreAt(rowOf(kOwn)), 92);

    GameResult result{};
    GameResultBase& base = result.card.base;
    base.nChairCount = 4;
    const std::int32_t own = s.app.GetChairNO(), east = 3;
    base.nScore[own] = 100, base.nScoreDelta[own] = -8;
    base.nScore[east] = 50, base.nScoreDelta[east] = 8;
    base.nSilver[own] = 1000, base.nSilverDelta[own] = 300;
    base.nSilver[east] = 2000, base.nSilverDelta[east] = -300;
    base.nLevel[own] = 5, base.nLevel[east] = 7;
    std::strcpy(base.szLevelName[own], "novice");
    std::strcpy(base.szLevelName[east], "expert");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&result);
    ASSERT_EQ(s.Notice(NTF_GAME_OVER, std::vector<std::uint8_t>(bytes, bytes + sizeof result)), 1);

    const UserInfo& me = *tables.FindUser(kOwn);
    const UserInfo& other = *tables.FindUser(kEast);
    EXPECT_EQ(me.score, 92);
    EXPECT_EQ(other.score, 58);
    EXPECT_EQ(me.silver, 1300);
    EXPECT_EQ(other.silver, 1700);
    EXPECT_EQ(me.level, 5);
    EXPECT_STREQ(other.levelTitle, "expert");
    EXPECT_EQ(me.played, before.played + 1);
    EXPECT_EQ(me.won, before.won + (c.ownCounted > 0 ? 1 : 0));
    EXPECT_EQ(me.lost, before.lost + (c.ownCounted < 0 ? 1 : 0));
    EXPECT_EQ(tables.ScoreRounds(), 1);
    EXPECT_EQ(tables.ScoreHistory(own, 0), c.ownCounted);
    EXPECT_EQ(tables.ScoreHistory(east, 0), -c.ownCounted);

    // The side panel was told: the list's rows and the history show the round.
    ASSERT_GE(rowOf(kOwn), 0);
    EXPECT_EQ(block->GetScoreAt(rowOf(kOwn)), 92);
    EXPECT_EQ(block->GetScoreAt(rowOf(kEast)), 58);
    EXPECT_EQ(block->GetSilverAt(rowOf(kOwn)), 1300);
    CAdvertBar* advert = side->GetAdvertBar();
    ASSERT_NE(advert, nullptr);
    const auto& cells = advert->HistoryCells();
    ASSERT_GE(cells.size(), 3u);  // the head, then chairs 2 and 3
    EXPECT_EQ(cells[1], (std::vector<std::string>{before.userName, std::to_string(c.ownCounted),
                                                  std::to_string(c.ownCounted)}));
  }
}

// A file type store that keeps what was registered.
class RecordingTypes : public port::FileTypeStore {
 public:
  int RegisterFileType(const port::FileTypeInfo& info) override {
    registered.push_back(info.extension);
    return 1;
  }
  std::vector<std::string> registered;
};

// The game-server and lobby stand-ins a start from the lobby needs.
struct LobbyStart {
  LobbyStart() {
    LobbySeating seating = frame_test::TestSeating();
    GameServerConfig config;
    config.port = 0;
    config.keepReceived = 16;
    config.table = seating;
    server = std::make_unique<GameServer>(config);
    started = server->Start();
    seating.serverPort = server->port();
    std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
    LoadLobbyKey("", key);
    lobby = std::make_unique<LobbyStandIn>(seating, key);
    started = started && lobby->Open();
  }
  ~LobbyStart() {
    lobby->Close();
    server->Stop();
  }
  std::string CommandLine() const { return "\"" + lobby->CommandLine() + "\""; }

  std::unique_ptr<GameServer> server;
  std::unique_ptr<LobbyStandIn> lobby;
  bool started = false;
};

// An advert bar of the frame that notes the links it is asked to click.
class ClickRecordingBar : public AreaWidget, public FrameAdvertBar {
 public:
  void LoadAdvertPage() override {}
  bool IsAdvertTab() const override { return false; }
  void HideBrowser() override {}
  void ShowBrowser() override {}
  void ClickLink(const char* text) override { clicks.emplace_back(text); }
  std::vector<std::string> clicks;
};

// The card layer asks the game's host for what the application and its frame
// hold: the table's rule word, the figures' images, the ranking text.
TEST(PeMkApp, TheTableHostAnswersFromTheApplicationAndItsFrame) {
  GameSession s;
  CPeMkTableHost host(s.app);
  for (const std::uint32_t options : {0u, 0x40000u, 0x40000u | 0x3u}) {
    s.app.SetGameOptions(options);
    EXPECT_EQ(host.GetRuleWord(), options);
  }

  // Figure 3 has the small portrait only; no figure 0 stands in for others.
  const std::string dir = s.app.Settings().GetCharacterDir(3);
  ASSERT_TRUE(port::CreateDirectoryPath(dir));
  ASSERT_TRUE(port::WriteWholeFile(dir + "32x32.png", "not read here"));
  const struct {
    std::int32_t figure, type;
    const char* image;
  } images[] = {{3, 1, "Character3Type1"}, {3, 3, ""}, {7, 1, ""}};
  for (const auto& c : images) {
    SCOPED_TRACE(c.figure * 10 + c.type);
    EXPECT_EQ(host.GetCharacterImage(c.figure, c.type), c.image);
    EXPECT_EQ(host.GetCharacterImagePath(c.figure, c.type), c.image);
  }

  CGameFrame* frame = s.app.GetGameFrame();
  ASSERT_NE(frame, nullptr);
  host.RefreshAdvertRanking();  // no bar yet: nothing to click
  auto* bar = new ClickRecordingBar;
  frame->RegisterObject(bar);
  bar->SetName(FrameAdvertBar::kName);
  for (const char* notice : {"", "http://127.0.0.1/rank"}) {
    SCOPED_TRACE(notice);
    bar->clicks.clear();
    s.app.m_strTableNotice = notice;
    if (host.HasMatchRankingText()) host.RefreshAdvertRanking();
    EXPECT_EQ(bar->clicks, *notice ? std::vector<std::string>{"刷新排名"} : std::vector<std::string>{});
  }
}

TEST(PeMkApp, StartedByTheLobbyReadsSettingsConnectsAndTellsTheLobby) {
  frame_test::FrameEnvironment env;
  RecordingTypes types;
  port::ScopedFileTypes typesScope(types);
  const std::string ini = port::ProgramFolder() + "pemk.ini";
  port::WriteProfileString("GAMESET", "Music", "1", ini);
  port::WriteProfileString("GAMESET", "ScoreType", "4", ini);
  port::WriteProfileString("GAMESET", "FanYan", "loud", ini);
  {
    LobbyStart start;
    ASSERT_TRUE(start.started);
    TestPeMkApp app;
    ASSERT_EQ(app.InitInstance(start.CommandLine()), 1);
    EXPECT_EQ(types.registered, std::vector<std::string>{"zvrep"});
    EXPECT_EQ(app.m_GameSet.nMusic, 1);
    EXPECT_EQ(app.m_GameSet.nScoreType, 4);
    EXPECT_EQ(app.m_GameSet.nFanYan, 0);  // not a number
    EXPECT_EQ(app.m_GameSet.nFlashClickTip, 1);
    EXPECT_FALSE(app.IsSoloMode());
    EXPECT_TRUE(app.GetConnection()->IsConnected());
    ASSERT_NE(app.MainWindow(), nullptr);
    EXPECT_TRUE(start.lobby->WaitFor(LobbyStandIn::Event::kGameWindow, 5000));
    app.m_GameSet.nMusic = 0;
    app.ExitInstance();
  }
  EXPECT_EQ(port::GetProfileString("GAMESET", "Music", "", ini), "0");
  EXPECT_EQ(port::GetProfileString("GAMESET", "ScoreType", "", ini), "4");
  EXPECT_EQ(port::GetProfileString("GAMESET", "FanYan", "", ini), "0");
  EXPECT_EQ(port::GetProfileString("GAMESET", "HaveRemindBtn", "", ini), "0");
  EXPECT_EQ(port::GetProfileString("GAMESET", "FlashClickTip", "", ini), "1");
}

// The card layer's requests of the running client leave on the connection
// the start connected: the application holds one connection, and the table
// host hands the view that one for throws, bids and its other requests.
TEST(PeMkApp, TheCardRequestsGoThroughTheConnectedConnection) {
  frame_test::FrameEnvironment env;
  LobbyStart start;
  ASSERT_TRUE(start.started);
  constexpr std::uint32_t kRefused = 222099;
  start.server->Script(REQ_BID, ScriptedAnswer{ScriptedAnswer::Action::kReply, Reply{kRefused, {}}, 0});
  TestPeMkApp app;
  ASSERT_EQ(app.InitInstance(start.CommandLine()), 1);
  CCardConnection* card = app.GetCardConnection();
  EXPECT_EQ(card, &app.GetPeMkConnection());
  EXPECT_EQ(app.GetConnection(), card);
  ASSERT_TRUE(card->IsConnected());

  CAppTableHost host(app);
  EXPECT_EQ(host.GetBidRequests(), card);
  EXPECT_EQ(host.GetThrowSender(), card);
  EXPECT_EQ(host.GetCardRequests(), card);
  BidRequest bid{};
  bid.nValue = 185;
  EXPECT_EQ(host.GetBidRequests()->SendBid(bid), static_cast<std::int32_t>(kRefused));
  const std::vector<ReceivedRequest> received = start.server->Received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().messageId, REQ_BID);
  EXPECT_TRUE(received.back().responseWanted);
  app.ExitInstance();
}

class AnsweringBox : public port::MessageBoxService {
 public:
  int Show(const port::MessageBoxRequest& request) override {
    asked.push_back(request.text);
    return port::kIdNo;
  }
  std::vector<std::string> asked;
};

TEST(PeMkApp, AReplayFileOnTheCommandLineEndsAtTheLobbyQuestion) {
  frame_test::FrameEnvironment env;
  RecordingTypes types;
  port::ScopedFileTypes typesScope(types);
  AnsweringBox boxes;
  port::ScopedMessageBox boxScope(boxes);
  const std::string previousName = port::ProgramFileName();
  port::SetProgramFileName("client");
  const std::string replay = port::ProgramFolder() + "round.zvrep";
  ASSERT_TRUE(port::WriteWholeFile(replay, "ZVREP"));
  {
    TestPeMkApp app;
    EXPECT_EQ(app.InitInstance("\"" + port::ProgramFolder() + "client\" \"" + replay + "\""), 0);
    EXPECT_EQ(boxes.asked, std::vector<std::string>{LOBBY_START_QUESTION});
    EXPECT_EQ(app.IsReplayMode(), 1);
    EXPECT_EQ(app.GetReplayPath(), replay);
    EXPECT_FALSE(app.IsSoloMode());
    EXPECT_EQ(app.MainWindow(), nullptr);
    EXPECT_EQ(types.registered.size(), 1u);  // registered at every start
    app.ExitInstance();
  }
  port::SetProgramFileName(previousName);
  // The settings went back even so.
  EXPECT_EQ(port::GetProfileString("GAMESET", "FanYan", "", port::ProgramFolder() + "pemk.ini"), "1");
}

}  // namespace
}  // namespace game_test
