// The splitter bar inside a real frame scene (its arrow collapses and gives
// back the side panel, the frame lays itself out again), and the operation
// bar's button layout.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panels/operate_bar.h"
#include "panels/splitter_bar.h"
#include "app_session.h"
#include "panel_fixture.h"
#include "tests/frame/frame_fixture.h"

namespace {

using frame_test::RecordingFrame;

// Remembers which arrow picture was asked for last and what it played.
class RecordingSplitterBar : public CSplitterBar {
 public:
  using CSplitterBar::CSplitterBar;
  // Notes the arrow request before handing it on, and ignores other pictures, so lastArrow stays
  // the last arrow asked for. A null name becomes an empty string because std::string cannot be
  // built from null.
  ImageInfo* GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame) override {
    const std::string n = name ? name : "";
    if (n == "箭头右" || n == "箭头左") lastArrow = {n, frame};
    return CSplitterBar::GetImageInfo(out, name, frame);
  }
  // Stored as name, x and loop count, so SndHitButtonx1 means one play of SndHitButton.
  void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) override {
    sounds.push_back(std::string(name) + "x" + std::to_string(loops));
    CSplitterBar::PlaySound(name, loops, notify);
  }
  // Calls the handler directly with the bar's own id, so the effects can be checked as soon as it
  // returns.
  void Send(EventType type) { OnEvent(MakeEvent(GetId(), type, 0, 0)); }
  std::pair<std::string, std::int32_t> lastArrow;
  std::vector<std::string> sounds;
};

class SplitFrame : public RecordingFrame {
 public:
  using RecordingFrame::RecordingFrame;
  // Puts the recording bar in place of the frame's own splitter and keeps a pointer for the tests.
  FrameSplitter* CreateSplitter() override {
    bar = new RecordingSplitterBar(*this);
    RegisterObject(bar);
    return bar;
  }
  RecordingSplitterBar* bar = nullptr;
};

class SplitApp : public frame_test::TestApp {
 public:
  // Fills both the inherited pointer and the typed one with the same frame, so tests reach the
  // recording bar through split.
  CGameFrame* CreateGameFrame() override {
    frame = split = new SplitFrame(*this, true);
    return frame;
  }
  SplitFrame* split = nullptr;
};

using SplitterSession = panels_test::AppSession<SplitApp>;

// The object has to be an AreaWidget, as the cast result is used directly.
WidgetArea AreaOf(SceneObject* object) {
  WidgetArea area;
  dynamic_cast<AreaWidget*>(object)->GetArea(&area);
  return area;
}

TEST(SplitterBar, ArrowCollapsesAndRestoresTheSidePanel) {
  SplitterSession s(1280);
  SplitFrame& frame = *s.app.split;
  RecordingSplitterBar& bar = *frame.bar;
  ASSERT_TRUE(frame.GetSplitter() == &bar);
  EXPECT_EQ(bar.GetName(), std::string("SplitterBar"));
  // No skin here: the arrow falls back to 6 x 85; the bar stands between
  // the table view and the side panel over their height.
  EXPECT_EQ(bar.GetBarWidth(), 6);
  // Areas before the first press; the later comparisons measure against this copy, not against the
  // live table view.
  const WidgetArea table = AreaOf(frame.main), side = AreaOf(frame.side);
  EXPECT_EQ(table.right, 988);
  EXPECT_DOUBLE_EQ(bar.GetLeft(), table.right);
  EXPECT_DOUBLE_EQ(bar.GetWidth(), 6);
  EXPECT_DOUBLE_EQ(bar.GetHeight(), table.bottom - table.top);
  EXPECT_EQ(side.right - side.left, 282);
  EXPECT_TRUE(bar.IsExpanded());

  // The same event toggles both ways: this press collapses the panel, the next one expands it.
  bar.Send(SPLITTER_ARROW_PRESSED);
  EXPECT_TRUE(bar.IsCollapsed());
  EXPECT_EQ(frame.m_nSidePanelShown, 0);
  EXPECT_GT(AreaOf(frame.main).right, table.right);  // the table view took the room
  EXPECT_DOUBLE_EQ(bar.GetLeft(), AreaOf(frame.main).right);
  // The arrow now points left, towards where the panel would return from; frame 0 is the picture
  // without hover.
  EXPECT_EQ(bar.lastArrow, std::make_pair(std::string("箭头左"), 0));

  bar.Send(SPLITTER_ARROW_PRESSED);
  EXPECT_TRUE(bar.IsExpanded());
  EXPECT_EQ(frame.m_nSidePanelShown, frame.GetDefaultSidePanelWidth());
  EXPECT_EQ(AreaOf(frame.main).right, table.right);
  EXPECT_EQ(AreaOf(frame.side).right - AreaOf(frame.side).left, 282);
  EXPECT_EQ(bar.lastArrow, std::make_pair(std::string("箭头右"), 0));
  EXPECT_EQ(bar.sounds, (std::vector<std::string>{"SndHitButtonx1", "SndHitButtonx1"}));
}

TEST(SplitterBar, HoverSwitchesArrowFramesWithoutChangingState) {
  SplitterSession s(1280);
  RecordingSplitterBar& bar = *s.app.split->bar;
  const struct {
    EventType event;
    bool collapseFirst;
    std::pair<std::string, std::int32_t> arrow;
  } cases[] = {
      {SPLITTER_ARROW_ENTER, false, {"箭头右", 1}},
      {SPLITTER_ARROW_LEAVE, false, {"箭头右", 0}},
      {SPLITTER_ARROW_ENTER, true, {"箭头左", 1}},
      {SPLITTER_ARROW_LEAVE, true, {"箭头左", 0}},
  };
  for (const auto& c : cases) {
    // The state is set before the width is read, so a difference after the event could come from
    // the hover alone.
    bar.SetCollapsed(c.collapseFirst);
    const std::int32_t shown = s.app.split->m_nSidePanelShown;
    bar.Send(c.event);
    EXPECT_EQ(bar.lastArrow, c.arrow);
    EXPECT_EQ(bar.IsCollapsed(), c.collapseFirst);
    EXPECT_EQ(s.app.split->m_nSidePanelShown, shown);
  }
  // The four cases share one bar. The two enter events each add a sound, while the leave events
  // and SetCollapsed add none.
  EXPECT_EQ(bar.sounds, (std::vector<std::string>{"SndTouchButtonx1", "SndTouchButtonx1"}));
}

// ---- operation bar -----------------------------------------------------------------------------

class OperateBarTest : public widget_test::PanelTest {};

TEST_F(OperateBarTest, ButtonsSpreadWithEqualGapsAboveTheMiddle) {
  auto* bar = Register(new COperateBar);
  EXPECT_EQ(bar->GetName(), std::string(COperateBar::kName));
  EXPECT_EQ(bar->GetContentOrSelf(), bar);  // no "SystemOperateBar" in this skin
  bar->SetSize(250, 40);
  bar->MoveTo(100 + 125, 300);
  bar->Layout();  // empty slots: nothing to place
  // The bar spans 100 to 350. Three 60 wide buttons leave 70, and over four gaps that is 17 in
  // whole numbers, so the first centre is 100 + 17 + 30 = 147 and the next ones follow 77 apart.
  // Fewer buttons keep these places, since the gaps are still reckoned for three slots.
  const struct {
    std::size_t buttons;
    std::vector<double> centres;
  } cases[] = {
      {3, {147, 224, 301}},
      {2, {147, 224}},
      {1, {147}},
  };
  for (const auto& c : cases) {
    std::vector<SceneObject*> placed;
    for (std::size_t k = 0; k < 3; ++k) {
      // Null empties the slot, so a button from the previous, longer case is not laid out again.
      SceneObject* button = k < c.buttons ? Place(0, 0, 60, 20) : nullptr;
      bar->SetButton(k, button);
      if (button) placed.push_back(button);
    }
    bar->Layout();
    for (std::size_t k = 0; k < placed.size(); ++k) {
      EXPECT_DOUBLE_EQ(placed[k]->GetX(), c.centres[k]);
      // Two above the bar's middle at 300.
      EXPECT_DOUBLE_EQ(placed[k]->GetY(), 298);
    }
  }
}

}  // namespace
