// Leaving and force-quitting against the game-server stand-in: the frame
// scene's quit events as a table of (event, server answers, game state) ->
// (requests, boxes, chat, window kept); the reason box reaching the server;
// the match quit dialog; the relief and reward claims of the main game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rich_edit_box.h"
#include "frame/main_game.h"
#include "frame/quit_rules.h"
#include "frame/request_boxes.h"
#include "frame_fixture.h"
#include "platform/game_codes.h"
#include "port/clock.h"
#include "port/message_loop.h"

namespace frame_test {
namespace {

// Reads four bytes as a little-endian word: 37 00 00 00 in hex gives 55. Bytes beyond the end of
// the data count as zero, so a short request is not read past its end.
std::int32_t WordAt(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4 && at + i < data.size(); ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

class QuitFlow : public ::testing::Test {
 protected:
  void Start(LobbySeating seating = TestSeating()) {
    port::QueuedMessage stale;
    // The message queue is not part of the client, so what an earlier case left in it is thrown
    // away before the new window starts posting.
    while (port::PeekMessage(stale)) {
    }
    client_ = std::make_unique<ServedClient>(seating);
    ASSERT_TRUE(client_->server->WaitForSessions(1, 5000));
    // The enter request goes out from the window's queue.
    ASSERT_TRUE(Loop([&] { return client_->app.IsEntered(); }));
    // Work still queued after entering runs now, so it does not slip into the requests a test
    // counts from its own starting point.
    Settle();
  }
  // Returns whether done came true within the limit. Settle passes a condition that stays false,
  // so it uses its full 150 ms and its result means nothing.
  bool Loop(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return RunMessagesUntil(done, limit);
  }
  // Lets what was posted run (a short while, nothing awaited).
  void Settle() { Loop([] { return false; }, std::chrono::milliseconds(150)); }
  RecordingFrame& Frame() { return *client_->app.frame; }
  void Send(EventType type, EventParam p1 = 0, EventParam p2 = 0) {
    Frame().OnEvent(MakeEvent(Frame().GetId(), type, p1, p2));
  }
  // Searches from the newest request back; null when the id was not received. The list is a local
  // copy, so the match is kept in a static, and a later successful call overwrites what an earlier
  // pointer shows.
  const ReceivedRequest* Last(std::uint32_t id) {
    static ReceivedRequest found;
    std::vector<ReceivedRequest> all = client_->server->Received();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->messageId == id) return &(found = *it);
    return nullptr;
  }

  std::unique_ptr<ServedClient> client_;
};

TEST_F(QuitFlow, TheFrameEventsLeaveAskOrKeepTheGame) {
  struct Case {
    const char* name;
    EventType event;
    bool game;
    std::uint32_t queryAnswer;  // 0: the stand-in's own
    std::uint32_t leaveAnswer;  // 0: the stand-in's own
    // Requests already used up: with 0 or 1 the force-quit box opens, with 2 the confirmation
    // comes instead.
    std::int32_t forceQuits;
    std::vector<std::uint32_t> requests;
    std::vector<std::string> calls;
    bool kept;
  };
  const std::string waitText = "message:系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。|5|0";
  const std::vector<Case> cases = {
      // Left: the window's quit rules run once more and leave again.
      {"OK leaves", FMSG_BOX_OK, false, 0, 0, 0, {REQ_LEAVE_GAME, REQ_QUERY_LEAVE, REQ_LEAVE_GAME}, {}, false},
      {"OK refused with the seconds to wait", FMSG_BOX_OK, true, 0, RSP_LEAVE_RANDOM_WAIT, 0, {REQ_LEAVE_GAME},
       {waitText}, true},
      {"OK refused while the result is pending", FMSG_BOX_OK, true, 0, RSP_RESULT_PENDING, 0, {REQ_LEAVE_GAME},
       {"message:离开游戏失败，请等待本局结果提交。|5|0"}, true},
      {"Cancel asks the rules: a force quit", FMSG_BOX_CANCEL, true, RSP_QUERY_LEAVE_OK, 0, 0, {REQ_QUERY_LEAVE},
       {"forceQuitBox:"}, true},
      {"the close button asks the rules too", FEV_CLOSE, true, RSP_QUERY_LEAVE_OK, 0, 1, {REQ_QUERY_LEAVE},
       {"forceQuitBox:"}, true},
      {"after two requests the confirmation", FEV_CLOSE, true, RSP_QUERY_LEAVE_OK, 0, 2, {REQ_QUERY_LEAVE},
       {"message:游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？|5|53|ok"}, true},
      {"nothing running: the close button leaves", FEV_CLOSE, false, 0, 0, 0, {REQ_QUERY_LEAVE, REQ_LEAVE_GAME}, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const std::size_t before = client_->server->ReceivedCount();
    if (c.queryAnswer) client_->server->Script(REQ_QUERY_LEAVE, Answer(c.queryAnswer));
    // The first word of the scripted refusal is the waiting time: this 12 becomes the 12 seconds
    // in waitText. The pending-result refusal carries the same words, but its text does not show
    // them.
    if (c.leaveAnswer) client_->server->Script(REQ_LEAVE_GAME, Answer(c.leaveAnswer, {12, 0, 0, 0}));
    client_->app.SetStateFlag(c.game);
    client_->app.QuitState().count = c.forceQuits;
    // Fetched before the event and used only where the window stays, because a closed window takes
    // its frame along.
    RecordingFrame* frame = client_->app.frame;
    Send(c.event);
    if (c.kept) {
      // The frame's calls come (bounded); then nothing more may follow.
      Loop([&] { return frame->calls == c.calls; });
      Settle();
      EXPECT_TRUE(client_->app.MainWindow()->IsCreated());
      EXPECT_EQ(frame->calls, c.calls);
    } else {
      EXPECT_TRUE(Loop([&] { return !client_->app.MainWindow()->IsCreated(); }));
      EXPECT_TRUE(client_->lobby->WaitFor(LobbyStandIn::Event::kNotice, 5000));
    }
    EXPECT_EQ(client_->Requests(before), c.requests);
    client_.reset();
  }
}

TEST_F(QuitFlow, AskQuitDecidesAsTheWindowDoes) {
  struct Case {
    const char* name;
    std::int32_t lookOn;
    std::uint32_t queryAnswer;
    std::int32_t forceQuits;
    std::int32_t roomOptions;
    std::vector<std::string> calls;
    bool left;
  };
  const std::vector<Case> cases = {
      {"an onlooker leaves", 1, 0, 0, 0, {}, true},
      {"nothing to break: leaves", 0, RSP_ACCEPTED, 0, 0, {}, true},
      {"a force quit may be asked", 0, RSP_QUERY_LEAVE_OK, 0, 0, {"forceQuitBox:"}, false},
      {"keep playing", 0, RSP_QUERY_LEAVE_OK, 2, 0x4000,
       {"message:生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)|5|49"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LobbySeating seating = TestSeating();
    // Onlooker state and room options belong to the seating, which is handed over when the client
    // is made, so they are set before Start.
    seating.lookOn = c.lookOn;
    seating.roomOptions = c.roomOptions;
    Start(seating);
    if (c.queryAnswer) client_->server->Script(REQ_QUERY_LEAVE, Answer(c.queryAnswer));
    client_->app.QuitState().count = c.forceQuits;
    const std::size_t before = client_->server->ReceivedCount();
    // No message loop runs between AskQuit and the checks: the box or the leave request must be
    // there when it returns.
    Frame().AskQuit();
    EXPECT_EQ(Frame().calls, c.calls);
    const std::vector<std::uint32_t> sent = client_->Requests(before);
    // Asks only whether a leave request went out; the query before it and the number of leave
    // requests are left open.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), REQ_LEAVE_GAME) > 0, c.left);
    client_.reset();
  }
}

TEST_F(QuitFlow, TheReasonReachesTheServerAndTheRobotsRefuse) {
  Start();
  client_->app.SetStateFlag(true);
  CGameFrame& frame = Frame();
  // The qualified name calls CGameFrame's own version, past any override in the recording frame,
  // so a real box is made instead of a recorded call.
  frame.CGameFrame::ShowForceQuitBox();
  CSystemInfoBox* box = frame.m_pForceQuitBox;
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->GetZ(), 90000.0);
  // Open and shown: not a second one.
  frame.CGameFrame::ShowForceQuitBox();
  EXPECT_EQ(frame.m_pForceQuitBox, box);
  auto* reason = dynamic_cast<CForceQuitReasonBox*>(box);
  ASSERT_NE(reason, nullptr);
  ASSERT_NE(reason->GetReasonEdit(), nullptr);
  reason->GetReasonEdit()->AppendText("家里有事，请让我走");
  const std::size_t before = client_->server->ReceivedCount();
  reason->OnOk();
  EXPECT_EQ(frame.m_pForceQuitBox, nullptr);
  // A sent request raises the count and stamps tick with a non-zero time, which marks the request
  // as pending. The refusals below clear tick, but the count stays, as it decides whether another
  // request may be made.
  EXPECT_EQ(client_->app.QuitState().count, 1);
  EXPECT_NE(client_->app.QuitState().tick, 0u);
  ASSERT_TRUE(client_->server->WaitForReceived(before + 1, 5000));
  const ReceivedRequest* sent = Last(REQ_FORCE_QUIT);
  ASSERT_NE(sent, nullptr);
  // The size is checked before the raw read below: the text starts at byte 20, so 84 bytes leave
  // 64 for it and its terminator.
  ASSERT_GE(sent->data.size(), 84u);
  EXPECT_EQ(WordAt(sent->data, 0), 55);
  EXPECT_STREQ(reinterpret_cast<const char*>(sent->data.data() + 20), "家里有事，请让我走");
  // No other client sits at the table: its robots refuse, which ends the wait.
  EXPECT_TRUE(Loop([&] { return client_->app.QuitState().tick == 0; }));
  const std::vector<std::string> chat = client_->app.frame->side->ChatLines();
  ASSERT_FALSE(chat.empty());
  EXPECT_NE(chat.back().find("拒绝"), std::string::npos);
  // Answered: a new box may open.
  frame.CGameFrame::ShowForceQuitBox();
  ASSERT_NE(frame.m_pForceQuitBox, nullptr);
  frame.m_pForceQuitBox->OnCancel();
  EXPECT_EQ(frame.m_pForceQuitBox, nullptr);
  EXPECT_EQ(client_->app.QuitState().count, 1);
}

TEST_F(QuitFlow, AnAnswerToAnotherPlayerGoesToTheServer) {
  Start();
  // Waiting for one request more than before makes sure that Last finds this round's answer and
  // not the previous one. The player's id stands at byte 16, the answer at byte 20.
  for (const std::int32_t agree : {1, 0}) {
    const std::size_t before = client_->server->ReceivedCount();
    Send(FEV_ANSWER_QUIT, 56, static_cast<EventParam>(agree));
    ASSERT_TRUE(client_->server->WaitForReceived(before + 1, 5000));
    const ReceivedRequest* sent = Last(REQ_ANSWER_QUIT);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(WordAt(sent->data, 16), 56);
    EXPECT_EQ(WordAt(sent->data, 20), agree);
  }
}

// With true the text names silver and leaves out the points; with false it names the points.
TEST(ForceQuitPrompt, NamesWhatLeavingCosts) {
  EXPECT_NE(ForceQuitPrompt(true).find("银两"), std::string::npos);
  EXPECT_EQ(ForceQuitPrompt(true).find("积分"), std::string::npos);
  EXPECT_NE(ForceQuitPrompt(false).find("积分"), std::string::npos);
}

TEST(MatchQuitDialog, ARunningMatchKeepsItsDialogUntilCancelled) {
  FrameSession s(true, 1280, true);
  s.app.Tables().SetMatchStage(500);
  CGameFrame& frame = s.frame();
  frame.CGameFrame::ShowQuitDialog();
  CanvasObject* board = frame.m_pQuitBoard;
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->IsShown());
  auto* ok = dynamic_cast<Button*>(frame.FindObjectByName("btn_gameset_ok"));
  auto* cancel = dynamic_cast<Button*>(frame.FindObjectByName("btn_gameset_cancel"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  // OK asks the window to close: the running match opens the dialog again.
  ok->FireClick();
  // What the click asks of the window may still be waiting in the queue, so the queue is emptied
  // by hand before the outcome is checked.
  port::QueuedMessage m;
  while (port::PeekMessage(m)) port::DispatchMessage(m);
  EXPECT_TRUE(s.app.MainWindow()->IsCreated());
  // One entry only: the direct calls to CGameFrame::ShowQuitDialog go past the recorder, so just
  // the dialog asked for by the closing window is listed.
  EXPECT_EQ(s.frame().calls, std::vector<std::string>{"quitDialog:"});
  cancel->FireClick();
  EXPECT_FALSE(board->IsShown());
  frame.CGameFrame::ShowQuitDialog();  // the same board again
  EXPECT_EQ(frame.m_pQuitBoard, board);
  EXPECT_TRUE(board->IsShown());
}

TEST_F(QuitFlow, ClaimsShowTheirResults) {
  struct Case {
    const char* name;
    std::function<void(CMainGame&)> claim;
    std::uint32_t request;  // 0: none sent
    std::vector<std::string> calls;
    std::vector<std::string> chat;
  };
  const std::vector<Case> cases = {
      {"relief configuration", [](CMainGame& g) { g.RequestReliefConfig(7); }, REQ_GET_RELIEF_CONFIG, {}, {}},
      {"relief claimed", [](CMainGame& g) { g.ClaimRelief(7, 0); }, REQ_CLAIM_RELIEF,
       {"message:已赠送银子2000两到游戏中!|0|16"}, {}},
      {"relief claimed, second form", [](CMainGame& g) { g.ClaimReliefEx(7, 1); }, REQ_CLAIM_RELIEF_EX,
       {"message:已赠送银子2000两到游戏中!|0|16"}, {}},
      {"an unknown kind is not sent", [](CMainGame& g) { g.ClaimReliefEx(7, 2); }, 0, {},
       {" <z=zv系统通知> <c=255>领取银子失败!\r\n"}},
      {"a reward", [](CMainGame& g) { g.ClaimSilverReward(500); }, REQ_GET_SILVER_REWARD, {}, {}},
      {"a reward refused", [](CMainGame& g) { g.ClaimSilverReward(200000); }, REQ_GET_SILVER_REWARD,
       {"message:请求处理失败。|10|48"}, {}},
      {"201302 in its room", [](CMainGame& g) { g.SendRequest201302(); }, REQ_201302, {}, {}},
  };
  // One session serves all rows, so each row clears the recorded calls and chat before its claim.
  Start();
  // Bit 0x2 in the room word 0x82 lets the 201302 request out; the 0x80 set at the end lacks it.
  client_->app.Tables().PresetRoomWords(0, 0x82, 0);
  auto* game = new CMainGame(&client_->app);
  Frame().RegisterObject(game);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame().calls.clear();
    Frame().side->heard.clear();
    const std::size_t before = client_->server->ReceivedCount();
    // No message loop runs before the results are read, so a claim must have its answer worked in
    // when it returns.
    c.claim(*game);
    const std::vector<std::uint32_t> sent = client_->Requests(before);
    // A row with a request expects exactly that one. Kind 2 expects an empty list: it is turned
    // down before anything is sent, and only a chat line tells of it.
    EXPECT_EQ(sent, c.request ? std::vector<std::uint32_t>{c.request} : std::vector<std::uint32_t>{});
    EXPECT_EQ(Frame().calls, c.calls);
    EXPECT_EQ(Frame().side->ChatLines(), c.chat);
  }
  // Without room bit 0x2 no 201302 goes out.
  client_->app.Tables().PresetRoomWords(0, 0x80, 0);
  const std::size_t before = client_->server->ReceivedCount();
  game->SendRequest201302();
  EXPECT_TRUE(client_->Requests(before).empty());
}

}  // namespace
}  // namespace frame_test
