// The side panel's lists in the engine window on a real X display (the
// suite runs it under Xvfb), checked by the pixels the window shows: the
// user list with its header, its row backgrounds and an open user menu
// over them, and the tournament list with its ranking rows and the ticking
// progress line's dividers. Skipped when no display opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_core.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "fake_list_host.h"
#include "panels/match_ranking.h"
#include "panels/tournament_list.h"
#include "panels/user_list_bar.h"
#include "panels/user_list_block.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace {

using panels_test::FakeListHost;
using panels_test::MakeUser;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

// Colours as the window shows them (0xRRGGBB) and as images hold them.
constexpr std::uint32_t kHeaderColour = 0x2040A0;
constexpr std::uint32_t kHoverRow = 0xE0E000, kOddRow = 0x00A000, kEvenRow = 0x008080;
constexpr std::uint32_t kMatchBar = 0x303030;
constexpr std::uint32_t kFirstRankRow = 0xA00000;

// Registers an opaque image of `frames` frames, frame i filled with colours[i] (0xRRGGBB).
void AddImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
              std::initializer_list<std::uint32_t> colours) {
  std::vector<std::uint32_t> opaque;
  for (std::uint32_t colour : colours) opaque.push_back(0xFF000000 | colour);
  testing_support::AddSolidImage(paint, name, w, h, opaque, 0);
}

// The root: the user list on the left, the tournament list on the right.
class PanelsRoot : public AreaWidget {
 public:
  explicit PanelsRoot(FakeListHost& host) : host_(host) {}
  void Build() override {
    if (built) return;
    built = true;
    auto* paint = dynamic_cast<PaintModule*>(GetCore()->GetModule(MODULE_ID_PAINT));
    AddImage(*paint, "SystemUserListBar", 300, 20, {kHeaderColour});
    AddImage(*paint, "UserListBlock", 10, 24, {kHoverRow, kOddRow, kEvenRow});
    AddImage(*paint, "SystemDivide", 2, 16, {0xFFFFFF});
    AddImage(*paint, "bit_LookOn", 16, 16, {0x0000FF});
    for (const char* name : {"ScrollBar_VertBack", "ScrollBar_VertUpBtn", "ScrollBar_VertDownBtn"})
      AddImage(*paint, name, 12, 12, {0x404040});
    AddImage(*paint, "ScrollBar_VertBtn", 12, 20, {0x808080, 0x909090, 0xA0A0A0});
    AddImage(*paint, "ScrollBar_VertPattern", 6, 6, {0x202020});
    for (const char* name : {"ScrollBar_HorzBack", "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn"})
      AddImage(*paint, name, 12, 12, {0x404040});
    AddImage(*paint, "ScrollBar_HorzBtn", 20, 12, {0x808080, 0x909090, 0xA0A0A0});
    AddImage(*paint, "ScrollBar_HorzPattern", 6, 6, {0x202020});
    AddImage(*paint, "SystemMatchListBar", 250, 400, {kMatchBar});
    AddImage(*paint, "digitUserRank", 10, 12, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    AddImage(*paint, "digitUserRest", 10, 12, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    AddImage(*paint, "bitDivision", 16, 16, {0x00FFFF});
    AddImage(*paint, "MatchListBlock", 238, 20, {kHoverRow, kFirstRankRow, 0x006000, 0x007000, 0x008000, 0x009000});

    auto* side = new AreaWidget;
    RegisterObject(side);
    side->SetName("SubSystem");
    side->SetArea(WidgetArea{0, 0, 330, kHeight});

    users = new CUserListBar;
    users->SetHost(&host_);
    RegisterObject(users);
    AddRoomColumns(*users, 0);
    users->SetSize(300, 200);
    users->MoveTo(160, 110);  // left 10, top 10
    users->Show();
    users->CreateBlock();
    users->GetBlock()->SelectRow(0);
    users->GetBlock()->ShowUserMenu(1, 40, 30);

    match = new CMatchListBar(&host_);
    RegisterObject(match);
    match->MoveTo(505, 240);  // left 380, top 40
    match->Show();
    match->NotifyChanged();
    match->LayoutChildren();
    match->ShowMatchName();
    match->RefreshRanking();
    match->StartClock();
  }
  bool built = false;
  CUserListBar* users = nullptr;
  CMatchListBar* match = nullptr;

 private:
  FakeListHost& host_;
};

class ListsWindow : public CKestrionWnd {
 public:
  ~ListsWindow() override { Destroy(); }
};

class PanelsDisplayTest : public testing_support::EngineWindowTest<ListsWindow> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("lists", port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
  }
  std::uint32_t Seen(std::int32_t x, std::int32_t y) {
    std::uint32_t seen = 0;
    window_->GetPresenter()->ReadPixel(x, y, &seen);
    return seen;
  }

};

TEST_F(PanelsDisplayTest, TheUserListWithAnOpenMenuAndTheTournamentListShow) {
  FakeListHost host;
  host.Seat(MakeUser(1, "me", 0));
  host.Seat(MakeUser(3, "three", 2));
  host.Seat(MakeUser(10, "ten", 0, true));
  MatchRankRecord rows[3] = {};
  const char* names[3] = {"me", "three", "far"};
  for (int i = 0; i < 3; ++i) {
    rows[i].userId = i == 0 ? 1 : 3 + i;
    rows[i].rank = i + 1;
    std::strncpy(rows[i].userName, names[i], sizeof rows[i].userName - 1);
  }
  MatchRankHeader header{0, 3, 0, 40, 0, 0};
  std::memcpy(&host.ranking, &header, sizeof header);
  std::memcpy(reinterpret_cast<std::uint8_t*>(&host.ranking) + sizeof header, rows, sizeof rows);

  auto* root = new PanelsRoot(host);
  window_->InitEngine(root);
  ASSERT_NE(window_->GetPresenter(), nullptr);
  ASSERT_TRUE(LoopUntil([&] { return root->built && Shows(200, 15, kHeaderColour); })) << std::hex << Seen(200, 15);

  // The user list: header, then rows 0 (even: frame 2) and 1 (odd: frame 1)
  // right of the menu; the menu (item background 0xF0F0F0, black frame)
  // opens below and right of (40, 30).
  EXPECT_TRUE(Shows(250, 30 + 12, kEvenRow)) << std::hex << Seen(250, 42);
  EXPECT_TRUE(Shows(250, 30 + 24 + 12, kOddRow)) << std::hex << Seen(250, 66);
  CUserListBlock* block = root->users->GetBlock();
  ContentWidget* menu = block->Menu().Object();
  ASSERT_TRUE(menu->IsShown());
  const auto left = static_cast<std::int32_t>(menu->GetLeft()), top = static_cast<std::int32_t>(menu->GetTop());
  EXPECT_EQ(left, 41);  // from one pixel right of and below the point
  EXPECT_EQ(top, 31);
  EXPECT_TRUE(Shows(left, top + 20, 0x000000)) << std::hex << Seen(left, top + 20);
  EXPECT_TRUE(Shows(left + 150, top + 2 + 30 + 5, 0xF0F0F0)) << std::hex << Seen(left + 150, top + 37);

  // The tournament list: the bar, the first ranking row (frame 1) and, once
  // the clock ticked, the progress line's two dividers.
  EXPECT_TRUE(Shows(390, 200, kMatchBar)) << std::hex << Seen(390, 200);
  const std::int32_t listTop = 40 + 400 - 6 - 168;
  EXPECT_TRUE(LoopUntil([&] {
    for (std::int32_t y = listTop; y < listTop + 40; ++y)
      if (Shows(505, y, kFirstRankRow)) return true;
    return false;
  }));
  const std::int32_t progressLeft = 505 - 115, progressY = 40 + 67;
  EXPECT_TRUE(LoopUntil([&] { return root->match->GetElapsed() >= 1 && Shows(progressLeft + 74, progressY, 0x116E42); }))
      << std::hex << Seen(progressLeft + 74, progressY);
  EXPECT_TRUE(Shows(progressLeft + 75, progressY, 0x094D2C)) << std::hex << Seen(progressLeft + 75, progressY);
}

}  // namespace
