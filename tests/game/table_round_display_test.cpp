// The game table's round pieces on a real X display (the suite runs this
// under Xvfb): the ready banner with its picture and seconds, the turn clock
// beside a side seat's board, and the trump-calling tip faded in, each read
// back from the window in its region. Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_game_frame.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kBannerPicture = 0xFFC02020;
constexpr std::uint32_t kDigit = 0xFFE0E020;
constexpr std::uint32_t kTip = 0xFF20C0C0;
constexpr const char* kTipImage = "请选择花色，进行亮牌";

class RoundDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void TearDown() override {
    if (window_) window_->Destroy();
    EngineWindowTest::TearDown();
  }
  CPeMkTableView* OpenTable(std::int32_t w, std::int32_t h) {
    if (!OpenWindow("pemk", port::Rect{10, 10, 10 + w, 10 + h})) return nullptr;
    auto* frame = new CPeMkGameFrame(app_);
    window_->InitEngine(frame);
    auto* paint = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    if (!paint) return nullptr;
    testing_support::AddPaintImage(*paint, "digit_Clock", 12, 20, 10, 100, kDigit);
    testing_support::AddPaintImage(*paint, "等待玩家准备", 280, 28, 4, 100, kBannerPicture);
    testing_support::AddPaintImage(*paint, kTipImage, 200, 40, 2, 100, kTip);
    frame->Build();
    frame_ = frame;
    return dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  }
  bool AllShown(const std::vector<std::pair<std::int32_t, std::int32_t>>& points, std::uint32_t colour) {
    return LoopUntil([&] {
      for (const auto& [x, y] : points)
        if (!Shows(x, y, colour & 0xFFFFFF)) return false;
      return true;
    });
  }

  CPeMkApp app_;
  CPeMkGameFrame* frame_ = nullptr;
};

TEST_F(RoundDisplayTest, BannerClockAtASideSeatAndTheCallingTip) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  app_.CommandLine().chairNo = 2;  // the own chair: chair 1 sits at a side seat
  CPeMkTableView* view = OpenTable(1000, 700);
  ASSERT_NE(view, nullptr);
  WidgetArea a{};
  view->GetArea(&a);
  const std::int32_t cx = a.left + (a.right - a.left) / 2, cy = a.top + (a.bottom - a.top) / 2;

  // The ready banner: the picture from its left edge, the seconds near its
  // right end, 60 pixels below the table's middle.
  view->m_nReadyCountdown = 12;
  view->DrawReadyBanner();
  frame_->RedrawAll();
  const std::int32_t left = cx - 170, top = cy + 60 - 15;
  EXPECT_TRUE(AllShown({{left + 20, top + 10}, {left + 260, top + 20}}, kBannerPicture)) << "the banner's picture";
  EXPECT_TRUE(AllShown({{left + 311, top + 15}}, kDigit)) << "the banner's seconds";
  EXPECT_FALSE(Shows(left + 295, top + 15, kBannerPicture & 0xFFFFFF)) << "nothing between picture and seconds";

  // The clock beside the board of a side seat.
  view->m_pClock->Create("digit_Clock", 2);  // the digits exist only now
  view->SetCurrentChair(1, 15);
  view->m_pClock->Show();
  view->m_pClock->NotifyChanged();
  CPeMkPlayerBoard* board = view->GameBoardOfChair(1);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(view->GetSeat(1) % 2, 1) << "a side seat";
  const BoardPoint at = board->GetClockPosition(1);
  frame_->RedrawAll();
  EXPECT_TRUE(AllShown({{at.x - 4, at.y}, {at.x + 4, at.y + 5}}, kDigit)) << "the clock at " << at.x << "," << at.y;

  // The trump-calling tip fades in at the table's middle.
  ImageInfo tipImage;
  view->GetImageInfo(&tipImage, kTipImage, 0);
  view->m_pTrumpChoiceTip = view->CreateSprite(&tipImage);
  ASSERT_NE(view->m_pTrumpChoiceTip, nullptr);
  view->GetGameData()->GetTableData().play.dwStatus = PEMK_STATUS_CALLING;
  view->GetGameData()->GetTableData().play.lastThrow.nChair = -1;
  view->ShowStatusTip();
  frame_->RedrawAll();
  EXPECT_TRUE(AllShown({{cx, cy}, {cx - 90, cy - 15}, {cx + 90, cy + 15}}, kTip)) << "the tip";
  EXPECT_FALSE(Shows(cx - 110, cy, kTip & 0xFFFFFF)) << "the tip is 200 pixels wide";
}

}  // namespace
}  // namespace game_test
