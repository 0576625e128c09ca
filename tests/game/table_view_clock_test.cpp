// The game table's turn clock (where it stands, what it records, the trick
// cards it takes on its way), the ready countdown between rounds with its
// one request, and the phase tip wired to the view.
#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "tests/game/round_view_fixture.h"

namespace game_test {
namespace {

// ---- turn clock ---------------------------------------------------------------------------------

TEST_F(RoundViewTest, ClockPlacesBySeatAndPhase) {
  // Left, top, right, bottom: 840 - 40 = 800 wide and 630 - 30 = 600 high. The corner is not at 0,
  // so a position that leaves it out would fail.
  const WidgetArea area{40, 30, 840, 630};  // 800 x 600
  const struct {
    const char* what;
    std::int32_t chair;
    std::int32_t seconds;
    bool trickEmpty;
    std::int32_t place;  // -1: the centre, else the board's seat
    std::int32_t valueAfter;
    std::int32_t turnChair;
  } cases[] = {
      {"centre", -1, 15, true, -1, 15, -1},
      {"own seat, empty trick", 0, 20, true, 0, 20, 0},
      {"own seat, trick under way", 0, 20, false, 0, 20, 0},
      {"left seat", 1, 9, false, 1, 9, 1},
      {"top seat keeps the value", 2, -1, true, 2, 7, 2},
      {"a chair off the table goes to the centre", 6, 12, true, -1, 12, -1},
      {"a negative chair too", -5, 12, true, -1, 12, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Table().play.dwStatus = PEMK_STATUS_CALLING;
    // -1 in the first slot of the trick order means that nobody has thrown yet; a chair number
    // there means a trick is under way.
    Table().bout.nTrickOrder[0] = c.trickEmpty ? -1 : 1;
    NewRoundView(area);
    // A known starting value shows whether the call touched it: seconds of -1 leave the clock
    // alone, so the top seat row still reads 7.
    view->m_pClock->SetValue(7);
    view->SetCurrentChair(c.chair, c.seconds);
    EXPECT_EQ(view->m_pClock->GetValue(), c.valueAfter);
    if (c.place < 0) {
      const std::int32_t s19 = view->GetIntSetting(SETTING_LARGE_CARD_H), s21 = view->GetIntSetting(SETTING_SMALL_CARD_H);
      EXPECT_DOUBLE_EQ(view->m_pClock->GetX(), 40 + 400);
      // Measured from the middle of the area, 30 + 300: down by half of s21, which integer
      // division rounds down, then up by s19 and 5 more.
      EXPECT_DOUBLE_EQ(view->m_pClock->GetY(), 30 + 300 + s21 / 2 - s19 - 5);
    } else {
      const BoardPoint at = view->Board(c.place)->GetClockPosition(c.trickEmpty ? 1 : 0);
      EXPECT_DOUBLE_EQ(view->m_pClock->GetX(), at.x);
      EXPECT_DOUBLE_EQ(view->m_pClock->GetY(), at.y);
      // The record takes the seconds even where the clock ignores them: the top seat row stores -1
      // while the clock keeps 7.
      EXPECT_EQ(Table().chairs[c.chair].nFirstWord, c.seconds) << "the seconds go to the seat record";
    }
    // Chairs outside the table, such as 6 and -5, are stored as -1, and then no board may carry
    // the turn mark.
    EXPECT_EQ(Table().play.nCurrentChair, c.turnChair);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      EXPECT_EQ(view->Board(chair)->m_bCurrentTurn, chair == c.turnChair ? 1 : 0) << chair;
  }
}

TEST_F(RoundViewTest, TheClockTakesTheTrickCardsOfTheChairsItPassesWhileThrowing) {
  const struct {
    std::uint32_t status;
    std::int32_t current, to;
    // The chairs whose cards are taken, in order. The walk goes down by one and wraps from 0 to 3,
    // leaves out the starting chair and includes the target: 1 to 2 passes 0, 3, 2, and 3 to 3
    // passes nobody.
    std::vector<std::int32_t> cleared;
  } cases[] = {
      {PEMK_STATUS_THROWING, 0, 2, {3, 2}},
      {PEMK_STATUS_THROWING, 2, 1, {1}},
      {PEMK_STATUS_THROWING, 1, 2, {0, 3, 2}},
      {PEMK_STATUS_THROWING, 3, 3, {}},
      {PEMK_STATUS_THROWING, 3, -1, {}},   // to the centre: nobody passed
      {PEMK_STATUS_THROWING, -1, 2, {}},   // no current chair: nothing to walk
      {PEMK_STATUS_CALLING, 0, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.to);
    Table().play.dwStatus = c.status;
    // The walk starts from the chair held here, so SetCurrentChair has to use it before it stores
    // the new one.
    Table().play.nCurrentChair = c.current;
    NewRoundView();
    view->SetCurrentChair(c.to, 20);
    EXPECT_EQ(view->cleared, c.cleared);
  }
}

// ---- ready countdown ----------------------------------------------------------------------------

TEST_F(RoundViewTest, ReadyCountdownShowsEverySecondThenAsksOnce) {
  NewRoundView({0, 0, 800, 600});
  view->m_bRoundRunning = 0;
  view->m_nReadyCountdown = 3;
  // The first tick is called by hand and takes one off at once, 3 to 2; the timer brings the
  // others about a second apart. The count reaches 0 after two seconds with the banner still up,
  // and the next tick, at three, hides it and sends the request.
  view->OnReadyCountdownTick();
  ASSERT_NE(view->m_pReadyBanner, nullptr);
  EXPECT_TRUE(view->m_pReadyBanner->IsShown());
  EXPECT_DOUBLE_EQ(view->m_pReadyBanner->GetX(), 400);
  EXPECT_DOUBLE_EQ(view->m_pReadyBanner->GetY(), 360);
  EXPECT_EQ(view->m_nReadyCountdown, 2);
  Run(900);
  EXPECT_EQ(view->m_nReadyCountdown, 2) << "not before the second is over";
  Run(200);
  EXPECT_EQ(view->m_nReadyCountdown, 1);
  Run(1000);
  EXPECT_TRUE(view->m_pReadyBanner->IsShown());
  EXPECT_EQ(view->m_nReadyCountdown, 0);
  EXPECT_EQ(view->expirySends, 0);
  Run(1200);  // three seconds after the first tick
  EXPECT_FALSE(view->m_pReadyBanner->IsShown());
  EXPECT_EQ(view->expirySends, 1);
  Run(5000);
  EXPECT_EQ(view->expirySends, 1) << "the countdown is over";
}

TEST_F(RoundViewTest, ANewRoundEndsTheCountdownWithoutARequest) {
  NewRoundView();
  view->m_nReadyCountdown = 30;
  view->OnReadyCountdownTick();
  Run(10000);
  EXPECT_TRUE(view->m_pReadyBanner->IsShown());
  EXPECT_GT(view->m_nReadyCountdown, 15);
  view->ShowRoundBanner();
  // Longer than one tick period, so a tick that was already due has come and gone before the count
  // is read.
  Run(1100);
  EXPECT_FALSE(view->m_pReadyBanner->IsShown());
  const std::int32_t left = view->m_nReadyCountdown;
  // Fewer than 20 seconds were left, so 30 more would bring the expiry if the ticks still ran.
  Run(30000);
  EXPECT_EQ(view->m_nReadyCountdown, left) << "no further tick";
  EXPECT_EQ(view->expirySends, 0);
  // The expiry of an earlier countdown arriving during a round sends nothing.
  view->OnEvent(MakeEvent(view->GetId(), CPeMkTableView::kReadyExpiredEvent, 0, 0));
  EXPECT_EQ(view->expirySends, 0);
}

TEST_F(RoundViewTest, TheBannerDrawsThePictureAndTheSeconds) {
  NewRoundView();
  // A two-digit and a one-digit count: the first digit must cover the same probed pixel in both.
  for (std::int32_t n : {30, 7}) {
    SCOPED_TRACE(n);
    view->m_nReadyCountdown = n;
    view->DrawReadyBanner();
    const CanvasObject* banner = view->m_pReadyBanner;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetSurfaceWidth(), 340);
    EXPECT_EQ(banner->GetSurfaceHeight(), 30);
    EXPECT_GT(banner->GetPixelAlpha(10, 10), 0) << "the picture";
    EXPECT_EQ(banner->GetPixelAlpha(290, 10), 0) << "between picture and seconds";
    EXPECT_GT(banner->GetPixelAlpha(307, 12), 0) << "the seconds' first digit, centred in its cell";
  }
}

// ---- status tip ---------------------------------------------------------------------------------

TEST_F(RoundViewTest, ThePhasesTipShowsAtItsPlaceThroughTheView) {
  // The different widths, 200 and 180, let the width check below tell which picture the sprite
  // carries.
  AddImage("请选择花色，进行亮牌", 200, 40, 2);
  AddImage("等待玩家捡底", 180, 30, 2);
  NewRoundView({0, 0, 800, 600});
  view->m_pTrumpChoiceTip = nullptr;
  view->ShowStatusTip();  // no sprite: nothing
  ImageInfo first;
  view->GetImageInfo(&first, "请选择花色，进行亮牌", 0);
  view->m_pTrumpChoiceTip = view->CreateSprite(&first);
  view->m_pTrumpChoiceTip->Hide();
  const struct {
    std::uint32_t status;
    bool shown;
    double width, y;
  } cases[] = {
      {PEMK_STATUS_CALLING, true, 200, 300},
      {PEMK_STATUS_PICKING, true, 180, 360},
      {PEMK_STATUS_THROWING, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.status);
    Table().play.dwStatus = c.status;
    Table().play.lastThrow.nChair = -1;
    view->ShowStatusTip();
    SpriteObject* tip = view->m_pTrumpChoiceTip;
    EXPECT_EQ(tip->IsShown(), c.shown);
    if (!c.shown) continue;
    EXPECT_DOUBLE_EQ(tip->GetWidth(), c.width);
    EXPECT_DOUBLE_EQ(tip->GetX(), 400);
    EXPECT_DOUBLE_EQ(tip->GetY(), c.y);
    for (int i = 0; i < 15; ++i) Tick(30);
    EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
  }
  Table().play.dwStatus = PEMK_STATUS_PICKING;
  view->m_pTrumpChoiceTip->MoveTo(0, 0);
  // Placing works on its own, without showing again: it brings the tip back from (0, 0) to the
  // height of the current phase.
  view->PlaceStatusTip();
  EXPECT_DOUBLE_EQ(view->m_pTrumpChoiceTip->GetY(), 360);
}

}  // namespace
}  // namespace game_test
