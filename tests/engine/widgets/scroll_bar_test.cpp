// The scroll bar: thumb length and place by position, page and range, the
// arrow buttons beyond the track, resizing, and the positions it reports
// for thumb drags and track presses fed through the input module. A page
// covering the whole range leaves the thumb filling the track, at rest.
#include "engine/widgets/scroll_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "input_steps.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScrollBarTest : public WidgetTest {
 protected:
  ScrollBarTest() {
    AddImage("arrow", 10, 12, 4);
    // The target keeps the positions reported to it while the pointer is valid.
    widget_->onEvent = [this](const EventRecord& r) {
      if (r.type != EV_SCROLL_POSITION) return;
      const auto* values = FromParam<const double>(r.param1);
      reports_.push_back({values[0], values[1], values[2]});
    };
  }
  // A 10 x 100 track centred on (50, 200): top 150, bottom 250.
  // Arrow buttons given are made before the bar is shown.
  ScrollBar* Make(std::int32_t vertical = 1, bool arrows = false) {
    auto* bar = Register(new ScrollBar);
    bar->Create(widget_->GetId(), vertical ? 10 : 100, vertical ? 100 : 10, vertical, 0);
    if (arrows) {
      const ImageInfo arrow = Image("arrow");
      bar->CreateUpButton(arrow);  // each on its own kind of bar only
      bar->CreateDownButton(arrow);
      bar->CreateLeftButton(arrow);
      bar->CreateRightButton(arrow);
    }
    bar->MoveTo(50, 200);
    bar->Show();
    bar->NotifyChanged();
    return bar;
  }
  // Thumb start along the bar.
  static double ThumbStart(const ScrollBar* bar) {
    return bar->IsVertical() ? bar->GetThumb()->GetTop() : bar->GetThumb()->GetLeft();
  }
  std::vector<double> Positions() {
    std::vector<double> out;
    for (const auto& r : reports_) out.push_back(r[0]);
    reports_.clear();
    return out;
  }

  std::vector<std::vector<double>> reports_;
};

TEST_F(ScrollBarTest, CreateMakesTrackAndThumb) {
  ScrollBar* bar = Make();
  CanvasObject* track = bar->GetTrack();
  CanvasObject* thumb = bar->GetThumb();
  ASSERT_NE(track, nullptr);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(bar->GetContentOrSelf(), track);
  EXPECT_EQ(thumb->GetParent(), track);
  EXPECT_DOUBLE_EQ(thumb->GetZ(), track->GetZ() + 0.1);
  EXPECT_EQ(bar->GetHeight(), 100);
  EXPECT_EQ(track->GetPixel(0, 0), 0u);  // the plain border
  EXPECT_EQ(track->GetPixel(5, 50), ScrollBar::kTrackColour);
  EXPECT_EQ(thumb->GetPixel(5, 50), ScrollBar::kThumbColour);
  EXPECT_EQ(bar->GetTrackLength(), 100);
}

TEST_F(ScrollBarTest, ThumbLengthAndPlaceFollowTheValues) {
  ScrollBar* bar = Make();
  struct Case {
    double position, page, range;
    std::int32_t length;
    double top;
  };
  const Case cases[] = {
      {0, 20, 100, 20, 151},    // a fifth; the top 1 pixel below the track's
      {80, 20, 100, 20, 230},   // the end: the bottom on the track's bottom
      {40, 20, 100, 20, 190},
      {0, 10, 100, 15, 151},    // a tenth: the minimum length
      {90, 10, 100, 15, 235},
      {500, 20, 100, 20, 230},  // past the end: held on the track
      {-5, 20, 100, 20, 151},
      // Nothing to scroll: the thumb fills the track, at the top.
      {0, 100, 100, 100, 150},
      {30, 100, 100, 100, 150},
      {0, 150, 100, 100, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.page));
    bar->SetScrollRange(c.position, c.page, c.range, -1.0);
    EXPECT_EQ(bar->GetThumbLength(), c.length);
    EXPECT_EQ(bar->GetThumb()->GetSurfaceHeight(), c.length);
    EXPECT_EQ(ThumbStart(bar), c.top);
    EXPECT_EQ(bar->GetThumb()->GetX(), 50);
  }
  // A range of 0 keeps the values and leaves the thumb.
  bar->SetScrollRange(40, 20, 100, -1.0);
  bar->SetScrollRange(7, 3, 0, -1.0);
  EXPECT_EQ(bar->GetPosition(), 7);
  EXPECT_EQ(bar->GetRange(), 0);
  EXPECT_EQ(ThumbStart(bar), 190);
  bar->SetMinThumbLength(30);
  bar->SetScrollRange(0, 10, 100, -1.0);
  EXPECT_EQ(bar->GetThumbLength(), 30);
}

TEST_F(ScrollBarTest, ArrowButtonsLieBeyondTheTrackAndSendTheirRecords) {
  ScrollBar* bar = Make(1, true);
  bar->SetScrollRange(0, 20, 100, -1.0);
  ASSERT_NE(bar->GetButton(0), nullptr);
  ASSERT_NE(bar->GetButton(1), nullptr);
  EXPECT_EQ(bar->GetButton(0)->GetTop(), 138);
  EXPECT_EQ(bar->GetButton(0)->GetBottom(), 150);
  EXPECT_EQ(bar->GetButton(1)->GetTop(), 250);
  EXPECT_EQ(bar->GetButton(0)->GetX(), 50);
  EXPECT_EQ(bar->GetButton(0)->GetClickEvent().type, EV_SCROLL_UP);
  // A second up button replaces the first.
  const ObjectId first = bar->GetButton(0)->GetId();
  bar->CreateUpButton(Image("arrow"));
  EXPECT_EQ(objects_->FindById(first), nullptr);
  bar->Show();
  bar->NotifyChanged();
  EXPECT_EQ(bar->GetTrackLength(), 124);
  // The buttons move with the bar.
  bar->MoveBy(0, 10);
  EXPECT_EQ(bar->GetButton(0)->GetBottom(), 160);
  bar->MoveBy(0, -10);

  Tick();
  DragRelease(50, 144, 50, 144)(*input_);
  DragRelease(50, 256, 50, 256)(*input_);
  Tick();
  std::vector<EventType> scrolls;
  for (EventType t : widget_->Types())
    if (t == EV_SCROLL_UP || t == EV_SCROLL_DOWN) scrolls.push_back(t);
  EXPECT_THAT(scrolls, ElementsAre(EV_SCROLL_UP, EV_SCROLL_DOWN));
  EXPECT_THAT(reports_, IsEmpty());  // the arrows only send their records

  // Resizing keeps the buttons outside a track of what is left.
  bar->Resize(10, 24);  // nothing left for the track
  EXPECT_EQ(bar->GetHeight(), 100);
  bar->Resize(10, 84);
  EXPECT_EQ(bar->GetHeight(), 60);
  EXPECT_EQ(bar->GetTrack()->GetSurfaceHeight(), 60);
  EXPECT_EQ(bar->GetTrackLength(), 84);
  EXPECT_EQ(bar->GetButton(1)->GetTop(), bar->GetTrack()->GetBottom());
  EXPECT_EQ(bar->GetThumbLength(), 15);  // 60 / 5 = 12, held at the minimum
}

TEST_F(ScrollBarTest, AHorizontalBarWorksAlongX) {
  ScrollBar* bar = Make(0, true);  // left 0, right 100
  bar->SetScrollRange(40, 20, 100, -1.0);
  EXPECT_EQ(bar->GetThumbLength(), 20);
  EXPECT_EQ(ThumbStart(bar), 40);
  EXPECT_EQ(bar->GetThumb()->GetY(), 200);
  EXPECT_EQ(bar->GetButton(0)->GetRight(), 0);
  EXPECT_EQ(bar->GetButton(1)->GetLeft(), 100);
  EXPECT_EQ(bar->GetButton(0)->GetClickEvent().type, EV_SCROLL_LEFT);
  EXPECT_EQ(bar->GetButton(1)->GetClickEvent().type, EV_SCROLL_RIGHT);
  EXPECT_EQ(bar->GetTrackLength(), 120);
  Tick();
  DragRelease(50, 200, 60, 203)(*input_);
  Tick();
  EXPECT_THAT(Positions(), ElementsAre(50));  // 80 x (40 + 10 - 0) / 80
}

TEST_F(ScrollBarTest, DraggingTheThumbReportsPositions) {
  ScrollBar* bar = Make();
  bar->SetScrollRange(0, 20, 100, -1.0);  // thumb 151 .. 171
  Tick();
  struct Step {
    InputAction input;
    std::vector<double> reported;
    std::int32_t pointer;
  };
  const std::vector<Step> steps = {
      {Move(50, 160), {}, 1},
      {Down(50, 160), {}, 2},
      {Move(50, 200), {41}, 2},  // 80 x (151 + 40 - 150) / 80
      {Move(50, 260), {}, 2},    // beyond the bottom: ignored
      {Move(50, 240), {21}, 2},  // the thumb (top 191) moves by this event's -20
      {Move(50, 120), {}, 2},    // beyond the top
      {Move(50, 151), {52}, 2},  // top 171, +31
      {Move(50, 0), {}, 2},
      {Move(50, 249), {80}, 2},  // held at range - page
      {Up(50, 249), {}, 1},  // released on the thumb
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i].input(*input_);
    Tick();
    EXPECT_EQ(Positions(), steps[i].reported);
    EXPECT_EQ(bar->GetPointerState(), steps[i].pointer);
  }
  EXPECT_EQ(bar->GetPosition(), 80);
  EXPECT_EQ(bar->GetThumb()->GetBottom(), 250);
}

TEST_F(ScrollBarTest, PressingTheTrackJumpsThere) {
  ScrollBar* bar = Make();
  bar->SetScrollRange(0, 10, 100, -1.0);  // thumb 151 .. 166
  Tick();
  struct Step {
    int y;
    double position;
  };
  for (const Step& s : {Step{200, 50}, Step{249, 90}, Step{175, 25}, Step{199, 49}}) {
    SCOPED_TRACE(s.y);
    DragRelease(50, s.y, 50, s.y)(*input_);
    Tick();
    EXPECT_EQ(bar->GetPosition(), s.position);
    EXPECT_THAT(reports_, ElementsAre(ElementsAre(s.position, 10, 100)));
    reports_.clear();
    // Move the thumb out of the way again.
    bar->SetScrollRange(0, 10, 100, -1.0);
  }
}

TEST_F(ScrollBarTest, APageCoveringTheRangeLeavesTheThumbAtRest) {
  for (double page : {100.0, 250.0}) {
    ScrollBar* bar = Make();
    bar->SetScrollRange(0, page, 100, -1.0);
    Tick();
    DragRelease(50, 200, 50, 230)(*input_);
    Tick();
    EXPECT_THAT(reports_, IsEmpty());
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(ThumbStart(bar), 150);
    // A press on the track (under the thumb) gives position 0, never less.
    InputState state;
    state.x = 50, state.y = 240;
    bar->OnEvent(MakeEvent(bar->GetId(), SCROLLBAR_TRACK_DOWN, 0, ToParam(&state)));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], 0);
    EXPECT_FALSE(std::isnan(bar->GetThumb()->GetY()));
    reports_.clear();
    widget_->DestroyObject(bar, 0);
  }
  // A thumb held at the minimum on a track no longer than it has no room
  // to travel: drags leave it.
  ScrollBar* bar = Make();
  bar->SetMinThumbLength(100);
  bar->SetScrollRange(0, 10, 100, -1.0);
  InputState state;
  state.x = 50, state.y = 200, state.dy = 10;
  bar->OnEvent(MakeEvent(bar->GetId(), SCROLLBAR_THUMB_DRAG, 0, ToParam(&state)));
  EXPECT_THAT(reports_, IsEmpty());
  EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(ScrollBarTest, PartImagesAndTheThumbSprite) {
  ScrollBar* bar = Make();
  AddImage("part", 8, 30, 1, 100, 0xFF0000FF);
  const ImageInfo part = Image("part");
  bar->SetScrollRange(0, 20, 100, -1.0);
  bar->SetTrackPartImage(part);
  EXPECT_EQ(bar->GetTrack()->GetPixel(5, 5), 0xFF0000u);  // the image's ends at the track's
  EXPECT_EQ(bar->GetTrack()->GetPixel(5, 95), 0xFF0000u);
  bar->SetThumbPartImage(part);
  EXPECT_EQ(bar->GetThumb()->GetSurfaceWidth(), 8);
  EXPECT_EQ(bar->GetThumb()->GetWidth(), 8);
  EXPECT_EQ(bar->GetThumb()->GetPixel(4, 10), 0xFF0000u);
  bar->SetThumbImage(Image("arrow"));
  SpriteObject* sprite = bar->GetThumbSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetParent(), bar->GetThumb());
  EXPECT_DOUBLE_EQ(sprite->GetZ(), bar->GetThumb()->GetZ() + 0.5);
  bar->SetScrollRange(80, 20, 100, -1.0);
  EXPECT_EQ(sprite->GetY(), bar->GetThumb()->GetY());
  bar->SetThumbImage(part);
  EXPECT_EQ(bar->GetThumbSprite(), sprite);
  EXPECT_EQ(sprite->GetHeight(), 30);
}

}  // namespace
}  // namespace widget_test
