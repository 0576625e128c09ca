// The main-game base: the idle kick on the engine's clock, the idle limit
// from the enter reply, the framework messages it turns into hooks, and the
// choice of the replay recorder.
#include "frame/main_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_messages.h"
#include "frame/game_frame_app.h"
#include "frame/replay_recorders.h"
#include "tests/engine/widgets/widget_fixture.h"
#include "tests/frame/replay_test_host.h"

namespace {

// An application that is never started: its room words, enter buffer and
// replay host are the test's.
class IdleApp : public CGameFrameApp {
 public:
  IdleApp() : CGameFrameApp("MainGameTest", 0, 2, 2) {}
  // The capacity is written even when the buffer is empty. An empty vector then answers null,
  // which is how a test plays an application without an enter buffer.
  std::uint8_t* GetGameDataPtrA(std::size_t* capacity) override {
    *capacity = enter.size();
    return enter.empty() ? nullptr : enter.data();
  }
  CReplayHost* GetReplayHost() override { return &host; }
  // The tests set the room's words directly, as no launch data ever reaches this application. Both
  // words are replaced on each call, so leaving out launchFlags clears those of an earlier case.
  void SetRoom(std::int32_t configs, std::int32_t launchFlags = 0) { Tables().PresetRoomWords(0, configs, launchFlags); }

  std::vector<std::uint8_t> enter;
  replay_test::FakeReplayHost host;
};

// Records the idle kick's box and the hooks instead of opening anything.
class ProbeGame : public CMainGame {
 public:
  // The application may be null: the last test builds its game that way.
  explicit ProbeGame(CGameFrameApp* app) : CMainGame(app) {}
  void OnIdleKickNotice(const void*) override { calls.push_back("idleNotice"); }
  void OnFrameMessage64(const void*, std::int32_t length) override {
    calls.push_back("211430:" + std::to_string(length));
  }
  void OnLotteryResult(const void*) override { calls.push_back("lotteryResult"); }
  void OnSystemNotice(const void*) override { calls.push_back("systemNotice"); }
  std::vector<std::string> calls;
  std::vector<std::uint32_t> kicks;  // engine ticks of the kicks

 protected:
  // Noting the tick instead of opening the box lets a test compare the kick's time with the moment
  // the timer was started, and count the kicks.
  void ShowIdleKickBox() override { kicks.push_back(port::TickCount()); }
};

class MainGameTest : public widget_test::WidgetTest {
 protected:
  ProbeGame* Game() {
    auto* game = Register(new ProbeGame(&app_));
    return game;
  }
  // Runs the engine for `ms` milliseconds in steps of 10.
  void Run(std::uint32_t ms) {
    // Small steps keep a kick's recorded tick close to the moment it fell due. A length that is no
    // multiple of 10 is rounded up to the next step.
    for (std::uint32_t t = 0; t < ms; t += 10) Tick(10);
  }
  IdleApp app_;
};

// The idle kick needs both bits in the room's configs; the cases below with just one of them
// expect no kick and no loaded limit.
constexpr std::int32_t kIdleBits = 0x40 | 0x80;

TEST_F(MainGameTest, TheIdleKickComesAfterTheLimitUnlessCancelledOrRestarted) {
  struct Case {
    const char* name;
    std::int32_t configs;
    std::int32_t limit;
    std::int32_t restartAtS;  // -1: none
    std::int32_t cancelAtS;   // -1: none
    std::int32_t kickAtS;     // -1: no kick within 200 s
  };
  // In the restart case the timer starts at 0 s and again at 30 s, so the kick is due at 30 + 90 =
  // 120 s. Running on to 200 s with a single kick shows that the first task, due at 90 s, was
  // replaced and did not run as well.
  const Case cases[] = {
      {"a limit of 90 s", kIdleBits, 90, -1, -1, 90},
      {"a restart counts from itself, one task only", kIdleBits, 90, 30, -1, 120},
      {"cancelled before the limit", kIdleBits, 90, -1, 89, -1},
      {"one of the two room bits", 0x40, 90, -1, -1, -1},
      {"the other room bit", 0x80, 90, -1, -1, -1},
      {"a limit of 0", kIdleBits, 0, -1, -1, -1},
      {"no limit loaded", kIdleBits, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetRoom(c.configs);
    ProbeGame* game = Game();
    // The limit is set by hand, so this test does not depend on the enter buffer that
    // LoadIdleLimit reads.
    game->m_nIdleLimit = c.limit;
    // Taken before the timer starts, so the measured delay cannot come out shorter than the limit.
    const std::uint32_t start = port::TickCount();
    game->StartIdleTimer();
    for (std::int32_t s = 1; s <= 200; ++s) {
      Run(1000);
      // Restart and cancel come after the second has run, so a cancelAtS of 89 acts at 89 s, one
      // second before the kick would be due.
      if (s == c.restartAtS) game->StartIdleTimer();
      if (s == c.cancelAtS) game->CancelIdleTimer();
      // Looks one second ahead of the expected kick: for 90 s the list must still be empty after
      // 89 s.
      if (c.kickAtS > 0 && s == c.kickAtS - 1) {
        EXPECT_TRUE(game->kicks.empty()) << "early";
      }
    }
    if (c.kickAtS < 0) {
      EXPECT_TRUE(game->kicks.empty());
      // Zero means that no task is pending, whether the timer was refused or cancelled.
      EXPECT_EQ(game->m_qwIdleTask, 0u);
    } else {
      ASSERT_EQ(game->kicks.size(), 1u);
      const std::uint32_t at = game->kicks[0] - start;
      EXPECT_GE(at, static_cast<std::uint32_t>(c.kickAtS) * 1000u);
      // The 50 ms leave room for the 10 ms steps in which the clock advances.
      EXPECT_LT(at, static_cast<std::uint32_t>(c.kickAtS) * 1000u + 50u);
      EXPECT_EQ(game->m_qwIdleTask, 0u);  // the task is gone once it ran
    }
    game->DestroyObject(game, 0);
    Tick();
  }
}

TEST_F(MainGameTest, TheIdleLimitComesFromTheEnterReplyInAnIdleKickRoom) {
  struct Case {
    const char* name;
    std::int32_t configs;
    std::size_t buffer;
    std::int32_t expected;
  };
  // The limit is a four-byte word at bytes 56 to 59 of the enter buffer. A buffer of 60 bytes just
  // holds it, while one of 58 cuts it in half and must be ignored. The expected -1 is the value a
  // new game starts with.
  const Case cases[] = {
      {"both bits", kIdleBits, 64, 90},
      {"a bit missing keeps the old value", 0x80, 64, -1},
      {"no enter buffer", kIdleBits, 0, -1},
      {"a buffer that ends before the word", kIdleBits, 58, -1},
      {"a buffer that just holds it", kIdleBits, 60, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetRoom(c.configs);
    app_.enter.assign(c.buffer, 0);
    // 90 fits in the word's lowest byte, which comes first in little-endian order; the other three
    // stay zero.
    if (c.buffer >= 60) app_.enter[56] = 90;
    ProbeGame* game = Game();
    game->LoadIdleLimit();
    EXPECT_EQ(game->m_nIdleLimit, c.expected);
    game->DestroyObject(game, 0);
  }
}

TEST_F(MainGameTest, FrameworkMessagesBecomeHooksAndOthersAreDropped) {
  ProbeGame* game = Game();
  std::vector<char> notice(48, 0);
  // The length is what the message claims, not the size of the vector, which stays at 48 bytes. A
  // test can thus leave text in memory beyond the claimed body.
  const auto send = [&](EventType type, std::size_t length) {
    return game->OnEvent(MakeEvent(0, type, reinterpret_cast<EventParam>(notice.data()), length));
  };
  EXPECT_EQ(send(FMSG_IDLE_KICK_NOTICE, 40), 1u);  // empty text at byte 32
  EXPECT_EQ(send(FMSG_IDLE_KICK_NOTICE, 20), 1u);  // too short to hold it
  std::strcpy(&notice[32], "kick");
  // The text starts at byte 32 but the body claims 20 bytes, so the hook must stay silent although
  // the memory holds "kick".
  EXPECT_EQ(send(FMSG_IDLE_KICK_NOTICE, 20), 1u);  // the text lies past the body
  EXPECT_EQ(send(FMSG_IDLE_KICK_NOTICE, 40), 1u);
  EXPECT_EQ(send(FMSG_NOTICE_211430, 40), 1u);
  EXPECT_EQ(send(FMSG_NOTICE_211440, 40), 1u);
  EXPECT_EQ(send(FMSG_LOTTERY_RESULT, 40), 1u);
  EXPECT_EQ(send(FMSG_SERVER_TEXT, 40), 1u);
  EXPECT_EQ(send(80000999, 40), 1u);
  // Nine messages were sent and all answered 1, yet four reached a hook. The return value
  // therefore does not tell a handled message from a dropped one.
  EXPECT_EQ(game->calls, (std::vector<std::string>{"idleNotice", "211430:40", "lotteryResult", "systemNotice"}));
  // Engine events keep their engine handling.
  game->Show();
  game->OnEvent(MakeEvent(game->GetId(), EV_HIDE, 0, 0));
  EXPECT_FALSE(game->IsShown());
}

TEST_F(MainGameTest, ARecorderIsMadeOnlyWhenRecordingOrReplaying) {
  struct Case {
    const char* name;
    std::int32_t launchFlags;
    std::int32_t replay;
    bool made;
    bool shown;
  };
  // Bit 0x20000 of the launch flags asks for a recording, and replay mode needs no flag. The
  // recorder is shown for a replay but stays hidden while a live game is recorded.
  const Case cases[] = {
      {"neither", 0, 0, false, false},
      {"other launch flags", 0x40000, 0, false, false},
      {"recording a live game", 0x20000, 0, true, false},
      {"replaying", 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The application is shared by all cases, so both settings are written each time; otherwise
    // the recording flag would carry over into the replay case.
    app_.SetRoom(0, c.launchFlags);
    app_.SetReplayMode(c.replay);
    ProbeGame* game = Game();
    game->CreateReplayRecorder();
    // An assertion rather than an expectation, because the block below dereferences the recorder.
    ASSERT_EQ(game->m_pRecorder != nullptr, c.made);
    if (c.made) {
      CReplayBar* recorder = game->m_pRecorder;
      EXPECT_NE(dynamic_cast<CReplayRecorder*>(recorder), nullptr);  // a room, not a match
      EXPECT_TRUE(recorder->IsRegistered());
      // The bar answers its board's z, which lies just above its own.
      EXPECT_NEAR(recorder->GetZ(), 10000.0, 1.0);
      EXPECT_EQ(recorder->GetMaxWait(), 5000u);
      EXPECT_EQ(recorder->IsShown() != 0, c.shown);
    }
    game->DestroyObject(game, 0);  // the recorder goes with it
    Tick();
  }
}

TEST_F(MainGameTest, WithoutAnApplicationNothingHappens) {
  auto* game = Register(new ProbeGame(nullptr));
  // With a valid limit in place, the missing application is what has to stop the timer.
  game->m_nIdleLimit = 5;
  game->StartIdleTimer();
  game->CreateReplayRecorder();
  game->LoadIdleLimit();
  // These three calls have no result to compare; the test requires that they return without
  // touching the null application.
  game->SendRequest201302();
  game->ClaimRelief(1, 0);
  game->ClaimSilverReward(10);
  EXPECT_EQ(game->m_qwIdleTask, 0u);
  EXPECT_EQ(game->m_pRecorder, nullptr);
  EXPECT_EQ(game->GetGameFrame(), nullptr);
  EXPECT_EQ(game->GetEventQueue(), nullptr);
}

}  // namespace
