// The game's client against the game-server stand-in (robots in the other
// chairs): the table is entered with the players on their boards, the start
// goes to the server, the others' starts mark their boards, and the round
// begins with its banner line and the table reset for the deal; a quick
// phrase goes round the server and is voiced.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/sprite_object.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "platform/game_codes.h"
#include "game/chat_vocabulary.h"
#include "game_fixture.h"
#include "rules/table_messages.h"

namespace game_test {
namespace {

// The application with its chat lines kept.
class ChatKeepingApp : public TestPeMkApp {
 public:
  ChatKeepingApp() { gameFrame = true; }
  void AppendChatText(const std::string& text) override {
    chat.push_back(text);
    TestPeMkApp::AppendChatText(text);
  }
  bool HasChat(const std::string& part) const {
    return std::any_of(chat.begin(), chat.end(), [&](const std::string& line) { return line.find(part) != line.npos; });
  }
  std::vector<std::string> chat;
};

// The application whose table view records the voices of chat lines.
class VoiceRecordingApp : public TestPeMkApp {
 public:
  VoiceRecordingApp() { view.realQuickVoice = true; }
};

template <class App = ChatKeepingApp>
struct ServedTable {
  ServedTable() {
    LobbySeating seating = frame_test::TestSeating();
    GameServerConfig config;
    config.port = 0;
    config.keepReceived = 64;
    config.table = seating;
    config.round.robotDelayMs = 20;
    config.round.seed = 7;
    server = std::make_unique<GameServer>(config);
    EXPECT_TRUE(server->Start());
    seating.serverPort = server->port();
    std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
    LoadLobbyKey("", key);
    lobby = std::make_unique<LobbyStandIn>(seating, key);
    EXPECT_TRUE(lobby->Open());
    EXPECT_EQ(app.InitInstance("\"" + lobby->CommandLine() + "\""), 1);
    const std::string launch = BuildLaunchData(seating);
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  ~ServedTable() {
    app.ExitInstance();
    lobby->Close();
    server->Stop();
  }
  bool Received(std::uint32_t id) const {
    const std::vector<ReceivedRequest> all = server->Received();
    return std::any_of(all.begin(), all.end(), [&](const ReceivedRequest& r) { return r.messageId == id; });
  }

  frame_test::FrameEnvironment env;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<LobbyStandIn> lobby;
  App app;
};

TEST(TableRoundServed, EnterStartAndTheRoundsBanner) {
  ServedTable<> t;
  CPeMkTableView* view = t.app.GetPeMkTableView();
  ASSERT_NE(view, nullptr);
  const std::int32_t own = t.app.GetChairNO();
  // Entered: the own player and "east" (chair 3) sit on their boards.
  ASSERT_TRUE(frame_test::RunMessagesUntil([&] {
    CPlayerBoard* mine = view->GameBoardOfChair(own);
    CPlayerBoard* east = view->GameBoardOfChair(3);
    return mine && east && mine->m_nChair == own && east->m_nChair == 3;
  }));

  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_START_GAME, 0, 0));
  EXPECT_TRUE(frame_test::RunMessagesUntil([&] { return t.Received(REQ_START_GAME); }));
  // The robots start too; the round begins: the banner line, the round
  // running and the table reset for the deal.
  ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return view->m_bRoundRunning == 1; }, std::chrono::seconds(10)));
  EXPECT_TRUE(t.app.HasChat("【第1局】基础分：<c=255>"));
  EXPECT_TRUE(t.app.HasChat(" 已经开始\r\n")) << "the others' starts are written";
  EXPECT_FALSE(view->m_pSlogan && view->m_pSlogan->IsShown());
  EXPECT_EQ(view->GetGameData()->GetTableData().bout.nTrickOrder[0], -1);
  // Nothing the client sent was refused.
  EXPECT_EQ(t.server->Round().refused, 0);
}

// A quick phrase the own player sends comes back from the server as the
// table's chat line, with its line end, and is voiced whole on the own chair.
TEST(TableRoundServed, AQuickPhraseComesBackWholeAndIsVoiced) {
  ServedTable<VoiceRecordingApp> t;
  ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return t.Received(REQ_ENTER_GAME); }));
  const std::int32_t own = t.app.GetChairNO();
  const std::string phrase = QuickVoicePhrases[4];
  ASSERT_NE(t.app.GetConnection()->SendChat(phrase.c_str()), 0);
  ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return !t.app.view.voices.empty(); }))
      << "calls: " << t.app.view.calls.size();
  EXPECT_EQ(t.app.view.voices, std::vector<std::string>{std::to_string(own) + ":" + phrase});
}

}  // namespace
}  // namespace game_test
