// Check boxes turn over on each press fed through the input module and post
// one record per turn; tooltips size themselves to their text, sit above
// their target inside the view, fade in while the mouse is over the target
// and vanish when it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/check_box.h"
#include "engine/widgets/tooltip.h"
#include "input_steps.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr EventType kChecked = 0x7101;
constexpr EventType kUnchecked = 0x7102;

class CheckBoxTest : public WidgetTest {
 protected:
  CheckBoxTest() { AddImage("chk", 16, 16, 2); }
  // Centred on (100, 100).
  CheckBox* Make(std::uint32_t initial) {
    auto* box = Register(new CheckBox);
    const ImageInfo info = Image("chk");
    EXPECT_EQ(box->Create(&info, initial), initial);
    box->SetCheckedEvent(MakeEvent(widget_->GetId(), kChecked, 0, 0));
    box->SetUncheckedEvent(MakeEvent(widget_->GetId(), kUnchecked, 0, 0));
    box->MoveTo(100, 100);
    box->Show();
    box->NotifyChanged();
    return box;
  }
  std::int32_t Frame(CheckBox* box) { return static_cast<SpriteObject*>(box->GetContentOrSelf())->GetCurrentFrame(); }
  std::vector<EventType> Posted() {
    std::vector<EventType> types;
    for (EventType t : widget_->Types())
      if (t == kChecked || t == kUnchecked) types.push_back(t);
    return types;
  }
};

TEST_F(CheckBoxTest, EachPressTurnsTheBoxOverAndPostsOneRecord) {
  CheckBox* box = Make(0);
  EXPECT_EQ(box->GetType(), OBJTYPE_CHECKBOX);
  Tick();
  EXPECT_THAT(Posted(), IsEmpty());  // creating posts nothing
  struct Step {
    InputAction input;
    std::uint32_t state;
    std::vector<EventType> posted;
  };
  const std::vector<Step> steps = {
      {DragRelease(100, 100, 100, 100), 1, {kChecked}},
      {DragRelease(104, 98, 104, 98), 0, {kUnchecked}},
      {DragRelease(300, 300, 300, 300), 0, {}},  // off the box
      {DragRelease(100, 100, 300, 300), 1, {kChecked}},  // the press counts, not the release
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i].input(*input_);
    Tick();
    Tick();  // posted records arrive at a later update
    EXPECT_EQ(box->IsChecked(), steps[i].state);
    EXPECT_EQ(Frame(box), static_cast<std::int32_t>(steps[i].state));
    EXPECT_EQ(Posted(), steps[i].posted);
  }
}

TEST_F(CheckBoxTest, RecordsArePostedNotSentAndOnlyWhenComplete) {
  CheckBox* box = Make(1);
  EXPECT_EQ(Frame(box), 1);
  box->SetUncheckedEvent(MakeEvent(widget_->GetId(), 0, 0, 0));
  box->Toggle();
  EXPECT_THAT(widget_->heard, IsEmpty());  // not at once
  box->Toggle();
  Tick();
  EXPECT_THAT(Posted(), ElementsAre(kChecked));
  // Checking a checked box posts again.
  box->SetChecked(1);
  Tick();
  EXPECT_THAT(Posted(), ElementsAre(kChecked));
  // A record without target is not posted.
  box->SetCheckedEvent(MakeEvent(0, kChecked, 0, 0));
  box->SetChecked(1);
  Tick();
  EXPECT_THAT(Posted(), IsEmpty());
  // Any other state shows frame 1 and does not toggle.
  box->SetCheckedEvent(MakeEvent(widget_->GetId(), kChecked, 0, 0));
  box->SetChecked(5);
  EXPECT_EQ(Frame(box), 1);
  box->Toggle();
  Tick();
  EXPECT_EQ(box->IsChecked(), 5u);
  EXPECT_THAT(Posted(), ElementsAre(kChecked));
}

class TooltipTest : public WidgetTest {
 protected:
  Tooltip* Make() { return Register(new Tooltip); }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(TooltipTest, TheBoxFitsTheTextWithItsMargins) {
  Tooltip* tip = Make();
  CanvasObject* canvas = tip->GetTextCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(tip->IsShown(), 0u);
  EXPECT_EQ(canvas->GetLayer(), LAYER_TOPMOST);
  tip->SetText("中文", 200);  // two double-byte characters: 4 x 12 / 2 = 24 wide
  EXPECT_EQ(canvas->GetSurfaceWidth(), 30);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 12 + 6);
  EXPECT_EQ(tip->GetWidth(), 30);
  EXPECT_EQ(tip->GetHeight(), 18);
  EXPECT_EQ(canvas->GetPixel(0, 0), Tooltip::kBorderColour);
  EXPECT_EQ(canvas->GetPixelAlpha(1, 1), 0);        // white is transparent
  EXPECT_EQ(canvas->GetPixelAlpha(3, 3), 255);      // the text starts at the margin
  EXPECT_EQ(canvas->GetPixel(3, 3), 0u);
  EXPECT_EQ(canvas->GetPixelAlpha(2, 3), 0);
  // The maximum width limits; a negative one (taken without sign) does not.
  tip->SetText("abcdefghij", 36);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 36 + 6);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 2 * 12 + 6);  // wrapped onto two lines
  tip->SetText("abcd", -1);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 24 + 6);
}

TEST_F(TooltipTest, TheTipSitsAboveItsTargetInsideTheView) {
  Tooltip* tip = Make();
  tip->SetText("abcd", 200);  // 30 x 18
  struct Case {
    double x, y;  // the target's centre; it is 20 x 20
    double left, top;
  };
  const Case cases[] = {
      {300, 200, 300, 172},  // left edge at the centre, bottom on the target's top
      {630, 200, 610, 172},  // right edge on the view's right edge
      {5, 5, 5, 0},          // top at 0, over the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x));
    SceneObject* target = Place(c.x, c.y, 20, 20);
    tip->PlaceNear(target);
    EXPECT_EQ(tip->GetLeft(), c.left);
    EXPECT_EQ(tip->GetTop(), c.top);
  }
}

TEST_F(TooltipTest, EnteringFadesInAndLeavingHidesAtOnce) {
  Tooltip* tip = Make();
  SceneObject* target = Place(300, 200, 40, 40);
  tip->AttachTo(target, "hint", 200);
  EXPECT_EQ(target->IsInputEnabled(), 1);
  tip->AttachTo(nullptr, "x", 10);  // nothing

  input_->OnMouseMove(300, 200, 0);
  Tick();
  EXPECT_EQ(tip->IsShown(), 1u);
  EXPECT_EQ(tip->GetBottom(), target->GetTop());
  std::vector<double> alphas;
  for (int i = 0; i < 7; ++i) {
    alphas.push_back(tip->GetAlpha());
    Tick(30);
  }
  EXPECT_DOUBLE_EQ(alphas.front(), 0.0);
  EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
  EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);

  // Leaving during a fade hides the tip and stops the fade.
  input_->OnMouseMove(500, 400, 0);
  Tick();
  input_->OnMouseMove(300, 200, 0);
  Tick(30);
  Tick(30);
  const double partway = tip->GetAlpha();
  EXPECT_GT(partway, 0.0);
  EXPECT_LT(partway, 1.0);
  input_->OnMouseMove(500, 400, 0);
  Tick();
  EXPECT_EQ(tip->IsShown(), 0u);
  for (int i = 0; i < 5; ++i) Tick(30);
  EXPECT_EQ(tip->IsShown(), 0u);
  EXPECT_LE(tip->GetAlpha(), partway + 0.2);
  // Entering again starts from 0.
  input_->OnMouseMove(300, 200, 0);
  Tick();
  EXPECT_DOUBLE_EQ(tip->GetAlpha(), 0.0);
  EXPECT_EQ(tip->IsShown(), 1u);
}

TEST_F(TooltipTest, AutoHideHidesTheTipOnceTheFadeHasFinished) {
  Tooltip* tip = Make();
  tip->SetText("hint", 200);
  tip->FadeIn(0.5, 1);
  Tick();
  EXPECT_EQ(tip->IsShown(), 1u);
  for (int i = 0; i < 5; ++i) Tick(30);
  EXPECT_EQ(tip->IsShown(), 0u);
  EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
}

}  // namespace
}  // namespace widget_test
