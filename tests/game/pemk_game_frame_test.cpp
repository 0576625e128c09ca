/*
 * Checks the game's frame scene at three depths. The side panel width and the player board centre
 * are static functions, tested from plain numbers with no window. Package loading runs on a frame
 * built by hand, whose loader override records paths. The remaining tests take the frame a
 * GameSession opened and follow it through the launch messages, a maximise and the auto-play
 * sprite, so in those the order of setup, message pumping and checks matters.
 */
#include "game/pemk_game_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pemk_table_view.h"
#include "frame/game_frame_wnd.h"
#include "frame/notice_download.h"
#include "game_fixture.h"
#include "panels/advert_bar.h"
#include "panels/sub_system.h"

namespace game_test {
namespace {

// The rows fit two ninths of the work width, cut to a whole number, with 250 as the floor: 1125
// gives exactly 250, 1130 gives 251 and 1200 gives 266. From 1280 on the width is fixed at 282, so
// it drops by two between 1279 (284) and 1280. Both sides of each switch are listed to catch an
// off-by-one.
TEST(PeMkGameFrame, MaximizedSidePanelWidthByWorkArea) {
  const struct {
    std::int32_t work, width;
  } cases[] = {
      {640, 250},  {800, 250},  {1024, 250}, {1125, 250}, {1130, 251},
      {1200, 266}, {1279, 284}, {1280, 282}, {1920, 282},
  };
  for (const auto& c : cases) EXPECT_EQ(CPeMkGameFrame::MaximizedSidePanelWidth(c.work), c.width) << c.work;
}

// The board opens away from the nearer side: x 100 gives centre 100 + 100 = 200, x 600 gives 600 -
// 100 = 500. The centre is then held inside the table less the margin, so y 20 gives 20 + 29 + 150
// = 199 and not 170. A point inside the right edge stops at 810 - 29 - 100 = 681. For a point
// beyond that edge the limit grows by half the panel, 681 + 125 = 806.
TEST(PeMkGameFrame, PlayerBoardStaysInTheTableOrHalfIntoThePanel) {
  // A table at (10, 20) of 800 x 600, a 200 x 300 board, 29 pixels of margin,
  // a 250 pixel panel.
  const WidgetArea table{10, 20, 810, 620};
  const struct {
    const char* what;
    std::int32_t x, y;
    FrameBoardPoint centre;
  } cases[] = {
      {"left half opens to the right", 100, 100, {200, 250}},
      {"right half opens to the left", 600, 100, {500, 250}},
      {"near the top edge", 300, 20, {400, 199}},
      {"near the bottom edge", 300, 600, {400, 441}},
      {"near the left edge", 10, 200, {139, 350}},
      {"at the middle opens to the right", 410, 200, {510, 350}},
      {"inside the right edge", 800, 200, {681, 350}},
      {"past the right edge reaches half into the panel", 1000, 200, {806, 350}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CPeMkGameFrame::PlayerBoardCentre(table, 200, 300, 29, 250, c.x, c.y), c.centre);
  }
}

// The frame scene with its package loader recorded.
class PackageRecordingFrame : public CPeMkGameFrame {
 public:
  using CPeMkGameFrame::CPeMkGameFrame;
  // Only the path is kept and nothing is opened, so the test needs no package files on disk.
  void LoadResourcePackage(const char* path) override { loaded.emplace_back(path); }
  std::vector<std::string> loaded;
};

TEST(PeMkGameFrame, PackagesLoadInOrderWithTheCardCounterOnlyByItsFlag) {
  GameSession s;
  const std::string base = port::ProgramFolder() + "skins\\";
  const std::vector<std::string> seven = {
      base + "frame.qmr",          base + "common.qmr",     base + "聊天框资源包.qmr", base + "qmface_renra.qmr",
      base + "qmfaces_renra.qmr", base + "大分辨率对应.qmr", base + "peiyin.qmr"};
  std::vector<std::string> eight = seven;
  // The optional package belongs third, right after common.qmr, so the test fixes its position as
  // well as its presence.
  eight.insert(eight.begin() + 2, base + "cardtally.qmr");
  // 0x3FFFF sets every bit below 0x40000, which shows that no lower flag brings the card counter
  // in.
  for (const std::int32_t flags : {0, 0x40000, 0x3FFFF}) {
    SCOPED_TRACE(flags);
    s.app.CommandLine().launchFlags = flags;
    // A new frame for each flag value starts with an empty list, so the exact comparison below
    // sees one load pass only.
    PackageRecordingFrame frame(s.app);
    frame.LoadSkinPackages();
    EXPECT_EQ(frame.loaded, flags & 0x40000 ? eight : seven);
  }
}

TEST(PeMkGameFrame, TheGamesFrameMakesTheViewsAndSizesThePanel) {
  for (const std::int32_t work : {1024, 1200, 1280, 1600}) {
    SCOPED_TRACE(work);
    GameSession s(false, true, work);
    auto* frame = dynamic_cast<CPeMkGameFrame*>(s.app.GetGameFrame());
    ASSERT_NE(frame, nullptr);
    CPeMkTableView* view = s.app.GetPeMkTableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->FindObjectByName(kMainGameName), view);
    EXPECT_NE(s.app.GetSidePanel(), nullptr);
    // The panel must be reachable both through the application and by its name in the frame, and
    // both ways must give the same object.
    EXPECT_EQ(frame->FindObjectByName(CSubSystem::kName), s.app.GetSidePanel());
    EXPECT_EQ(view->m_nPlayerCount, 4);
    // 107 is the last index of the 108 cards the view makes, so a filled slot here means the pool
    // was built to its end.
    EXPECT_NE(view->m_pCards[107], nullptr);
    // The window opens maximised over the work area.
    EXPECT_EQ(frame->m_nSidePanelWidth, CPeMkGameFrame::MaximizedSidePanelWidth(work));
    WidgetArea table{};
    frame->GetMainGameScreenRect(&table);
    EXPECT_GT(table.right - table.left, 0);
  }
}

TEST(PeMkGameFrame, TakingTheLaunchLoadsTheAdvertPageAndFetchesTheNotice) {
  GameSession s(false, true);
  // Stand-alone, the advert tab shows the shop page.
  s.app.m_strShopUrl = "http://127.0.0.1/shop";
  auto* advert = dynamic_cast<CAdvertBar*>(s.app.GetGameFrame()->FindObjectByName(CAdvertBar::kName));
  ASSERT_NE(advert, nullptr);
  const port::WebView& page = advert->Browser().View();
  CGameFrameWnd* window = s.app.GetFrameWnd();
  ASSERT_NE(window, nullptr);
  // Opening the session alone fetches nothing. These two checks give the baseline that makes the
  // counts of one at the end meaningful.
  EXPECT_TRUE(page.Requests().empty());
  EXPECT_EQ(window->Downloads().Count(), 0u);
  // The launch data's start message: the frame starts (the side panel's
  // start fetches the room's notice), then the advert bar loads its page.
  ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return !page.Requests().empty(); }));
  EXPECT_EQ(page.Requests(), std::vector<std::string>{"http://127.0.0.1/shop"});
  EXPECT_EQ(window->Downloads().Count(), 1u);
}

TEST(PeMkGameFrame, MaximisingASmallScreenCollapsesThePanel) {
  GameSession s(false, true, 800);
  auto* frame = dynamic_cast<CPeMkGameFrame*>(s.app.GetGameFrame());
  ASSERT_NE(frame, nullptr);
  port::Window* wnd = s.app.MainWindow();
  ASSERT_NE(wnd, nullptr);
  wnd->Move(port::Rect{40, 30, 640, 530});  // restored
  EXPECT_EQ(frame->GetDefaultSidePanelWidth(), 250);
  frame->ToggleMaximize();
  EXPECT_EQ(wnd->GetWindowRect(), (port::Rect{0, 0, 800, 740}));
  // The stored width stays at 250 while the shown width below is 0: collapsing hides the panel
  // without losing the width to restore.
  EXPECT_EQ(frame->m_nSidePanelWidth, 250);
  if (frame->GetSplitter()) {
    EXPECT_TRUE(frame->GetSplitter()->IsCollapsed());
    EXPECT_EQ(frame->m_nSidePanelShown, 0);
  }
  EXPECT_EQ(frame->m_bMaximized, 1);
  EXPECT_EQ(frame->IsWindowMaximized(), 1);
}

TEST(PeMkGameFrame, AutoPlayAnimationIsMadeOnceAndTurnsAutoPlayOff) {
  GameSession s(false, true);
  auto* frame = dynamic_cast<CPeMkGameFrame*>(s.app.GetGameFrame());
  ASSERT_NE(frame, nullptr);
  frame->ShowAutoPlaying(1);
  // The id is kept so that the last check can tell hiding the sprite from destroying and remaking
  // it.
  const ObjectId id = frame->m_idAutoPlayAnimation;
  SceneObject* sprite = frame->FindObjectById(id);
  if (!sprite) GTEST_SKIP() << "the skin has no auto-play animation here";
  EXPECT_TRUE(sprite->IsShown());
  EXPECT_EQ(sprite->GetZ(), 52000);
  // Only the wiring is checked, no press is sent: a left press on the sprite must post the
  // auto-play-off event to the table view, not to the frame.
  const EventRecord* press = sprite->HasSubscription(EV_LBUTTON_DOWN);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->target, s.app.GetPeMkTableView()->GetId());
  EXPECT_EQ(press->type, CPeMkGameFrame::kAutoPlayOffEvent);
  frame->ShowAutoPlaying(0);
  EXPECT_FALSE(sprite->IsShown());
  EXPECT_EQ(frame->m_idAutoPlayAnimation, id);
}

}  // namespace
}  // namespace game_test
