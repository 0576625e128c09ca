// The face panel through the input module: paging, the page buttons' input,
// hovering (highlight and preview, not restarted for the same face), and a
// choice that hands the face's text to the side panel and hides the grid.
#include "panels/face_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "panel_fixture.h"

namespace widget_test {
namespace {

class FacePanelTest : public PanelTest {
 protected:
  FacePanelTest() {
    AddImage("qmf向前翻页", 20, 20, 4);
    AddImage("qmf向后翻页", 20, 20, 4);
  }
  // The chat box's grid: 10 x 8 cells of 32 + 2 * 2 pixels, top-left at
  // (100, 100).
  CFacePanel* Make(int faces) {
    auto* panel = Register(new CFacePanel);
    panel->Create(10, 8, 32, 2);
    for (int i = 0; i < faces; ++i) {
      const std::string name = "f" + std::to_string(i);
      AddImage("qmfs" + name, 32, 32);
      AddImage("qmf" + name, 40, 40, 3);
      panel->AddFace(name.c_str(), ("#" + name).c_str(), i);
    }
    ShowAt(panel, 100 + 180, 100 + 144);
    panel->DrawPage();
    Tick();
    return panel;
  }
  // The centre of a cell, in view coordinates.
  static int CellX(int column) { return 100 + column * 36 + 18; }
  static int CellY(int row) { return 100 + row * 36 + 18; }
  void MoveTo(int x, int y) { Run({Move(x, y)}); }
};

TEST_F(FacePanelTest, PagesHoldSeventyEightFacesAndAnExactMultipleEndsEmpty) {
  struct Case {
    int faces;
    int pages;
  };
  for (const Case& c : {Case{0, 1}, Case{77, 1}, Case{78, 2}, Case{79, 2}}) {
    SCOPED_TRACE(c.faces);
    CFacePanel* panel = Make(c.faces);
    EXPECT_EQ(panel->GetWidth(), 360);
    EXPECT_EQ(panel->GetHeight(), 288);
    EXPECT_EQ(panel->FacesPerPage(), 78);
    EXPECT_EQ(panel->GetPageCount(), c.pages);
    widget_->DestroyObject(panel, 0);
  }
}

TEST_F(FacePanelTest, PageButtonsTurnPagesAndTakeInputOnlyWhereTheyCan) {
  CFacePanel* panel = Make(79);
  Button* prev = panel->GetPrevButton();
  Button* next = panel->GetNextButton();
  ASSERT_TRUE(prev && next);
  // In the two rightmost cells of the bottom row (their centres 2 pixels in).
  EXPECT_EQ(prev->GetX(), CellX(8) + 2);
  EXPECT_EQ(next->GetX(), CellX(9) + 2);
  EXPECT_EQ(next->GetY(), CellY(7) + 2);
  struct Step {
    Button* press;
    int page;
    bool prevTakes, nextTakes;
  };
  const Step steps[] = {
      {nullptr, 0, false, true},
      {next, 1, true, false},
      {next, 1, true, false},  // no input: stays on the last page
      {prev, 0, false, true},
  };
  for (const Step& s : steps) {
    if (s.press) Run({DragRelease(static_cast<int>(s.press->GetX()), static_cast<int>(s.press->GetY()),
                                  static_cast<int>(s.press->GetX()), static_cast<int>(s.press->GetY()))});
    EXPECT_EQ(panel->GetPage(), s.page);
    EXPECT_EQ(prev->IsInputEnabled(), s.prevTakes ? 1 : 0);
    EXPECT_EQ(next->IsInputEnabled(), s.nextTakes ? 1 : 0);
  }
  EXPECT_TRUE(side_->faces.empty());  // a page button's cell sends nothing
  // Page 1 shows the 79th face in its top-left cell.
  Run({DragRelease(static_cast<int>(next->GetX()), static_cast<int>(next->GetY()), static_cast<int>(next->GetX()),
                   static_cast<int>(next->GetY()))});
  MoveTo(CellX(0), CellY(0));
  Run({Down(CellX(0), CellY(0))});
  ASSERT_EQ(side_->faces.size(), 1u);
  EXPECT_EQ(side_->faces[0].second, "#f78");
}

TEST_F(FacePanelTest, HoveringFramesAndPreviewsTheFaceInTheFarCorner) {
  CFacePanel* panel = Make(10);
  MoveTo(CellX(1), CellY(0));
  CanvasObject* highlight = panel->GetHighlight();
  CanvasObject* frame = panel->GetPreviewFrame();
  SpriteObject* preview = panel->GetPreview();
  ASSERT_TRUE(highlight && frame && preview);
  EXPECT_EQ(highlight->IsShown(), 1u);
  EXPECT_EQ(highlight->GetX(), CellX(1));
  EXPECT_EQ(frame->IsShown(), 1u);
  EXPECT_EQ(frame->GetX(), 100 + 360 - 36);  // pointer on the left: the right corner
  EXPECT_EQ(frame->GetY(), 100 + 36);
  EXPECT_EQ(preview->GetWidth(), 48);
  EXPECT_EQ(panel->GetHoverPosition(), 1);
  // Further on the same face: no restart; the animation goes on.
  Tick(200);
  const int frameNow = preview->GetCurrentFrame();
  MoveTo(CellX(1) + 3, CellY(0) + 3);
  EXPECT_EQ(preview->GetCurrentFrame(), frameNow);
  // A face in the right part puts the preview in the left corner.
  MoveTo(CellX(5), CellY(0));
  EXPECT_EQ(frame->GetX(), 100 + 36);
  EXPECT_EQ(panel->GetHoverPosition(), 5);
  // An empty cell hides the highlight and the preview.
  MoveTo(CellX(3), CellY(3));
  EXPECT_EQ(highlight->IsShown(), 0u);
  EXPECT_EQ(frame->IsShown(), 0u);
  // Leaving the panel hides the highlight only.
  MoveTo(CellX(2), CellY(0));
  MoveTo(600, 470);
  EXPECT_EQ(highlight->IsShown(), 0u);
  EXPECT_EQ(frame->IsShown(), 1u);
}

// The grid hides what lies under the panel: an empty cell, the space round
// a face and the preview's frame are opaque.
TEST_F(FacePanelTest, TheGridAndThePreviewDrawTheirOwnOpaqueBackground) {
  CFacePanel* panel = Make(3);
  CanvasObject* grid = panel->GetGrid();
  ASSERT_NE(grid, nullptr);
  for (auto [x, y] : {std::pair{5 * 36 + 18, 5 * 36 + 18}, {1, 1 + 36}, {36 + 1, 1}})
    EXPECT_EQ(grid->GetPixelAlpha(x, y), 255) << x << "," << y;
  MoveTo(CellX(1), CellY(0));
  CanvasObject* frame = panel->GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetPixelAlpha(40, 40), 255);
}

TEST_F(FacePanelTest, AChoiceGoesToTheSidePanelAndHidesTheGrid) {
  struct Case {
    bool right;
    EventType message;
  };
  for (const Case& c : {Case{false, FMSG_FACE_CLICKED}, Case{true, FMSG_FACE_RIGHT_CLICKED}}) {
    SCOPED_TRACE(c.right ? "right" : "left");
    side_->faces.clear();
    MoveTo(600, 470);  // off the panel that is made next
    CFacePanel* panel = Make(10);
    MoveTo(CellX(2), CellY(0));
    if (c.right) {
      Run({[](InputModule& in) { in.OnRButtonDown(CellX(2), CellY(0), 0); }});
    } else {
      Run({Down(CellX(2), CellY(0))});
    }
    ASSERT_EQ(side_->faces.size(), 1u);
    EXPECT_EQ(side_->faces[0].first, c.message);
    EXPECT_EQ(side_->faces[0].second, "#f2");
    EXPECT_EQ(panel->IsShown(), 0u);
    EXPECT_EQ(panel->GetHighlight()->IsShown(), 0u);
    Run({c.right ? InputAction([](InputModule& in) { in.OnRButtonUp(CellX(2), CellY(0), 0); }) : Up(CellX(2), CellY(0))});
    widget_->DestroyObject(panel, 0);
  }
  // An empty cell is no choice.
  side_->faces.clear();
  MoveTo(600, 470);
  CFacePanel* panel = Make(3);
  MoveTo(CellX(0), CellY(0));  // onto the grid first (its cells are opaque, empty ones too)
  Run({Down(CellX(5), CellY(5))});
  EXPECT_TRUE(side_->faces.empty());
  EXPECT_EQ(panel->IsShown(), 1u);
}

TEST_F(FacePanelTest, WithoutASidePanelAChoiceOnlyHides) {
  side_->SetName("Elsewhere");
  CFacePanel* panel = Make(3);
  MoveTo(CellX(0), CellY(0));
  Run({Down(CellX(0), CellY(0))});
  EXPECT_TRUE(side_->faces.empty());
  EXPECT_EQ(panel->IsShown(), 0u);
}

TEST_F(FacePanelTest, SmallGridsHaveNoPages) {
  CFacePanel* panel = Make(5);
  panel->SetGrid(3, 2);
  EXPECT_EQ(panel->GetWidth(), 3 * 36);
  EXPECT_EQ(panel->FacesPerPage(), 4);
  EXPECT_EQ(panel->GetPageCount(), 2);
  panel->SetGrid(1, 2);
  EXPECT_EQ(panel->GetPageCount(), 0);
  EXPECT_EQ(panel->IsShown(), 0u);
}

}  // namespace
}  // namespace widget_test
