// The text button: its four looks drawn on its canvas (border, inverted
// border, darkened caption), the mouse driving them through the input
// module, and clicks only when released on the canvas.
#include "engine/widgets/text_button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "input_steps.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

// An arbitrary event type for the button to report clicks with; the tests recognise a click by
// this number alone.
constexpr EventType kClicked = 0x7001;
constexpr std::uint32_t kKey = 0xFF0080;

// Adds a fake glyph rasterizer to the engine fixture, so captions are drawn without a real font.
// Make builds the button, and Ink, Opaque and Clicks read back what it drew and reported.
class TextButtonTest : public WidgetTest {
 protected:
  // An 80 x 24 button centred on (200, 100): x 160 .. 240, y 88 .. 112.
  TextButton* Make(const char* caption, std::uint32_t border) {
    auto* button = Register(new TextButton);
    // The click record is addressed to the probe widget, so clicks land in widget_->heard, where
    // Clicks counts them.
    const EventRecord click = MakeEvent(widget_->GetId(), kClicked, 0, 0);
    CanvasObject* canvas = button->Create(caption, 80, 24, 12, kKey, border, &click);
    EXPECT_EQ(canvas, button->GetCanvas());
    ShowAt(button, 200, 100);
    Tick();
    return button;
  }
  // A running total: these tests do not empty heard, so an expected count includes the clicks of
  // earlier steps.
  int Clicks() { return CountOf(widget_->heard, kClicked); }
  // The colours of the opaque pixels inside the border.
  static std::set<std::uint32_t> Ink(const CanvasObject& canvas) {
    std::set<std::uint32_t> colours;
    // Starting at 1 and stopping one short of the edge leaves out the one-pixel border.
    // Transparent pixels are skipped too, so a caption of one colour gives a set of one element.
    for (std::int32_t y = 1; y < canvas.GetSurfaceHeight() - 1; ++y)
      for (std::int32_t x = 1; x < canvas.GetSurfaceWidth() - 1; ++x)
        if (canvas.GetPixelAlpha(x, y) != 0) colours.insert(canvas.GetPixel(x, y));
    return colours;
  }
  // Unlike Ink, this covers the whole surface, border included.
  static int Opaque(const CanvasObject& canvas) {
    int n = 0;
    for (std::int32_t y = 0; y < canvas.GetSurfaceHeight(); ++y)
      for (std::int32_t x = 0; x < canvas.GetSurfaceWidth(); ++x) n += canvas.GetPixelAlpha(x, y) != 0 ? 1 : 0;
    return n;
  }

  // Declared before the scope that refers to it, so it is destroyed after that scope. Both go
  // before the base fixture's destructor unloads the core.
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(TextButtonTest, TheMouseDrivesTheFourLooks) {
  TextButton* b = Make("OK", 0x000000);
  b->SetTextColor(0x0000FF);
  CanvasObject* canvas = b->GetCanvas();
  struct Step {
    InputAction input;
    std::uint32_t border;
    std::set<std::uint32_t> ink;
    int clicks;
  };
  // The low byte is red. Half of 255, rounded down, is 127, hence 0x7F.
  const std::uint32_t red = 0x0000FF, darkRed = 0x00007F;
  // The steps share one button and build on each other: each starts from the look and the click
  // total the previous one left, so their order matters.
  const std::vector<Step> steps = {
      {Move(300, 300), 0x000000, {red}, 0},
      {Move(200, 100), 0xFFFFFF, {red}, 0},   // hover: the inverted border
      {Down(200, 100), 0xFFFFFF, {darkRed}, 0},  // pressed: the caption at half
      {Up(200, 100), 0xFFFFFF, {red}, 1},     // clicked: hover again
      {Move(300, 300), 0x000000, {red}, 1},
      {DragRelease(200, 100, 300, 300), 0x000000, {red}, 1},  // released off it: no click
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i].input(*input_);
    Tick();
    // The corner pixel belongs to the border, which Ink ignores, so border and caption are checked
    // separately. Black 0x000000 inverts to 0xFFFFFF.
    EXPECT_EQ(canvas->GetPixel(0, 0), steps[i].border);
    EXPECT_EQ(canvas->GetPixelAlpha(0, 0), 255);
    EXPECT_EQ(Ink(*canvas), steps[i].ink);
    EXPECT_EQ(Clicks(), steps[i].clicks);
  }
}

TEST_F(TextButtonTest, DisabledItIsDarkenedAndTakesNoInput) {
  TextButton* b = Make("OK", 0x808080);
  b->SetTextColor(0x0000FF);
  CanvasObject* canvas = b->GetCanvas();
  b->EnableInput(0);
  // No tick comes between EnableInput and these checks, so the call itself must redraw the canvas.
  EXPECT_EQ(canvas->IsInputEnabled(), 0);
  EXPECT_EQ(canvas->GetPixel(0, 0), 0x666666u);  // the border darkened by a fifth
  // Red 255 is expected as 203 (0xCB), one below the exact four fifths of 204, while the border's
  // 128 gives 102 (0x66).
  EXPECT_EQ(Ink(*canvas), std::set<std::uint32_t>{0x0000CB});
  input_->OnMouseMove(200, 100, 0);
  // Pressed and released on the canvas, this would count as a click on an enabled button.
  DragRelease(200, 100, 200, 100)(*input_);
  Tick();
  EXPECT_EQ(canvas->GetPixel(0, 0), 0x666666u);
  EXPECT_EQ(Clicks(), 0);
  b->EnableInput(1);
  EXPECT_EQ(canvas->GetPixel(0, 0), 0x808080u);
}

TEST_F(TextButtonTest, AClickReleasedOffTheCanvasKeepsThePressedLook) {
  TextButton* b = Make("OK", 0x000000);
  CanvasObject* canvas = b->GetCanvas();
  input_->OnMouseMove(200, 100, 0);
  input_->OnLButtonDown(200, 100, 0);
  Tick();
  InputState state;
  state.x = 300, state.y = 300;
  // The event goes straight to the button, past the input module, with a release point of (300,
  // 300) outside the canvas. The record carries only a pointer to state, so state must live until
  // OnEvent returns.
  b->OnEvent(MakeEvent(b->GetId(), EV_LBUTTON_CLICK, 0, ToParam(&state)));
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(Ink(*canvas), std::set<std::uint32_t>{0});  // black caption, darkened: still black
  EXPECT_EQ(canvas->GetPixel(0, 0), 0xFFFFFFu);
  b->OnEvent(MakeEvent(b->GetId(), EV_MOUSE_LEAVE, 0, 0));
  EXPECT_EQ(canvas->GetPixel(0, 0), 0u);
}

TEST_F(TextButtonTest, AnEmptyCaptionDrawsOnlyTheBorder) {
  TextButton* b = Make("OK", 0x00FF00);
  EXPECT_EQ(b->GetCaption(), "OK");
  // The border covers 2 * (80 + 24) - 4 = 204 pixels, the four corners being counted once;
  // anything above that is caption.
  EXPECT_GT(Opaque(*b->GetCanvas()), 2 * (80 + 24) - 4);
  b->SetCaption("");
  EXPECT_EQ(b->GetCaption(), "");
  EXPECT_EQ(Opaque(*b->GetCanvas()), 2 * (80 + 24) - 4);
  EXPECT_EQ(b->GetCanvas()->GetPixel(79, 23), 0x00FF00u);
  // Inside the border the key colour is transparent.
  EXPECT_EQ(b->GetCanvas()->GetPixelAlpha(40, 12), 0);
  EXPECT_EQ(b->GetCanvas()->GetColorKey(), kKey);
}

TEST_F(TextButtonTest, TheHandCursorFollowsTheMouse) {
  TextButton* b = Make("OK", 0);
  b->SetHandCursor(1);
  input_->OnMouseMove(200, 100, 0);
  Tick();
  // The cursor changes only once the mouse is over the canvas, and leaving it brings the arrow
  // back.
  EXPECT_EQ(input_->GetCursor(), port::IDC_HAND);
  input_->OnMouseMove(300, 300, 0);
  Tick();
  EXPECT_EQ(input_->GetCursor(), port::IDC_ARROW);
}

}  // namespace
}  // namespace widget_test
