// The frame scene's layout by work area: the fit size, the side panel's
// width and collapse, the children's areas, maximise and restore (also as
// the window's size query answers them), and title-bar drags.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "port/message_loop.h"

namespace frame_test {
namespace {

WidgetArea AreaOf(SceneObject* object) {
  WidgetArea area;
  dynamic_cast<AreaWidget*>(object)->GetArea(&area);
  return area;
}

bool Same(const WidgetArea& a, const WidgetArea& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct LayoutCase {
  std::int32_t workWidth;
  std::int32_t fitWidth;
  std::int32_t sideWidth;
  bool collapsed;
  WidgetArea side;
  WidgetArea table;
};

TEST(FrameLayout, WorkAreaChoosesFitSizeSidePanelAndAreas) {
  // Work areas are 740 high; the side panel keeps 4 pixels to the right, the
  // splitter (6 wide) stands between the two children.
  const std::vector<LayoutCase> cases = {
      {1920, 1050, 282, false, {1634, 25, 1916, 736}, {4, 25, 1628, 736}},
      {1280, 1050, 282, false, {994, 25, 1276, 736}, {4, 25, 988, 736}},
      {1024, 800, 250, false, {770, 25, 1020, 736}, {4, 25, 764, 736}},
      {800, 800, 250, true, {800, 25, 1050, 736}, {4, 25, 790, 736}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.workWidth);
    FrameSession s(true, c.workWidth);
    RecordingFrame& frame = s.frame();
    EXPECT_EQ(frame.GetFitWidth(), c.fitWidth);
    EXPECT_EQ(frame.GetFitHeight(), 600);
    EXPECT_EQ(frame.m_nSidePanelWidth, c.sideWidth);
    EXPECT_EQ(frame.splitter.collapsed, c.collapsed);
    EXPECT_EQ(frame.m_nSidePanelShown, c.collapsed ? 0 : c.sideWidth);
    EXPECT_TRUE(Same(AreaOf(frame.side), c.side));
    EXPECT_TRUE(Same(AreaOf(frame.main), c.table));
    EXPECT_EQ(frame.splitter.placedAt, c.table.right);
  }
}

TEST(FrameLayout, MaximiseAndRestoreSwitchFitSizeAndWorkArea) {
  for (std::int32_t workWidth : {1280, 1024}) {
    SCOPED_TRACE(workWidth);
    FrameSession s(true, workWidth);
    RecordingFrame& frame = s.frame();
    port::Window& wnd = *s.app.MainWindow();
    const std::int32_t fit = frame.GetFitWidth();
    frame.OnEvent(MakeEvent(frame.GetId(), FEV_TOGGLE_MAXIMIZE, 0, 0));  // the title's double click
    EXPECT_EQ(frame.m_bMaximized, 0);
    EXPECT_EQ(wnd.GetWindowRect(), (port::Rect{100, 100, 100 + fit, 700}));
    EXPECT_EQ(frame.m_nSidePanelWidth, 250);
    EXPECT_EQ(frame.splitter.collapsed, fit < 801);  // an 800-wide fit always collapses
    EXPECT_EQ(AreaOf(frame.main).bottom, 596);
    // The desktop's maximise asks the window, which answers the fit size.
    EXPECT_EQ(wnd.MaximisedRect(), (port::Rect{0, 0, fit, 600}));
    frame.OnEvent(MakeEvent(frame.GetId(), FEV_TOGGLE_MAXIMIZE, 0, 0));
    EXPECT_EQ(frame.m_bMaximized, 1);
    EXPECT_EQ(wnd.GetWindowRect(), (port::Rect{0, 0, workWidth, 740}));
    EXPECT_EQ(wnd.MaximisedRect(), (port::Rect{0, 0, workWidth, 740}));
    EXPECT_EQ(AreaOf(frame.main).bottom, 736);
  }
}

TEST(FrameLayout, TitleDragsMoveTheRestoredWindowAndRestoreAMaximisedOne) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  port::Window& wnd = *s.app.MainWindow();
  // Maximised: the drag restores the fit size under the cursor's relative place.
  s.env.backend().MoveMouse(port::Point{640, 10});
  frame.BeginDrag(640, 10);
  frame.OnEvent(MakeEvent(frame.GetId(), FEV_DRAG_MOVE, 0, 0));
  EXPECT_EQ(frame.m_bMaximized, 0);
  EXPECT_EQ(wnd.GetWindowRect(), (port::Rect{115, 0, 115 + 1050, 600}));
  // Restored: the window follows the cursor.
  frame.BeginDrag(10, 5);
  s.env.backend().MoveMouse(port::Point{115 + 10 + 40, 5 + 20});
  frame.OnEvent(MakeEvent(frame.GetId(), FEV_DRAG_MOVE, 0, 0));
  EXPECT_EQ(wnd.GetWindowRect(), (port::Rect{155, 20, 155 + 1050, 620}));
  frame.OnEvent(MakeEvent(frame.GetId(), FEV_DRAG_END, 0, 0));
  EXPECT_EQ(frame.m_nDragX, -1);
  s.env.backend().MoveMouse(port::Point{400, 400});
  frame.OnEvent(MakeEvent(frame.GetId(), FEV_DRAG_MOVE, 0, 0));  // no drag runs: nothing moves
  EXPECT_EQ(wnd.GetWindowRect().left, 155);
}

TEST(FrameLayout, SidePanelWidthFromTheSplitterTakesEffectAtTheNextLayout) {
  FrameSession s(true, 1280);
  RecordingFrame& frame = s.frame();
  frame.SetSidePanelWidth(0);
  EXPECT_TRUE(Same(AreaOf(frame.main), {4, 25, 988, 736}));  // nothing moves before the layout
  frame.Build();
  EXPECT_TRUE(Same(AreaOf(frame.main), {4, 25, 1270, 736}));
  EXPECT_EQ(frame.m_nSidePanelWidth, 282);  // the panel keeps its own width
  frame.SetSidePanelWidth(frame.GetDefaultSidePanelWidth());
  frame.Build();
  EXPECT_TRUE(Same(AreaOf(frame.main), {4, 25, 988, 736}));
  EXPECT_TRUE(Same(AreaOf(frame.side), {994, 25, 1276, 736}));
}

// An advert bar that notes when its browser is hidden and shown, with the
// side panel's left edge at that moment.
class LayoutAdvertBar : public AreaWidget, public FrameAdvertBar {
 public:
  explicit LayoutAdvertBar(const SceneObject* side) : side_(side) {}
  void LoadAdvertPage() override {}
  bool IsAdvertTab() const override { return advertTab; }
  void HideBrowser() override { calls.push_back("hide@" + std::to_string(AreaOf(side_).left)); }
  void ShowBrowser() override { calls.push_back("show@" + std::to_string(AreaOf(side_).left)); }
  void ClickLink(const char* text) override { calls.push_back(std::string("click ") + text); }
  bool advertTab = true;
  std::vector<std::string> calls;

 private:
  static WidgetArea AreaOf(const SceneObject* object) {
    WidgetArea area;
    dynamic_cast<const AreaWidget*>(object)->GetArea(&area);
    return area;
  }
  const SceneObject* side_;
};

TEST(FrameLayout, TheAdvertBrowserIsOutOfTheWayWhileTheSceneIsLaidOut) {
  FrameSession s(true, 1280);
  RecordingFrame& frame = s.frame();
  auto* bar = new LayoutAdvertBar(frame.side);
  frame.RegisterObject(bar);
  bar->SetName(FrameAdvertBar::kName);
  frame.SetSidePanelWidth(0);
  frame.Build();
  // Hidden before the panel moves (still at 994), shown after (pushed to 1276).
  EXPECT_EQ(bar->calls, (std::vector<std::string>{"hide@994", "show@1276"}));
  // On the score history's tab the browser is not shown: nothing to hide.
  bar->calls.clear();
  bar->advertTab = false;
  frame.Build();
  EXPECT_TRUE(bar->calls.empty());
}

TEST(FrameLayout, ScreenRectsFallBackToTheFrameWithoutChildren) {
  FrameSession s(false);
  WidgetArea main, side, root;
  s.frame().GetMainGameScreenRect(&main);
  s.frame().GetSubSystemScreenRect(&side);
  s.frame().GetArea(&root);
  EXPECT_TRUE(Same(main, root));
  EXPECT_TRUE(Same(side, root));
}

TEST(FrameRelays, ReceiversHearInTheFixedOrder) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  UserInfo user{};
  frame.OnPlayerEnter(&user);
  frame.RelayEvent62(&user);
  frame.RelayEvent3();
  frame.RelayEvent13();
  EXPECT_EQ(frame.main->Types(),
            (std::vector<EventType>{FMSG_PLAYER_ENTER, FMSG_CHAIR_NAMES, FMSG_RELOAD_TABLE, FMSG_ENTER_REPLY_210220}));
  EXPECT_EQ(frame.side->Types(), (std::vector<EventType>{FMSG_PLAYER_ENTER, FMSG_REFRESH_USERS, FMSG_CHAIR_NAMES,
                                                         FMSG_ENTER_REPLY_210220}));
  frame.OnEvent(MakeEvent(frame.GetId(), FEV_SETTINGS, 0, 0));
  EXPECT_EQ(frame.main->Types().back(), FEV_SETTINGS_CLICK);
}

}  // namespace
}  // namespace frame_test
