// The slider bar: the fill and thumb by position, drags and presses fed
// through the input module with what the target hears, a drag released off
// the thumb ending the drag, animations where the newest wins, the caption
// and the thumb's frame loop.
#include "engine/widgets/slider_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "input_steps.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Marks the end of an animation. The tests hand a record of this type to AnimateTo and look for it
// among what the widget heard; kDone + 1 tells a second animation's record from the first's.
constexpr EventType kDone = 0x7301;

// Feeds pointer input to a slider and sorts what the target hears into two lists: positions during
// a drag, and the value once a drag or press is finished.
class SliderBarTest : public WidgetTest {
 protected:
  SliderBarTest() {
    AddImage("track", 120, 14);
    AddImage("fill", 100, 10, 1, 100, 0xFF0000FF);
    AddImage("thumb", 8, 8, 4, 50);
    widget_->onEvent = [this](const EventRecord& r) {
      // A drag report has the layout of a scroll bar's: position, page and range. The slider has
      // no page, so these are 0 and 100, checked here on each report in whichever test is running.
      if (r.type == EV_SCROLL_POSITION) {
        const auto* v = FromParam<const double>(r.param1);
        dragged_.push_back(v[0]);
        EXPECT_EQ(v[1], 0.0);
        EXPECT_EQ(v[2], 100.0);
      } else if (r.type == EV_SLIDER_CHANGED) {
        changed_.push_back(*FromParam<const double>(r.param1));
      }
    };
  }
  // Track centred on (200, 100): x 140 .. 260; fill x 150 .. 250.
  SliderBar* Make(double position, bool thumb = true) {
    auto* bar = Register(new SliderBar);
    bar->Create(Image("track"), Image("fill"), position);
    // The target is named when the thumb is made, so a bar made with thumb false is given no
    // target here.
    if (thumb) bar->CreateThumb(Image("thumb"), widget_->GetId());
    bar->MoveTo(200, 100);
    bar->Show();
    bar->NotifyChanged();
    return bar;
  }
  // Columns of the fill that show the fill image.
  static int Filled(const SliderBar* bar) {
    int n = 0;
    // Row 5 is halfway down the 10 pixel fill. Columns past the position are transparent, so
    // counting non-zero alpha gives the filled width.
    for (std::int32_t x = 0; x < 100; ++x) n += bar->GetFill()->GetPixelAlpha(x, 5) != 0 ? 1 : 0;
    return n;
  }

  // In hundredths of the range, 0 to 100, while changed_ holds 0 to 1: a drag to 0.8 arrives here
  // as 80, and a release at 0.4 arrives there as 0.4.
  std::vector<double> dragged_;
  std::vector<double> changed_;
};

TEST_F(SliderBarTest, TheFillAndThumbFollowThePosition) {
  SliderBar* bar = Make(0.25);
  EXPECT_EQ(bar->GetFill()->GetParent(), bar->GetTrack());
  EXPECT_EQ(bar->GetFill()->GetX(), 200);
  EXPECT_DOUBLE_EQ(bar->GetThumb()->GetZ(), bar->GetFill()->GetZ() + 0.01);
  struct Case {
    double set, position;
    int filled;
    double thumbX;
  };
  // The thumb's centre is 150 plus the filled columns. Fractions of a column are cut, not rounded:
  // 0.999 fills 99 of 100 and puts the thumb at 249, though the position itself stays 0.999.
  const Case cases[] = {
      {0.25, 0.25, 25, 175}, {1.5, 1.0, 100, 250}, {-0.5, 0.0, 0, 150}, {0.999, 0.999, 99, 249}, {0, 0, 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    bar->SetPosition(c.set);
    EXPECT_EQ(bar->GetPosition(), c.position);
    EXPECT_EQ(Filled(bar), c.filled);
    EXPECT_EQ(bar->GetThumb()->GetX(), c.thumbX);
    EXPECT_EQ(bar->GetThumb()->GetY(), 100);
  }
  bar->SetPosition(0.5);
  EXPECT_EQ(bar->GetFill()->GetPixel(0, 5), 0xFF0000u);
  // Half of 100 columns are 0 to 49, so column 50 is the first empty one.
  EXPECT_EQ(bar->GetFill()->GetPixelAlpha(50, 5), 0);
}

TEST_F(SliderBarTest, DraggingTheThumbReportsAndEndsOnRelease) {
  SliderBar* bar = Make(0.5);
  bar->SetInteractive(1);
  Tick();
  struct Step {
    InputAction input;
    std::vector<double> dragged;
    std::vector<double> changed;
    bool dragging;
    double position;
  };
  // The thumb moves by the pointer's change since the last event, not to the pointer. From 200,
  // +30 gives 230, or 0.8. The move to 300 is held at 250, so going back to 240 is -60 and lands
  // on 190, or 0.4, not 0.9. A press alone does not count as dragging; the first move does.
  const std::vector<Step> steps = {
      {Move(200, 100), {}, {}, false, 0.5},
      {Down(200, 100), {}, {}, false, 0.5},
      {Move(230, 100), {80}, {}, true, 0.8},
      {Move(300, 100), {100}, {}, true, 1.0},  // held at the fill's right end
      {Move(240, 100), {40}, {}, true, 0.4},
      {Up(190, 100), {}, {0.4}, false, 0.4},     // released on the thumb: its click
      // Released off the thumb: the drag ends all the same.
      {Down(190, 100), {}, {}, false, 0.4},
      {Move(180, 130), {30}, {}, true, 0.3},
      {Up(180, 130), {}, {0.3}, false, 0.3},
      // A press on the bar jumps there; left of the fill is 0, right of it 1.
      {DragRelease(220, 100, 220, 100), {}, {0.7}, false, 0.7},
      {DragRelease(145, 100, 145, 100), {}, {0.0}, false, 0.0},
      {DragRelease(256, 100, 256, 100), {}, {1.0}, false, 1.0},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i].input(*input_);
    Tick();
    EXPECT_EQ(dragged_, steps[i].dragged);
    EXPECT_EQ(changed_, steps[i].changed);
    EXPECT_EQ(bar->IsDragging(), steps[i].dragging);
    EXPECT_DOUBLE_EQ(bar->GetPosition(), steps[i].position);
    // Emptied after each step, so a step's lists name just what that step caused.
    dragged_.clear();
    changed_.clear();
  }
}

TEST_F(SliderBarTest, ProgramPositionsWaitWhileTheThumbIsDragged) {
  SliderBar* bar = Make(0.5);
  bar->SetInteractive(1);
  Tick();
  input_->OnMouseMove(200, 100, 0);
  input_->OnLButtonDown(200, 100, 0);
  input_->OnMouseMove(210, 100, 0);
  Tick();
  // Ignored during the drag: the position stays at the 0.6 that the move from 200 to 210 gave. The
  // same call takes effect once the release has been handled.
  bar->SetPosition(0.1);
  EXPECT_DOUBLE_EQ(bar->GetPosition(), 0.6);
  input_->OnLButtonUp(210, 100, 0);
  Tick();
  bar->SetPosition(0.1);
  EXPECT_DOUBLE_EQ(bar->GetPosition(), 0.1);
}

TEST_F(SliderBarTest, InteractiveNeedsAThumbAndCanBeSwitchedOff) {
  SliderBar* bare = Make(0.5, false);
  bare->SetInteractive(1);
  Tick();
  DragRelease(220, 100, 220, 100)(*input_);
  Tick();
  EXPECT_THAT(changed_, IsEmpty());
  EXPECT_EQ(bare->GetPosition(), 0.5);
  // Removed because the next bar is made at the same place and would share the presses.
  widget_->DestroyObject(bare, 0);

  SliderBar* bar = Make(0.5);
  bar->SetInteractive(1);
  // Switched on first, so that the test covers turning it off and not merely a bar that was never
  // interactive. A press at 220 would otherwise report 0.7.
  bar->SetInteractive(0);
  Tick();
  DragRelease(220, 100, 220, 100)(*input_);
  Tick();
  EXPECT_THAT(changed_, IsEmpty());
}

TEST_F(SliderBarTest, AnAnimationStepsToItsTargetAndTheNewestWins) {
  SliderBar* bar = Make(0);
  const EventRecord done = MakeEvent(widget_->GetId(), kDone, 0, 0);
  // A step of 0 stands for the default of 0.01, so going from 0 to 1 takes 100 steps and shows 101
  // positions, the start included.
  bar->AnimateTo(1.0, 0, 50, &done);
  // Each step moves 0.01, one interval after the last.
  std::vector<double> seen = {0.0};
  std::vector<std::uint32_t> times = {clock_.TickCount()};
  // The limit of 1500 ticks, 15 seconds of clock, keeps a stuck animation from looping forever;
  // 100 steps of 50 need about 5.
  for (int i = 0; i < 1500 && widget_->heard.empty(); ++i) {
    Tick(10);
    if (bar->GetPosition() != seen.back()) {
      seen.push_back(bar->GetPosition());
      times.push_back(clock_.TickCount());
    }
  }
  ASSERT_EQ(seen.size(), 101u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i] - seen[i - 1], 0.01, 1e-9);
    EXPECT_GE(times[i] - times[i - 1], 50u);
    // The clock is sampled every 10, so a step can be noticed later than its interval of 50.
    EXPECT_LE(times[i] - times[i - 1], 70u);
  }
  EXPECT_EQ(bar->GetPosition(), 1.0);
  EXPECT_EQ(Filled(bar), 100);
  EXPECT_THAT(widget_->Types(), ElementsAre(kDone));
  EXPECT_EQ(objects_->GetActiveTaskCount(), 1u);  // only the thumb's frame loop

  // A second animation stops the first's steps, and its record goes.
  bar->AnimateTo(0.0, 0.1, 50, &done);
  Tick(1);
  Tick(50);
  Tick(50);
  const EventRecord second = MakeEvent(widget_->GetId(), kDone + 1, 0, 0);
  bar->AnimateTo(0.5, 0.25, 30, &second);
  // Long enough for the first animation to have reached 0.0 and sent kDone, had it still been
  // running. A step of 0.25 need not land on 0.5 exactly; the last one is held at the target.
  for (int i = 0; i < 20; ++i) Tick(50);
  EXPECT_DOUBLE_EQ(bar->GetPosition(), 0.5);
  EXPECT_THAT(widget_->Types(), ElementsAre(kDone + 1));
}

TEST_F(SliderBarTest, SetPositionDuringAnAnimationDropsItsRecordButNotItsSteps) {
  SliderBar* bar = Make(0);
  const EventRecord done = MakeEvent(widget_->GetId(), kDone, 0, 0);
  // The step's sign does not matter: -0.1 still climbs from 0 to 0.5. Direction comes from where
  // the target lies, so after the jump to 0.9 the steps go down, four of them, to 0.5.
  bar->AnimateTo(0.5, -0.1, 40, &done);
  Tick(1);
  Tick(40);
  bar->SetPosition(0.9);
  EXPECT_DOUBLE_EQ(bar->GetPosition(), 0.9);
  for (int i = 0; i < 10; ++i) Tick(40);
  EXPECT_DOUBLE_EQ(bar->GetPosition(), 0.5);  // the steps went on to the old target
  EXPECT_THAT(widget_->Types(), IsEmpty());
  // A target off the bar is held to it, so the animation ends.
  bar->AnimateTo(7.0, 0.2, 40, &done);
  for (int i = 0; i < 10; ++i) Tick(40);
  // From 0.5 by 0.2: 0.7, 0.9, then held at 1.0. Without holding the target to the bar, 7.0 could
  // never be reached and the record would not be sent.
  EXPECT_EQ(bar->GetPosition(), 1.0);
  EXPECT_THAT(widget_->Types(), ElementsAre(kDone));
}

TEST_F(SliderBarTest, TheCaptionFitsTheFillAndAGivenSizeHoldsForOneDrawing) {
  SliderBar* bar = Make(0.5);
  CanvasObject* caption = bar->GetCaptionCanvas();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(bar->GetCaptionCanvas(), caption);
  EXPECT_EQ(caption->GetParent(), bar->GetFill());
  EXPECT_EQ(caption->GetSurfaceWidth(), 100);
  EXPECT_EQ(caption->GetX(), 200);
  EXPECT_EQ(caption->IsShown(), 1u);
  TextRendererFont font;
  EXPECT_EQ(caption->GetTextState(&font)->fontHeight, 6);  // 14, held to 2/3 of 10
  bar->DrawCaption("12:00", 0x00FF00, 9);
  // The 9 passed to the drawing is not kept; the fitted height is back afterwards. The colour,
  // compared without its top byte, does stay.
  EXPECT_EQ(caption->GetTextState(&font)->fontHeight, 6);
  EXPECT_EQ(caption->GetPenColor() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SliderBarTest, TheThumbLoopsItsFramesWhileShown) {
  SliderBar* bar = Make(0.5);
  std::vector<std::int32_t> frames;
  // Four samples of a four-frame loop, one frame per tick, end on a different frame than they
  // began; a fifth would be back at the first.
  for (int i = 0; i < 4; ++i) {
    Tick(50);
    frames.push_back(bar->GetThumb()->GetCurrentFrame());
  }
  EXPECT_NE(frames.front(), frames.back());
  bar->Hide();
  // Gives the loop a tick to notice the hiding and end before the frame to compare with is taken.
  Tick(50);
  EXPECT_EQ(bar->GetThumb()->IsShown(), 0u);
  const std::int32_t held = bar->GetThumb()->GetCurrentFrame();
  for (int i = 0; i < 4; ++i) Tick(50);
  EXPECT_EQ(bar->GetThumb()->GetCurrentFrame(), held);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
  bar->Show();
  Tick(50);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 1u);
  bar->Show();  // not a second loop
  Tick(50);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 1u);
}

}  // namespace
}  // namespace widget_test
