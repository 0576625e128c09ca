// The match result: its prize text by record, and the dialog's buttons.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "frame/frame_messages.h"
#include "frame/match_result.h"
#include "frame_fixture.h"
#include "test_images.h"
#include "port/files.h"

namespace frame_test {
namespace {

MatchResultRecord Result(std::int32_t place, std::int32_t award, const char* name, std::int32_t silver,
                         std::int32_t coupons, std::int32_t points) {
  MatchResultRecord r{};
  r.place = place;
  r.awardId = award;
  std::snprintf(r.awardName, sizeof r.awardName, "%s", name);
  r.silver = silver;
  r.coupons = coupons;
  r.rankPoints = points;
  return r;
}

TEST(MatchResultText, PrizesByRecord) {
  struct Case {
    MatchResultRecord record;
    const char* text;
  };
  const Case cases[] = {
      {Result(3, 0, "", 0, 0, 0), "\r\n\r\n"},
      {Result(1, 5, "金杯", 200, 3, 12),
       "\r\n  <c=65535>金杯\r\n  银两   +200\r\n  奖券   +3\r\n\r\n  <c=16776960>段位分   +12"},
      {Result(2, 0, "ignored", -50, 0, -4), "\r\n  银两   +-50\r\n\r\n"},  // points below 1 are left out
      {Result(1, 1, "<c=255>x", 0, 0, 0), "\r\n  <c=65535>#<c=255#>x\r\n\r\n"},  // the name stays text
  };
  for (const Case& c : cases) EXPECT_EQ(BuildMatchResultText(c.record), c.text);
}

TEST(MatchResultDialog, ShowsOneOfAwardAndExchangeAndKeepsTheFirstResultWhileShown) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  const std::string file = port::ProgramFolder() + "image.bmp";
  std::ofstream(file, std::ios::binary) << SolidBmp();
  for (const char* name : {"MatchResultDlg", "btn_redcrossEx", "btn_Award", "btn_ExChange"})
    frame.AddResourceFile(file.c_str(), name);

  frame.ShowMatchResult(Result(4, 0, "", 100, 0, 0));
  ASSERT_NE(frame.m_pResultDlg, nullptr);
  ASSERT_NE(frame.m_pBtnAward, nullptr);
  ASSERT_NE(frame.m_pBtnExchange, nullptr);
  EXPECT_TRUE(frame.m_pResultDlg->IsShown());
  EXPECT_TRUE(frame.m_pResultShade->IsShown());
  EXPECT_TRUE(frame.m_pBtnExchange->IsShown());
  EXPECT_FALSE(frame.m_pBtnAward->IsShown());

  // A second result while shown: kept for the award link, not shown.
  frame.ShowMatchResult(Result(1, 9, "奖品", 0, 0, 0));
  EXPECT_EQ(frame.m_nAwardId, 9);
  EXPECT_FALSE(frame.m_pBtnAward->IsShown());

  frame.HideMatchBoards();
  EXPECT_FALSE(frame.m_pResultDlg->IsShown());
  EXPECT_FALSE(frame.m_pResultShade->IsShown());

  Button* exchange = frame.m_pBtnExchange;
  frame.ShowMatchResult(Result(1, 9, "奖品", 0, 0, 0));
  EXPECT_TRUE(frame.m_pBtnAward->IsShown());
  EXPECT_FALSE(frame.m_pBtnExchange->IsShown());
  EXPECT_EQ(frame.m_pBtnExchange, exchange);  // made once
}

TEST(MatchRecordQueue, TheResultWaitsForTheMatchWonTurn) {
  FrameSession s(true, 1280, true);
  RecordingFrame& frame = s.frame();
  ASSERT_NE(frame.m_pEventQueue, nullptr);
  EventQueueRunner& queue = *frame.m_pEventQueue;
  const std::uint8_t won[40] = {};
  const MatchResultRecord result = Result(2, 0, "", 0, 0, 0);

  frame.CGameFrame::SendEvent27(won, sizeof won - 1);  // short bodies are dropped
  frame.QueueEvent29(&result, sizeof result - 1);
  EXPECT_EQ(queue.IsBusy(), 0);

  // The result's turn takes it and ends the queue.
  void* copy = std::malloc(sizeof result);
  std::memcpy(copy, &result, sizeof result);
  frame.OnEvent(MakeEvent(frame.GetId(), FMSG_MATCH_RESULT, reinterpret_cast<EventParam>(copy), sizeof result));
  EXPECT_EQ(queue.IsBusy(), 0);
  EXPECT_EQ(static_cast<std::int32_t>(frame.m_MatchResult[20]), 2);  // the result was taken

  // While a record has its turn, the match-won record and the result wait
  // behind it in order (what waits is freed with the queue).
  queue.SetBusy();
  frame.CGameFrame::SendEvent27(won, sizeof won);
  frame.QueueEvent29(&result, sizeof result);
  EXPECT_EQ(queue.QueuedCount(), 2u);
}

}  // namespace
}  // namespace frame_test
