// Labels and numbers drawn from glyph images: widths in both modes, where
// each glyph lands on the canvas, the alignment around the label's own
// position, the suffix, and counting over time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;

// The red byte of frame d of the glyph strips.
std::uint32_t Red(std::int32_t d) { return static_cast<std::uint32_t>(d * 20 + 10); }

class ImageTextTest : public WidgetTest {
 protected:
  ImageTextTest() {
    Strip("digits", 10, 16, 10);
    Strip("letters", 12, 16, 3);
    Strip("small", 6, 8, 1);
  }
  // Every pixel of frame d has red byte Red(d).
  void Strip(const std::string& name, std::int32_t w, std::int32_t h, std::int32_t frames) {
    AddImage(name, w, h, frames);
    auto* pixels = reinterpret_cast<std::uint32_t*>(Image(name).desc->pixels);
    for (std::int32_t f = 0; f < frames; ++f)
      for (std::int32_t i = 0; i < w * h; ++i) pixels[f * w * h + i] = 0xFF000000u | (Red(f) << 16);
  }
  ImageNumber* Number(std::uint32_t flags, double x = 300, double y = 100) {
    auto* number = Register(new ImageNumber);
    number->Create("digits", flags);
    number->MoveTo(x, y);
    number->Show();
    return number;
  }
  // The row as runs "frame:length", '.' for transparent pixels and '?' for
  // any other colour.
  static std::string Runs(const CanvasObject& canvas, std::int32_t y) {
    std::string out;
    char last = 0;
    int count = 0;
    auto flush = [&] {
      if (count) out += (out.empty() ? "" : " ") + std::string(1, last) + ":" + std::to_string(count);
    };
    for (std::int32_t x = 0; x < canvas.GetSurfaceWidth(); ++x) {
      char c = '?';
      if (canvas.GetPixelAlpha(x, y) == 0) c = '.';
      for (std::int32_t d = 0; d < 10; ++d)
        if (canvas.GetPixelAlpha(x, y) != 0 && canvas.GetPixel(x, y) == Red(d)) c = static_cast<char>('0' + d);
      if (c != last) flush(), last = c, count = 0;
      ++count;
    }
    flush();
    return out;
  }
};

TEST_F(ImageTextTest, ANumberDrawsEachDigitOneFrameWide) {
  ImageNumber* n = Number(0);
  EXPECT_EQ(n->GetCellWidth(), 20);
  EXPECT_EQ(n->GetCellHeight(), 16);
  n->SetValue(120);
  CanvasObject* canvas = n->GetCanvas();
  EXPECT_EQ(canvas->GetSurfaceWidth(), 30);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 16);
  EXPECT_EQ(Runs(*canvas, 0), "1:10 2:10 0:10");
  EXPECT_EQ(Runs(*canvas, 15), "1:10 2:10 0:10");
  EXPECT_EQ(n->GetValue(), 120);
}

TEST_F(ImageTextTest, AMinusWithoutAGlyphLeavesAnEmptyPlace) {
  ImageNumber* n = Number(0);
  n->SetValue(-5);
  EXPECT_EQ(Runs(*n->GetCanvas(), 4), ".:10 5:10");
  n->AddGlyph("-", Image("digits", 9));
  n->AddValue(-1);
  EXPECT_EQ(Runs(*n->GetCanvas(), 4), "9:10 6:10");
  // The same character again: the second glyph stays.
  n->AddGlyph("-", Image("digits", 3));
  n->Redraw();
  EXPECT_EQ(Runs(*n->GetCanvas(), 4), "3:10 6:10");
}

TEST_F(ImageTextTest, TheSuffixShowsFromTheNextChange) {
  ImageNumber* n = Number(0);
  n->AddGlyph("%", Image("digits", 8));
  n->SetValue(4);
  n->SetSuffix("%");
  EXPECT_EQ(Runs(*n->GetCanvas(), 0), "4:10");
  n->AddValue(3);
  EXPECT_EQ(Runs(*n->GetCanvas(), 0), "7:10 8:10");
  n->HideSuffix();
  EXPECT_EQ(Runs(*n->GetCanvas(), 0), "7:10");
  EXPECT_EQ(n->GetSuffix(), "%");
}

TEST_F(ImageTextTest, TheAlignmentHoldsTheLabelsPositionWhileTheNumberGrows) {
  struct Case {
    std::uint32_t flags;
    double left7, left12345;  // the canvas's left edge for 7 and for 12345
  };
  const Case cases[] = {
      {IMGTEXT_ALIGN_RIGHT, 290, 250},                        // the last digit ends at x
      {IMGTEXT_ALIGN_LEFT, 300, 300},                         // the first digit starts at x
      {IMGTEXT_ALIGN_LEFT | IMGTEXT_ALIGN_RIGHT, 300, 300},   // left wins
      {0, 295, 275},                                          // centred
      {0x12, 295, 275},                                       // bit 2 is not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ImageNumber* n = Number(c.flags);
    n->SetValue(7);
    EXPECT_EQ(n->GetCanvas()->GetLeft(), c.left7);
    n->SetValue(12345);
    EXPECT_EQ(n->GetCanvas()->GetLeft(), c.left12345);
    EXPECT_EQ(n->GetCanvas()->GetY(), 100);
    // Moving the label keeps the rule.
    n->MoveBy(10, 5);
    EXPECT_EQ(n->GetCanvas()->GetLeft(), c.left12345 + 10);
    EXPECT_EQ(n->GetCanvas()->GetY(), 105);
  }
}

TEST_F(ImageTextTest, WidthsOfBothModes) {
  // Cells of 20 x 16, spacing 4; glyphs for '1' and '2' (10 wide, the digit
  // strip's frames) and for "中" (12 wide), none for 'x' and "文".
  struct Case {
    std::uint32_t flags;
    const char* text;
    std::int32_t width;
    const char* row;  // at y 0
  };
  const Case cases[] = {
      {0, "12", 10 + 2 + 10, "1:10 .:2 2:10"},
      {0, "1x2", 10 + 2 + 10 + 2 + 10, "1:10 .:14 2:10"},
      {0, "中", 20, "1:20"},  // stretched to the cell
      {0, "文", 20, ".:20"},
      {0, "1中", 10 + 2 + 20, "1:10 .:2 1:20"},
      {0, "中2", 20 + 4 + 10, "1:20 .:4 2:10"},
      {IMGTEXT_FULL_WIDTH, "12", 10 + 4 + 10, "1:10 .:4 2:10"},
      {IMGTEXT_FULL_WIDTH, "x2", 10 + 4 + 10, ".:12 2:10 .:2"},  // a missing one-byte advances 10 + 2
      {IMGTEXT_FULL_WIDTH, "中", 12, "1:12"},  // at its own size
      {IMGTEXT_FULL_WIDTH, "文1", 20 + 4 + 10, ".:24 1:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* label = Register(new ImageTextLabel);
    label->Create(20, 16, c.flags);
    label->AddGlyph("1", Image("digits", 1));
    label->AddGlyph("2", Image("digits", 2));
    label->AddGlyph("中", Image("letters", 1));
    label->SetSpacing(4);
    EXPECT_EQ(label->MeasureText(c.text), c.width);
    label->SetText(c.text);
    EXPECT_EQ(label->GetCanvas()->GetSurfaceWidth(), c.width);
    EXPECT_EQ(Runs(*label->GetCanvas(), 0), c.row);
  }
}

TEST_F(ImageTextTest, AFullWidthGlyphIsCentredOnTheCellsMiddleRow) {
  auto* label = Register(new ImageTextLabel);
  label->Create(20, 16, IMGTEXT_FULL_WIDTH);
  label->AddGlyph("a", Image("small"));  // 6 x 8
  label->SetText("a");
  CanvasObject* canvas = label->GetCanvas();
  EXPECT_EQ(Runs(*canvas, 3), ".:6");
  EXPECT_EQ(Runs(*canvas, 4), "0:6");
  EXPECT_EQ(Runs(*canvas, 11), "0:6");
  EXPECT_EQ(Runs(*canvas, 12), ".:6");
}

TEST_F(ImageTextTest, AGlyphImageMapsCharactersToFramesWhileFramesLast) {
  struct Case {
    std::uint32_t flags;
    std::int32_t oneByteWidth;
  };
  for (const Case& c : {Case{0, 6}, Case{IMGTEXT_FULL_WIDTH, 12}}) {
    auto* label = Register(new ImageTextLabel);
    label->Create(24, 16, c.flags);
    label->SetGlyphImage("A中BC", "letters");  // three frames: C gets none
    ASSERT_NE(label->FindGlyph('A'), nullptr);
    EXPECT_EQ(label->FindGlyph('A')->frame, 0);
    EXPECT_EQ(label->FindGlyph('A')->width, c.oneByteWidth);
    const std::string zhong = "中";
    const std::uint32_t code = static_cast<unsigned char>(zhong[0]) * 256u + static_cast<unsigned char>(zhong[1]);
    ASSERT_NE(label->FindGlyph(code), nullptr);
    EXPECT_EQ(label->FindGlyph(code)->frame, 1);
    EXPECT_EQ(label->FindGlyph(code)->width, 12);
    EXPECT_EQ(label->FindGlyph('B')->frame, 2);
    EXPECT_EQ(label->FindGlyph('C'), nullptr);
  }
  // An image the resources do not hold maps nothing.
  auto* label = Register(new ImageTextLabel);
  label->Create(24, 16, 0);
  label->SetGlyphImage("A", "missing");
  EXPECT_EQ(label->FindGlyph('A'), nullptr);
}

TEST_F(ImageTextTest, DrawTextPlacesTheTextByItsAlignmentBits) {
  ImageNumber* n = Number(0);
  CanvasObject* canvas = widget_->CreateCanvas(80, 16, 0xFF00FF);
  // "12": nominal width 2 x 20 = 40.
  struct Case {
    std::int32_t alignment;
    const char* row;
  };
  const Case cases[] = {
      {IMGTEXT_DRAW_FROM_X, ".:40 1:10 2:10 .:20"},
      {IMGTEXT_DRAW_QUARTER, ".:30 1:10 2:10 .:30"},
      {0, ".:20 1:10 2:10 .:40"},
  };
  for (const Case& c : cases) {
    canvas->Clear();
    n->DrawText(canvas, 40.9, 0.7, "12", c.alignment);
    EXPECT_EQ(Runs(*canvas, 0), c.row);
  }
}

TEST_F(ImageTextTest, CountingStepsTowardsTheTargetAndEndsWithTheRecord) {
  ImageNumber* n = Number(0);
  std::vector<std::int32_t> shown;
  const EventRecord done = MakeEvent(widget_->GetId(), 0x7201, 0, 0);
  EXPECT_NE(n->StartCountEffect(7, -3, 0, &done), 0u);
  for (int i = 0; i < 6; ++i) {
    Tick(30);
    if (shown.empty() || shown.back() != n->GetValue()) shown.push_back(n->GetValue());
  }
  EXPECT_THAT(shown, ElementsAre(3, 6, 7));
  EXPECT_THAT(widget_->Types(), ElementsAre(0x7201u));
  EXPECT_EQ(Runs(*n->GetCanvas(), 0), "7:10");

  // Down, with a step of 0 taken as 1; two counts run alongside.
  shown.clear();
  n->StartCountEffect(5, 0, 40, nullptr);
  n->StartCountEffect(5, 0, 40, nullptr);
  for (int i = 0; i < 3; ++i) {
    Tick(40);
    shown.push_back(n->GetValue());
  }
  EXPECT_THAT(shown, ElementsAre(5, 5, 5));  // each tick both counted one down
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);

  // Stopping cancels every count of the number.
  n->StartCountEffect(100, 1, 30, &done);
  Tick(30);
  Tick(30);
  n->StopCountEffect();
  Tick(30);
  const std::int32_t stopped = n->GetValue();
  Tick(30);
  Tick(30);
  EXPECT_EQ(n->GetValue(), stopped);
  EXPECT_LT(stopped, 100);
  EXPECT_THAT(widget_->Types(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace widget_test
