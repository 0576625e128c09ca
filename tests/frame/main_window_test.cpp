// The client between the lobby and game-server stand-ins, in process: started
// by the lobby, it shows its chrome, takes the launch data and enters; the
// server's notices reach their handlers (a short one is reported as failed);
// the lobby's records change the tables; a lost connection shows its box and
// stays lost; a vanished lobby ends the client within a second.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/canvas_object.h"
#include "frame_fixture.h"
#include "port/files.h"
#include "test_images.h"
#include "platform/game_codes.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "port/message_loop.h"
#include "tools/game_server/game_server.h"

namespace frame_test {
namespace {

class LobbyStartedClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // What an earlier test's window left in this thread's queue (its quit
    // request among it) is dropped first.
    port::QueuedMessage stale;
    while (port::PeekMessage(stale)) {
    }
    client_ = std::make_unique<ServedClient>(TestSeating(), true);
    ASSERT_TRUE(Loop([&] { return client_->app.IsEntered(); }));
    ASSERT_TRUE(client_->server->WaitForSessions(1, 5000));
    session_ = client_->server->Sessions().front();
  }

  // Runs the UI thread's messages until the condition holds (5 s at most);
  // a quit request ends the loop and is noted.
  bool Loop(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return RunMessagesUntil(done, limit, &quit_);
  }
  bool Received(std::uint32_t id) { return client_->Received(id); }
  bool Called(const std::string& call) {
    const auto& calls = client_->app.frame->calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  std::unique_ptr<ServedClient> client_;
  std::uint32_t session_ = 0;
  bool quit_ = false;
};

TEST_F(LobbyStartedClient, ShowsItsChromeEntersAndKeepsAlive) {
  RecordingFrame& frame = *client_->app.frame;
  EXPECT_STREQ(frame.GetName(), "GameFrame");
  ASSERT_NE(frame.m_pFrameTop, nullptr);
  EXPECT_EQ(frame.m_pFrameTop->GetSurfaceWidth(), 1280);
  EXPECT_EQ(frame.m_pFrameTop->GetSurfaceHeight(), CGameFrame::kDefaultTopHeight);
  EXPECT_NE(frame.m_pTitle, nullptr);
  EXPECT_EQ(frame.GetIntSetting(50007), 28);
  EXPECT_EQ(frame.GetIntSetting(50012), 1);
  EXPECT_NE(client_->app.GetFrameWnd()->m_nPulseTimer, 0u);
  EXPECT_NE(client_->app.GetFrameWnd()->m_nLobbyWatchTimer, 0u);
  EXPECT_EQ(frame.main->Types(), std::vector<EventType>{FMSG_ENTER_REPLY_210200});
  EXPECT_NE(client_->app.FindOwnUser(), nullptr);
}

TEST_F(LobbyStartedClient, NoticesReachTheirHandlersAndShortOnesAreReported) {
  RecordingFrame& frame = *client_->app.frame;
  std::vector<std::uint8_t> chat(40, 0);
  ASSERT_TRUE(client_->server->SendNotice(session_, NTF_CHAT, chat));
  ASSERT_TRUE(Loop([&] {
    const auto types = frame.side->Types();
    return std::find(types.begin(), types.end(), FMSG_CHAT_MESSAGE) != types.end();
  }));
  ASSERT_TRUE(client_->server->SendNotice(session_, NTF_CALL_PLAYER, std::vector<std::uint8_t>(4, 0)));
  ASSERT_TRUE(Loop([&] { return Received(REQ_NOTICE_FAILED); }));
  EXPECT_EQ(client_->app.GetNotifyHandler()->m_nLastNoticeId, static_cast<std::int32_t>(NTF_CALL_PLAYER));
  EXPECT_EQ(client_->app.GetNotifyHandler()->m_nLastNoticeLen, 4);
}

TEST_F(LobbyStartedClient, NoticesOfAnotherConnectionAreFreedUnhandled) {
  auto* info = new KslPacketInfo{};
  info->tag = client_->app.GetConnection()->GetTag() + 1;
  KslMessage* message = KslNewMessage().release();
  message->header.messageId = NTF_GAME_TIMEOUT;
  ASSERT_TRUE(client_->app.MainWindow()->Post(WM_KSL_NOTIFY, reinterpret_cast<std::uintptr_t>(info),
                                      reinterpret_cast<std::intptr_t>(message)));
  port::PumpMessages();
  EXPECT_TRUE(client_->app.frame->side->ChatLines().empty());
  EXPECT_EQ(client_->app.GetNotifyHandler()->m_nLastNoticeId, 0);
}

TEST_F(LobbyStartedClient, LobbyRecordsChangeTheTablesOnlyFromTheLobby) {
  UserInfo looker = MakeLobbyUser(71, -1, 1, "late");
  client_->lobby->SendToClient(COPYDATA_LOOKER_ENTER, std::string(reinterpret_cast<const char*>(&looker), sizeof looker));
  ASSERT_TRUE(Loop([&] { return client_->app.Tables().FindUser(71) != nullptr; }));
  const auto types = client_->app.frame->side->Types();
  EXPECT_NE(std::find(types.begin(), types.end(), FMSG_LOOKER_ENTER), types.end());

  client_->lobby->SendToClient(COPYDATA_GAME_HOOK, std::string(16, 'x'));  // deciphered and dropped
  LobbySeatRecord seat{client_->lobby->handle() + 1, 56, TestSeating().tableNo, 3};  // names another window
  client_->lobby->SendToClient(COPYDATA_201120, std::string(reinterpret_cast<const char*>(&seat), sizeof seat));
  seat.lobbyWindow = client_->lobby->handle();
  client_->lobby->SendToClient(COPYDATA_201120, std::string(reinterpret_cast<const char*>(&seat), sizeof seat));
  ASSERT_TRUE(Loop([&] { return client_->app.GetFrameWnd()->m_nCloseTimer != 0; }));
  ASSERT_TRUE(Loop([&] { return Received(REQ_201120); }));
  std::size_t count = 0;
  for (const ReceivedRequest& r : client_->server->Received()) count += r.messageId == REQ_201120;
  EXPECT_EQ(count, 1u);
}

// A user's details asked of the lobby come back as its record: the board
// shows them near the pointer, each user with the level title the lobby
// gave; a second answer for the shown user redraws the board in place.
TEST_F(LobbyStartedClient, TheLobbysAnswerShowsTheAskedUsersDetails) {
  RecordingFrame& frame = *client_->app.frame;
  for (std::int32_t user : {55, 56, 70}) {
    SCOPED_TRACE(user);
    const UserInfo* known = client_->app.Tables().FindUser(user);
    ASSERT_NE(known, nullptr);
    EXPECT_STREQ(known->levelTitle, LevelTitleOf(TestSeating(), known->level).c_str());
    EXPECT_STRNE(known->levelTitle, "");
  }
  const std::string picture = port::ProgramFolder() + "playerdetail.bmp";
  ASSERT_TRUE(port::WriteWholeFile(picture, SolidBmp(300, 320)));
  frame.AddResourceFile(picture.c_str(), "bit_playerdetail");
  frame.PopupPlayerMenu(56, 1);
  ASSERT_TRUE(Loop([&] { return frame.IsDetailShownFor(56); }));
  CanvasObject& board = *frame.m_pDetailBoard;
  board.MoveTo(board.GetX() + 7, board.GetY());
  const double x = board.GetX();
  // A mark on the board that the next drawing wipes out.
  constexpr std::uint32_t kMark = 0x12345678;
  board.GetPixels()[0] = kMark;
  frame.PopupPlayerMenu(56, 0);
  ASSERT_TRUE(Loop([&] { return board.GetPixels()[0] != kMark; }));
  EXPECT_TRUE(frame.IsDetailShownFor(56));
  EXPECT_EQ(board.GetX(), x);
  // Another user's answer moves the board to the pointer with that user.
  frame.PopupPlayerMenu(70, 1);
  ASSERT_TRUE(Loop([&] { return frame.IsDetailShownFor(70); }));
}

TEST_F(LobbyStartedClient, ALostConnectionShowsItsBoxAndStaysLost) {
  ASSERT_TRUE(client_->server->CloseSession(session_));
  ASSERT_TRUE(Loop([&] { return Called("confirm:与服务器连接断开。|30|49|qmf大哭"); }));
  EXPECT_TRUE(client_->app.MainWindow()->IsCreated());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(client_->server->Sessions().size(), 0u);  // no reconnection
}

TEST_F(LobbyStartedClient, AVanishedLobbyEndsTheClientWithinASecond) {
  // With the lobby there, a watchdog round passes without a quit.
  Loop([] { return false; }, std::chrono::milliseconds(1100));
  ASSERT_FALSE(quit_);
  client_->lobby->Close();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Loop([&] { return quit_; }, std::chrono::seconds(3)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(Received(REQ_LEAVE_GAME));  // quietly: no leave request
}

}  // namespace
}  // namespace frame_test
