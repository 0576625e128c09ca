// The panels' scroll bar: the thumb it shows and the position event it sends
// for presses and drags (with the bar's orientation in the event), the
// whole-pixel reads, and the clamped steps the lists take with it. A page
// that covers the range, or no room for the thumb, never yields a position
// other than 0 nor a value that is not a number.
#include "panels/scroll_bar_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {
namespace {

struct Report {
  double position, page, range;
  EventParam vertical;
};

class ScrollBarControlTest : public WidgetTest {
 protected:
  ScrollBarControlTest() {
    widget_->onEvent = [this](const EventRecord& r) {
      if (r.type != EV_SCROLL_POSITION) return;
      const auto* v = FromParam<const double>(r.param1);
      reports_.push_back({v[0], v[1], v[2], r.param2});
    };
  }
  // A 100-pixel track, 10 across, centred on (50, 200): along the axis it
  // runs from 150 to 250 (vertical) or from 0 to 100 (horizontal).
  CScrollBarCtrl* Make(bool vertical) {
    auto* bar = Register(new CScrollBarCtrl);
    bar->Create(widget_->GetId(), vertical ? 10 : 100, vertical ? 100 : 10, vertical ? 1 : 0, 0);
    return ShowAt(bar, 50, 200);
  }
  std::vector<Report> reports_;
};

TEST_F(ScrollBarControlTest, PressesAndDragsReportPositionsWithTheOrientation) {
  enum Action { kNone, kPress, kDrag };
  struct Case {
    const char* what;
    bool vertical;
    double page, range;
    Action action;
    int from, to;  // along the axis: the press point, or the drag's start and end
    std::int32_t thumb;
    std::vector<double> reported;
  };
  const Case cases[] = {
      {"a tiny page keeps the minimum thumb", true, 10, 1000, kNone, 0, 0, 15, {}},
      {"press at three quarters", true, 100, 400, kPress, 225, 225, 25, {300}},
      {"press at the end: range - page", true, 100, 400, kPress, 249, 249, 25, {300}},
      {"drag past the end holds at range - page", true, 100, 400, kDrag, 160, 245, 25, {300}},
      {"drag with the mouse beyond the track: ignored", true, 100, 400, kDrag, 160, 260, 25, {}},
      {"page equal to range: the thumb fills the track, a press moves nothing", true, 400, 400, kPress, 225, 225, 100, {}},
      {"page equal to range: a drag moves nothing", true, 400, 400, kDrag, 160, 200, 100, {}},
      {"page above range: the same", true, 500, 400, kPress, 225, 225, 100, {}},
      {"horizontal press", false, 100, 400, kPress, 75, 75, 25, {300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports_.clear();
    CScrollBarCtrl* bar = Make(c.vertical);
    bar->SetRange(0, c.page, c.range, -1.0);
    EXPECT_EQ(bar->GetThumbLength(), c.thumb);
    Tick();
    auto at = [&](int along) { return c.vertical ? std::pair{50, along} : std::pair{along, 200}; };
    if (c.action == kPress) {
      Move(at(c.from).first, at(c.from).second)(*input_);
      Down(at(c.from).first, at(c.from).second)(*input_);
      Up(at(c.from).first, at(c.from).second)(*input_);
    } else if (c.action == kDrag) {
      DragRelease(at(c.from).first, at(c.from).second, at(c.to).first, at(c.to).second)(*input_);
    }
    Tick();
    std::vector<double> positions;
    for (const Report& r : reports_) {
      positions.push_back(r.position);
      EXPECT_EQ(r.vertical, c.vertical ? 1u : 0u);
      EXPECT_TRUE(std::isfinite(r.position));
    }
    EXPECT_EQ(positions, c.reported);
    EXPECT_GE(bar->GetPosition(), 0);
    EXPECT_LE(bar->GetPosition(), bar->GetMaxPosition());
    widget_->DestroyObject(bar, 0);
  }
}

TEST_F(ScrollBarControlTest, WholePixelReadsAndClampedSteps) {
  CScrollBarCtrl* bar = Make(true);
  struct Case {
    double position, page, range;
    std::int32_t delta;
    std::int32_t position_read, max, stepped;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {40.7, 100, 400, 24, 40, 300, 64},
      {290, 100, 400, 24, 290, 300, 300},    // held at range - page
      {10, 100, 400, -24, 10, 300, 0},       // held at 0
      {0, 400, 400, 24, 0, 0, 0},            // nothing to scroll
      {0, 500, 400, 24, 0, 0, 0},            // a page above the range: never negative
      {350, 100, 200, -10, 350, 100, 100},   // a position kept past a smaller range
      {nan, 100, 400, 10, 0, 300, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.page) + " " + std::to_string(c.range));
    bar->SetRange(c.position, c.page, c.range, -1.0);
    EXPECT_EQ(bar->GetPosition(), c.position_read);
    EXPECT_EQ(bar->GetMaxPosition(), c.max);
    EXPECT_EQ(StepScrollPosition(*bar, c.delta), c.stepped);
  }
  // A range of 0 keeps the values and leaves the thumb where it was.
  bar->SetRange(40, 100, 400, -1.0);
  const double top = bar->GetThumb()->GetTop();
  bar->SetRange(7, 3, 0, -1.0);
  EXPECT_EQ(bar->GetPosition(), 7);
  EXPECT_EQ(bar->GetThumb()->GetTop(), top);
  // The panels' names reach the bar's operations.
  EXPECT_EQ(bar->GetBarLength(), 100);
}

TEST_F(ScrollBarControlTest, TheThumbShowsTheFrameOfItsState) {
  AddImage("thumb", 10, 20, 3, 100, 0xFF0000FF);  // frame 0 blue
  ImageInfo body = Image("thumb");
  auto* pixels = reinterpret_cast<std::uint32_t*>(body.desc->pixels);
  for (int i = 200; i < 400; ++i) pixels[i] = 0xFF00FF00;  // frame 1 green
  for (int i = 400; i < 600; ++i) pixels[i] = 0xFFFF0000;  // frame 2 red
  CScrollBarCtrl* bar = Make(true);
  bar->SetThumbBodyImage(body);
  bar->SetRange(0, 100, 400, -1.0);
  struct Step {
    EventType event;
    std::uint32_t colour;  // 0x00BBGGRR
  };
  const Step steps[] = {{SCROLLBAR_THUMB_ENTER, 0x00FF00}, {SCROLLBAR_THUMB_DOWN, 0x0000FF},
                        {SCROLLBAR_THUMB_CLICK, 0x00FF00}, {SCROLLBAR_THUMB_LEAVE, 0xFF0000}};
  EXPECT_EQ(bar->GetThumb()->GetPixel(5, 4), 0xFF0000u);
  for (const Step& s : steps) {
    bar->OnEvent(MakeEvent(bar->GetId(), s.event, 0, 0));
    EXPECT_EQ(bar->GetThumb()->GetPixel(5, 4), s.colour) << s.event;
  }
}

}  // namespace
}  // namespace widget_test
