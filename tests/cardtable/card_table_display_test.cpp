// The table view in the engine window on a real X display (the suite runs
// it under Xvfb): the built table at two window sizes shows its background,
// a board at each of the four sides and the start button where the layout
// puts them, and a thrown card on its way and landed, read back from the
// window's pixels. Skipped when no display opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/button.h"
#include "port/window.h"
#include "rules/pemk_records.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace cardtable_test {
namespace {

// Colours as the window shows them (0xRRGGBB); images hold 0xAARRGGBB.
constexpr std::uint32_t kFelt = 0x1F6B3A;
constexpr std::uint32_t kBoard = 0x3050C0;
constexpr std::uint32_t kStart = 0xE0A020;
constexpr std::uint32_t kSlogan = 0xC02020;
constexpr std::uint32_t kOther = 0x808080;
constexpr std::uint32_t kShuffle = 0xF0F0F0;
constexpr std::uint32_t kOfflineMark = 0x20E0E0;
constexpr std::uint32_t kAutoPlayMark = 0xE020E0;
constexpr std::uint32_t kCardFace = 0xF0E0D0;

// The frame's stand-in: gives the table view the whole view at every build.
class TableRoot : public AreaWidget {
 public:
  void Build() override {
    if (view) view->SetArea(WidgetArea{0, 0, GetViewWidth(), GetViewHeight()});
  }
  CCardTableView* view = nullptr;
};

class CardTableDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("table", port::Rect{20, 20, 20 + 800, 20 + 600}));
    root_ = new TableRoot;
    window_->InitEngine(root_);
    paint_ = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    ASSERT_NE(paint_, nullptr);
    AddImage("bit_BkgPattern", 1800, 1400, 1, kFelt);
    AddImage("PlayerBoardSmall", 121, 29, 6, kBoard);
    AddImage("btn_StartGame", 96, 36, 4, kStart);
    AddImage("slogan", 200, 20, 1, kSlogan);
    for (const char* name : {"btnSetBottom", "btnThrow", "btnRemind", "btn_KanDi", "btn_LastThrow", "btn_KanFen",
                             "btn_AutoPlay", "btn_CheckResult", "btn_AskCardView"})
      AddImage(name, 60, 24, 4, kOther);
    for (const std::int32_t w : {50, 71, 82, 98}) {
      AddImage(CardBackName(w), w, w * 4 / 3, 1, kOther);
      AddImage(CardFaceName(w), w, w * 4 / 3, CARD_FACE_FRAMES, kCardFace);
    }
    AddImage("animation_shuffle", 160, 110, 30, kShuffle);
    AddImage("animation_Offline", 24, 24, 1, kOfflineMark);
    AddImage("animation_AutoPlay", 24, 24, 1, kAutoPlayMark);
    for (std::int32_t chair = 0; chair < 4; ++chair) host_.players[chair] = BoardPlayer{"", 1, 100 + chair};
  }
  CCardTableView* NewView() {
    auto* view = new CCardTableView(host_);
    root_->RegisterObject(view);
    view->SetName(kMainGameName);
    root_->view = view;
    root_->Build();
    return view;
  }
  // The centre of the board's mark, as the window shows it.
  bool ShowsMark(const CPlayerBoard* board, std::uint32_t colour) {
    const SceneObject* mark = board->m_pStatusSprite;
    return mark && mark->IsShown() &&
           Shows(static_cast<std::int32_t>(mark->GetX()), static_cast<std::int32_t>(mark->GetY()), colour);
  }
  void AddImage(const std::string& name, std::int32_t w, std::int32_t h, std::int32_t frames, std::uint32_t colour) {
    testing_support::AddSolidImage(*paint_, name, w, h, std::vector<std::uint32_t>(frames, 0xFF000000 | colour));
  }
  // Background, the four boards (middle of each) and the start button with
  // the slogan below it, for a client of w x h.
  bool ShowsTable(std::int32_t w, std::int32_t h) {
    return Shows(w / 4, h / 3, kFelt) && Shows(w / 2, h - 14, kBoard) && Shows(13, h / 2, kBoard) &&
           Shows(w / 2, 14, kBoard) && Shows(w - 14, h / 2, kBoard) && Shows(w / 2, 3 * h / 4, kStart) &&
           Shows(w / 2, 3 * h / 4 + 18 + 24, kSlogan);
  }

  TableRoot* root_ = nullptr;
  PaintModule* paint_ = nullptr;
  FakeTableHost host_;
};

TEST_F(CardTableDisplayTest, TheBuiltTableShowsAtTwoSizes) {
  auto* view = new CCardTableView(host_);
  root_->RegisterObject(view);
  view->SetName(kMainGameName);
  root_->view = view;
  root_->Build();
  view->RefreshSeats();
  for (SceneObject* shown : {static_cast<SceneObject*>(view->m_pBtnStartGame), static_cast<SceneObject*>(view->m_pSlogan)}) {
    shown->Show();
    shown->NotifyChanged();
  }
  EXPECT_TRUE(testing_support::LoopUntil([&] { return ShowsTable(800, 600); }));
  EXPECT_EQ(host_.large, 0);

  // A larger window: the frame builds again, everything follows.
  port::MoveWindow(window_->handle(), port::Rect{0, 0, 1000, 740});
  ASSERT_TRUE(testing_support::LoopUntil([&] { return window_->GetClientWidth() != 800; }));
  const std::int32_t w = window_->GetClientWidth(), h = window_->GetClientHeight();
  EXPECT_TRUE(testing_support::LoopUntil([&] { return ShowsTable(w, h); })) << w << " x " << h;
  EXPECT_EQ(host_.large, 0);
}

TEST_F(CardTableDisplayTest, TheShuffleShowsAtTheCentreAndGoes) {
  CCardTableView* view = NewView();
  view->RefreshSeats();
  view->StartShuffle();
  EXPECT_TRUE(testing_support::LoopUntil([&] { return Shows(400, 300, kShuffle); }));
  EXPECT_TRUE(testing_support::LoopUntil([&] { return Shows(400, 300, kFelt); }));
  EXPECT_FALSE(view->m_pShuffleAnim->IsShown());
}

TEST_F(CardTableDisplayTest, BoardsShowTheirOfflineAndAutoPlayMarks) {
  CCardTableView* view = NewView();
  view->RefreshSeats();
  view->m_pBoards[1]->ShowOffline(1);
  view->m_pBoards[3]->ShowAutoPlay(1);
  EXPECT_TRUE(testing_support::LoopUntil([&] { return ShowsMark(view->m_pBoards[1], kOfflineMark); }));
  EXPECT_TRUE(testing_support::LoopUntil([&] { return ShowsMark(view->m_pBoards[3], kAutoPlayMark); }));
}

// A throw of the top chair: the card's picture is seen part of the way
// between its hand and its trick place while it flies, then at the trick
// place with its hand place clear.
TEST_F(CardTableDisplayTest, AThrownCardFliesAndLands) {
  CCardTableView* view = NewView();
  view->RefreshSeats();
  CCardGroup* card = view->m_pCards[0];
  card->m_nChair = 2;
  card->m_nSeat = view->GetSeat(2);
  card->m_nPlace = CP_HAND;
  card->m_nIndex = 0;
  card->m_nRowCount = 1;
  card->m_nCardId = 7;
  card->m_bFaceUp = 1;
  card->UpdateDisplay();
  const std::int32_t x = static_cast<std::int32_t>(card->GetX());
  // The card's rows in the window's column x: first and last, {-1, -1} for none.
  const auto band = [&] {
    std::pair<std::int32_t, std::int32_t> rows{-1, -1};
    for (std::int32_t y = 30; y < 400; ++y) {
      if (!Shows(x, y, kCardFace)) continue;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
    return rows;
  };
  std::pair<std::int32_t, std::int32_t> start;
  ASSERT_TRUE(LoopUntil([&] { return (start = band()).first >= 0; }));

  CardsThrow record{};
  record.nChairNO = 2;
  record.nNextChair = 1;
  record.nNextTime = -1;
  record.block.nShape = 1;
  record.block.nCount = 1;
  record.block.nCards[0] = 7;
  view->OnThrow(&record, CARDS_THROW_HEADER_SIZE + 4);
  std::vector<std::int32_t> tops;  // the card's top row at each look while it flies
  ASSERT_TRUE(LoopUntil([&] {
    tops.push_back(band().first);
    return card->m_bMoving == 0;
  }));
  std::pair<std::int32_t, std::int32_t> landed;
  // The last move's picture reaches the window at the next render.
  ASSERT_TRUE(LoopUntil([&] {
    landed = band();
    return landed.first > start.first + 20;
  })) << start.first << ".." << start.second << " -> " << landed.first << ".." << landed.second;
  EXPECT_TRUE(std::any_of(tops.begin(), tops.end(), [&](std::int32_t top) {
    return top > start.first + 2 && top < landed.first - 2;
  })) << "not seen on its way";
  // Where the hand's card was the table shows again.
  EXPECT_TRUE(Shows(x, start.first + 2, kFelt));
}

}  // namespace
}  // namespace cardtable_test
