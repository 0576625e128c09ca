// The main window's quit rules against the game-server stand-in: a table of
// (onlooker, game, server answers, guard) -> (requests sent, box or chat
// line, window kept).
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "platform/game_codes.h"
#include "port/clock.h"
#include "port/message_loop.h"

namespace frame_test {
namespace {

struct QuitCase {
  const char* name;
  bool lookOn;
  bool game;
  std::uint32_t queryAnswer;  // 0: the stand-in's own answer
  std::uint32_t leaveAnswer;  // 0: the stand-in's own answer
  std::int32_t forceQuits;
  // The guard lasts 30 seconds: a request made 5000 ms ago leaves 25 seconds in the chat line, one
  // made 31000 ms ago no longer blocks the box.
  std::uint32_t requestAgoMs;  // 0: none pending
  // Bit 0x4000 matters once two requests are used: with it the player is told to go on playing,
  // without it asked to confirm.
  std::int32_t roomOptions;
  std::vector<std::uint32_t> requests;
  std::vector<std::string> calls;
  std::vector<std::string> chat;
  // Where this is false, calls and chat are not checked, as the frame goes with its window.
  bool kept;
};

TEST(QuitRules, CloseLeavesAsksOrKeepsTheWindow) {
  const std::string keepPlaying =
      "message:生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)|5|49";
  const std::vector<QuitCase> cases = {
      {"an onlooker leaves at once", true, true, 0, 0, 0, 0, 0, {REQ_LEAVE_GAME}, {}, {}, false},
      {"a leave that breaks nothing", false, true, RSP_ACCEPTED, 0, 0, 0, 0, {REQ_QUERY_LEAVE, REQ_LEAVE_GAME}, {}, {},
       false},
      {"a pending force-quit request prints the wait", false, true, RSP_QUERY_LEAVE_OK, 0, 1, 5000, 0,
       {REQ_QUERY_LEAVE}, {}, {" <c=2906200>已经请求退出，请耐心等候其他玩家回应(25秒)。\r\n"}, true},
      {"a force quit may be asked", false, true, RSP_QUERY_LEAVE_OK, 0, 0, 0, 0, {REQ_QUERY_LEAVE},
       {"forceQuitBox:"}, {}, true},
      {"an old request no longer guards", false, true, RSP_QUERY_LEAVE_OK, 0, 1, 31000, 0, {REQ_QUERY_LEAVE},
       {"forceQuitBox:"}, {}, true},
      {"two requests used, keep-playing room", false, true, RSP_QUERY_LEAVE_OK, 0, 2, 0, 0x4000, {REQ_QUERY_LEAVE},
       {keepPlaying}, {}, true},
      {"two requests used: the confirmation", false, true, RSP_QUERY_LEAVE_OK, 0, 2, 0, 0, {REQ_QUERY_LEAVE},
       {"message:游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？|5|53|ok"}, {}, true},
      {"the server holds a random-table player", false, false, RSP_ACCEPTED, RSP_LEAVE_RANDOM_WAIT, 0, 0, 0,
       {REQ_QUERY_LEAVE, REQ_LEAVE_GAME}, {"message:系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。|5|0"}, {},
       true},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    LobbySeating seating = TestSeating();
    // The seating must be complete before the client is built from it; the game flag and the quit
    // state are set on the running application afterwards.
    seating.lookOn = c.lookOn ? 1 : 0;
    seating.roomOptions = c.roomOptions;
    ServedClient client(seating);
    const std::size_t before = client.server->ReceivedCount();
    if (c.queryAnswer) client.server->Script(REQ_QUERY_LEAVE, Answer(c.queryAnswer));
    if (c.leaveAnswer) client.server->Script(REQ_LEAVE_GAME, Answer(c.leaveAnswer, {12, 0, 0, 0}));
    client.app.SetStateFlag(c.game);
    client.app.QuitState().count = c.forceQuits;
    // Dates the request back from the present clock; zero means that none is pending.
    client.app.QuitState().tick = c.requestAgoMs ? port::TickCount() - c.requestAgoMs : 0;
    RecordingFrame* frame = client.app.frame;
    // Send handles the close before it returns, so requests and window can be checked without
    // running a message loop.
    client.app.MainWindow()->Send(port::WM_CLOSE);
    EXPECT_EQ(client.Requests(before), c.requests);
    EXPECT_EQ(client.app.MainWindow()->IsCreated(), c.kept);
    if (c.kept) {
      EXPECT_EQ(frame->calls, c.calls);
      EXPECT_EQ(frame->side->ChatLines(), c.chat);
    } else {
      // Leaving must also reach the lobby, whose notice is awaited for up to five seconds.
      EXPECT_TRUE(client.lobby->WaitFor(LobbyStandIn::Event::kNotice, 5000));
    }
  }
}

TEST(QuitRules, ARunningMatchIsNotLeftThroughTheWindow) {
  struct MatchCase {
    std::int32_t stage;
    std::vector<std::string> calls;
    bool kept;
  };
  const MatchCase cases[] = {
      {0, {}, false},                 // waiting for the start: leaves
      {500, {"quitDialog:"}, true},   // running: the match's quit dialog
      {600, {}, false},               // over: leaves
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.stage);
    // A new session for each stage, since two of the three rows close the window.
    FrameSession s(true, 1280, true);
    ASSERT_TRUE(s.app.IsMatch());
    s.app.Tables().SetMatchStage(c.stage);
    s.app.MainWindow()->Send(port::WM_CLOSE);
    const bool kept = s.app.MainWindow()->IsCreated();
    EXPECT_EQ(kept, c.kept);
    // A window that closed took its frame scene with it: nothing to ask then.
    if (kept) {
      EXPECT_EQ(s.frame().calls, c.calls);
    }
  }
}

TEST(MatchWidgets, WaitingMatchGetsItsLabelsAndQueue) {
  FrameSession s(true, 1280, true);
  RecordingFrame& frame = s.frame();
  EXPECT_NE(frame.m_pEventQueue, nullptr);
  EXPECT_NE(frame.m_pCountdownLabel, nullptr);
  EXPECT_NE(frame.m_pRoundLabel, nullptr);
  EXPECT_NE(frame.m_pRestTablesLabel, nullptr);
  // Built with the default arguments, this session is no waiting match, so the event queue and the
  // countdown label must stay null.
  FrameSession room;
  EXPECT_EQ(room.frame().m_pEventQueue, nullptr);
  EXPECT_EQ(room.frame().m_pCountdownLabel, nullptr);
}

TEST(QuitRules, AForcedEndCancelsTheDelayedClose) {
  FrameSession s;
  CGameFrameWnd& wnd = *s.app.GetFrameWnd();
  LobbySeatRecord seat{0, 56, 3, 3};
  wnd.OnPlayerQuitGameOver(seat);
  // Non-zero shows that the quitting player has started the delayed close; without this check the
  // test would also pass if no timer had ever run.
  EXPECT_NE(wnd.m_nCloseTimer, 0u);
  s.Notice(NTF_FORCED_END, Body());
  // The timer message is sent by hand, so no real time has to pass. It plays a tick that still
  // arrives after the forced end: the timer id must then be zero and the window still open.
  wnd.Send(port::WM_TIMER, FRAME_TIMER_CLOSE);
  EXPECT_EQ(wnd.m_nCloseTimer, 0u);
  EXPECT_TRUE(wnd.IsCreated());
  port::QueuedMessage m;
  // Gathered over the whole queue, counting only a close meant for this window, because other
  // messages may be waiting too.
  bool closePosted = false;
  while (port::PeekMessage(m)) closePosted |= m.message == port::WM_CLOSE && m.target == wnd.handle();
  EXPECT_FALSE(closePosted);
}

}  // namespace
}  // namespace frame_test
