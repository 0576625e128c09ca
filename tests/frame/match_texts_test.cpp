// The tournament screens' texts by their edge cases.
#include <gtest/gtest.h>

#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "frame/frame_messages.h"
#include "frame/match_texts.h"
#include "frame_fixture.h"
#include "test_images.h"
#include "port/files.h"

#include <fstream>

namespace {

TEST(MatchTexts, CountdownBringsTheSmallerUnitsWithALargerOne) {
  // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Once a unit is printed, all smaller ones
  // follow even when zero, so 3600 gives 0 minutes and 0 seconds; the seconds are printed even
  // when the total is 0.
  const std::pair<std::int32_t, const char*> cases[] = {
      {90061, "比赛倒计时:1天1小时1分1秒"},
      {86400, "比赛倒计时:1天0小时0分0秒"},
      {3600, "比赛倒计时:1小时0分0秒"},
      {3599, "比赛倒计时:59分59秒"},
      {60, "比赛倒计时:1分0秒"},
      {58, "比赛倒计时:58秒"},
      {0, "比赛倒计时:0秒"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatMatchCountdown(seconds), text) << seconds;
}

TEST(MatchTexts, FeeByKind) {
  EXPECT_EQ(FormatSignUpFee(1, 200), "报名费200两\r\n");
  EXPECT_EQ(FormatSignUpFee(2, 500), "报名费500珑贝\r\n");
  // Kinds other than 1 and 2 give an empty text whatever the amount.
  EXPECT_EQ(FormatSignUpFee(3, 500), "");
  EXPECT_EQ(FormatSignUpFee(0, 500), "");
}

TEST(MatchTexts, RestTablesByCounts) {
  // The leading space comes only with the clause about advancing players; without players both are
  // left out. Without tables the whole text is empty, even when players are given.
  EXPECT_EQ(FormatRestTables(3, 8), " 还有3桌游戏中，前8名晋级");
  EXPECT_EQ(FormatRestTables(3, 0), "还有3桌游戏中");
  EXPECT_EQ(FormatRestTables(0, 8), "");
  EXPECT_EQ(FormatRestTables(-1, -1), "");
}

TEST(MatchTexts, WelcomeNamesThePointsAndTheNextRank) {
  // Only the two marked-up parts are searched for, so the wording around them may change. The rank
  // goes into the image tag as passed, here 4.
  const std::string line = FormatMatchWelcome(120, 4);
  EXPECT_NE(line.find("<c=16711680>120段位分"), std::string::npos);
  EXPECT_NE(line.find("<z=bit_Duan,4>"), std::string::npos);
}

}  // namespace

namespace frame_test {
namespace {

TEST(MatchCountdown, TicksTheSecondsWordDownAndHidesAtZero) {
  struct Case {
    std::int32_t seconds;
    std::int32_t after;  // the word after the first tick
    bool shown;
  };
  // StartCountdown ticks once straight away, so 2 is already 1 when it returns. Zero and negative
  // values are left as they are and do not go lower.
  const Case cases[] = {{90062, 90061, true}, {2, 1, true}, {0, 0, true}, {-5, -5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // A session per case keeps a countdown task started by one case from reaching the next.
    FrameSession s(true, 1280, true);
    RecordingFrame& frame = s.frame();
    ASSERT_NE(frame.m_pCountdownLabel, nullptr);
    s.app.Tables().SetMatchSeconds(c.seconds);
    frame.StartCountdown();
    EXPECT_EQ(s.app.Tables().matchState().carried[5], c.after);
    EXPECT_EQ(frame.m_pCountdownLabel->IsShown() != 0, c.shown);
    // The task handle is set only while seconds remain after the first tick: 2 leaves 1 and keeps
    // a task, 0 leaves none.
    EXPECT_EQ(frame.m_hCountdownTask != 0, c.after > 0);
  }
}

TEST(MatchCountdown, ARunningMatchHidesTheCountdown) {
  FrameSession s(true, 1280, true);
  RecordingFrame& frame = s.frame();
  ASSERT_NE(frame.m_pCountdownLabel, nullptr);
  s.app.Tables().SetMatchSeconds(100);
  frame.StartCountdown();
  s.app.Tables().SetMatchStage(500);
  // The tick is delivered by hand, so the test does not wait for the timer.
  frame.OnEvent(MakeEvent(frame.GetId(), FMSG_COUNTDOWN_TICK, 0, 0));
  EXPECT_FALSE(frame.m_pCountdownLabel->IsShown());
  EXPECT_EQ(frame.m_hCountdownTask, 0u);
  // The start took 100 down to 99; the tick during the running match ends the countdown without
  // taking another second.
  EXPECT_EQ(s.app.Tables().matchState().carried[5], 99);
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// An end board shows its image on the wait sprite.
TEST(MatchEndBoard, ShowsTheBoardOnTheWaitSprite) {
  FrameSession s(true, 1280, true);
  RecordingFrame& frame = s.frame();
  frame.ShowWashoutBoard();  // without a wait sprite: nothing
  const std::string file = port::ProgramFolder() + "board.bmp";
  std::ofstream(file, std::ios::binary) << SolidBmp();
  frame.AddResourceFile(file.c_str(), "bit_Washout");
  ImageInfo info;
  frame.GetImageInfo(&info, "bit_Washout", 0);
  ASSERT_NE(info.desc, nullptr);
  frame.m_pWaitAnimation = frame.CreateSprite(&info);
  ASSERT_NE(frame.m_pWaitAnimation, nullptr);
  // The sprite is hidden first, so being shown afterwards can only come from the board call.
  frame.m_pWaitAnimation->Hide();
  frame.ShowWashoutBoard();
  EXPECT_TRUE(frame.m_pWaitAnimation->IsShown());
}

}  // namespace
}  // namespace frame_test
