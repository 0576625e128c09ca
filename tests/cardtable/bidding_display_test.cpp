// The bid box and the base-score panel in the engine window on a real X
// display (the suite runs it under Xvfb), read back from the window's
// pixels: the opened box centred in the table with its buttons, and the
// panel's rows in the normal and the large layout. Skipped when no display
// opens.
#include <gtest/gtest.h>

#include <vector>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "engine/core/game_core.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/button.h"
#include "port/window.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace cardtable_test {
namespace {

// Colours as the window shows them (0xRRGGBB).
constexpr std::uint32_t kFelt = 0x1F6B3A;
constexpr std::uint32_t kBox = 0xC8A050;
constexpr std::uint32_t kArrow = 0x2040E0;
constexpr std::uint32_t kBidButton = 0xE02040;
constexpr std::uint32_t kScoreLabel = 0xF0F0F0;
constexpr std::uint32_t kLargeScoreLabel = 0xA0F0A0;
constexpr std::uint32_t kBidLabel = 0x40C0F0;
constexpr std::uint32_t kLargeBidLabel = 0x4080F0;

// The frame's stand-in: the table view gets an area of the width asked (the
// window's when 0) at every build.
class PanelRoot : public AreaWidget {
 public:
  void Build() override {
    if (view) view->SetArea(WidgetArea{0, 0, width ? width : GetViewWidth(), GetViewHeight()});
  }
  CCardTableView* view = nullptr;
  std::int32_t width = 0;
};

class BiddingDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("bidding", port::Rect{20, 20, 20 + 800, 20 + 600}));
    root_ = new PanelRoot;
    window_->InitEngine(root_);
    paint_ = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    ASSERT_NE(paint_, nullptr);
    AddImage("bit_BkgPattern", 1800, 1400, 1, kFelt);
    AddImage(bidding_names::kBidBox, 400, 280, 1, kBox);
    AddImage(bidding_names::kBidLower, 30, 24, 4, kArrow);
    AddImage(bidding_names::kBidRaise, 30, 24, 4, kArrow);
    AddImage(bidding_names::kBidButton, 60, 28, 4, kBidButton);
    AddImage(bidding_names::kPassButton, 60, 28, 4, kBidButton);
    AddImage(bidding_names::kBidDigits, 12, 20, 10, kArrow);
    AddImage("基础分", 50, 16, 1, kScoreLabel);
    AddImage("放大版_基础分", 60, 20, 1, kLargeScoreLabel);
    AddImage("叫分", 40, 16, 1, kBidLabel);
    AddImage("放大版_叫分", 50, 20, 1, kLargeBidLabel);
  }
  void AddImage(const std::string& name, std::int32_t w, std::int32_t h, std::int32_t frames, std::uint32_t colour) {
    testing_support::AddSolidImage(*paint_, name, w, h, std::vector<std::uint32_t>(frames, 0xFF000000 | colour));
  }
  CCardTableView* NewView() {
    auto* view = new CCardTableView(host_);
    root_->RegisterObject(view);
    view->SetName(kMainGameName);
    root_->view = view;
    root_->Build();
    return view;
  }

  PanelRoot* root_ = nullptr;
  PaintModule* paint_ = nullptr;
  FakeTableHost host_;
};

TEST_F(BiddingDisplayTest, TheOpenBidBoxShowsCentredWithItsButtons) {
  CCardTableView* view = NewView();
  host_.replay = true;  // shown at once
  view->OpenBidBox();
  // Box 400 x 280 centred at (400, 300): left 200, top 160.
  EXPECT_TRUE(LoopUntil([&] {
    return Shows(210, 170, kBox) && Shows(200 + 40, 160 + 200, kArrow) && Shows(200 + 155, 160 + 200, kArrow) &&
           Shows(200 + 248, 160 + 200, kBidButton) && Shows(200 + 338, 160 + 200, kBidButton) && Shows(150, 300, kFelt);
  }));
}

TEST_F(BiddingDisplayTest, TheBasePanelShowsItsRowsInBothLayouts) {
  host_.replay = true;  // no fade: the rows show at once
  CCardTableView* view = NewView();
  view->ShowBaseInfo();
  // Normal layout: rows 20 apart from (10, 10) of the area's corner.
  EXPECT_TRUE(LoopUntil([&] { return Shows(15, 15, kScoreLabel) && Shows(15, 35, kBidLabel) && Shows(5, 5, kFelt); }));

  // An area wider than 1400: the large images, rows 25 apart, 10 further in.
  root_->width = 1500;
  root_->Build();
  ASSERT_EQ(host_.large, 1);
  view->ShowBaseInfo();
  EXPECT_TRUE(LoopUntil([&] {
    return Shows(25, 25, kLargeScoreLabel) && Shows(25, 50, kLargeBidLabel) && Shows(15, 15, kFelt);
  }));
}

}  // namespace
}  // namespace cardtable_test
