// The canvas's text: its state, drawing through the shared renderer (whose
// own state comes back), centred and wrapped lines by the fixed widths,
// fitted captions, measuring and sizing to a text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "engine/core/object_module.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One text handed to DrawText or DrawTextCentered.
struct Call {
  std::int32_t x, y;
  std::string text;
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* out) { *out << "(" << call.x << ", " << call.y << ", \"" << call.text << "\")"; }

// A canvas that records the texts it draws (and draws them).
class RecordingCanvas : public CanvasObject {
 public:
  void DrawText(std::int32_t x, std::int32_t y, const char* text) override {
    drawn.push_back({x, y, text ? text : "(none)"});
    CanvasObject::DrawText(x, y, text);
  }
  void DrawTextCentered(std::int32_t x, std::int32_t y, const char* text) override {
    centred.push_back({x, y, text ? text : "(none)"});
    CanvasObject::DrawTextCentered(x, y, text);
  }
  std::vector<Call> drawn;
  std::vector<Call> centred;
};

class CanvasTextTest : public CanvasTest {
 protected:
  // A registered canvas of w x h, transparent, with a font of height 10 and
  // no spacing: one-byte characters 5 wide, two-byte ones 10.
  RecordingCanvas* Make(std::int32_t w, std::int32_t h) {
    auto* canvas = new RecordingCanvas;
    canvas->Create(w, h, IMAGE_DEFAULT_COLOR_KEY, &module_->GetTextRenderer());
    module_->AddObject(canvas, nullptr);
    canvas->SetFont(10, 400, "");
    canvas->SetPenColor(0x0000FF, 1.0);
    return canvas;
  }
  TextRendererFont RendererState() {
    TextRendererFont font;
    module_->GetTextRenderer().GetFont(font);
    return font;
  }
  static bool SameState(const TextRendererFont& a, const TextRendererFont& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(CanvasTextTest, SettersStoreTheTextState) {
  RecordingCanvas* canvas = Make(10, 10);
  canvas->SetTextSpacing(2, 0);
  canvas->SetTextSpacing(-1, 4);
  TextRendererFont state;
  canvas->GetTextState(&state);
  EXPECT_EQ(state.letterSpacing, 2);
  EXPECT_EQ(state.rowSpacing, 4);
  canvas->SetTextSpacing(0, -3);
  EXPECT_EQ(canvas->GetTextState(&state), &state);
  EXPECT_EQ(state.letterSpacing, 0);
  EXPECT_EQ(state.rowSpacing, 4);

  canvas->SetPenColor(0x123456, 0.5);
  canvas->SetTextMargins(-3, 5);
  canvas->SetTextItalic(1);
  canvas->SetTextUnderline(1);
  canvas->SetFont(16, 700, "宋体");
  canvas->GetTextState(&state);
  EXPECT_EQ(canvas->GetPenColor(), 0x123456u);
  EXPECT_EQ(state.penAlpha, 127);
  EXPECT_EQ(state.leftMargin, -3);
  EXPECT_EQ(state.rightMargin, 5);
  EXPECT_EQ(state.italic + state.underline, 2);
  EXPECT_EQ(state.fontHeight, 16);
  EXPECT_EQ(state.weight, 700);
  EXPECT_STREQ(state.faceName, "宋体");

  // A face of 40 bytes keeps 30: a character is never cut in two.
  canvas->SetFont(16, 400, "一二三四五六七八九十一二三四五六七八九十");
  canvas->GetTextState(&state);
  EXPECT_EQ(std::strlen(state.faceName), 30u);
  canvas->SetFont(16, 400, nullptr);
  canvas->GetTextState(&state);
  EXPECT_EQ(state.faceName[0], '\0');

  TextRendererFont other = state;
  other.fontHeight = 33;
  canvas->SetTextState(other);
  canvas->GetTextState(&state);
  EXPECT_EQ(state.fontHeight, 33);
}

TEST_F(CanvasTextTest, DrawTextInksWithTheCanvasStateAndGivesTheRendererItsOwnBack) {
  TextRenderer& renderer = module_->GetTextRenderer();
  TextRendererFont theirs;
  theirs.fontHeight = 24;
  theirs.penColor = 0x00FF00;
  theirs.penAlpha = 255;
  renderer.SetFont(theirs);
  const TextRendererFont before = RendererState();

  RecordingCanvas* canvas = Make(40, 20);
  canvas->SetTextSpacing(0, 0);
  canvas->NotifyChanged();
  module_->ClearDirtyRects();
  canvas->GetImage()->ClearChanged();
  canvas->DrawText(3, 4, "A");
  EXPECT_TRUE(SameState(RendererState(), before));
  EXPECT_TRUE(Changed(canvas));
  EXPECT_THAT(module_->GetDirtyRects(), IsEmpty());  // announcing is the caller's
  // The fake glyph fills its 5 x 10 cell in the pen colour.
  EXPECT_EQ(canvas->GetPixel(3, 4), 0x0000FFu);
  EXPECT_EQ(canvas->GetPixelAlpha(7, 13), 255);
  EXPECT_EQ(canvas->GetPixelAlpha(8, 13), 0);
  EXPECT_EQ(canvas->GetPixelAlpha(7, 14), 0);
  EXPECT_EQ(canvas->GetPixelAlpha(2, 4), 0);

  // Measuring leaves it alone too.
  canvas->MeasureTextHeight("abc", 100);
  EXPECT_TRUE(SameState(RendererState(), before));
}

TEST_F(CanvasTextTest, CentredTextIsPlacedByTheFixedWidths) {
  const struct {
    const char* text;
    std::int32_t height, spacing, dx, dy;
  } cases[] = {
      {"ab", 12, 1, -7, -6},        // two of 6 + 1
      {"a中", 12, 1, -10, -6},      // 7 + 14
      {"<c=1>", 10, 0, -12, -5},    // tags count byte by byte
      {"a\x81", 10, 0, -5, -5},     // a lead byte before the end is one byte wide
      {"", 9, 3, 0, -4},
  };
  for (const auto& c : cases) {
    RecordingCanvas* canvas = Make(60, 30);
    canvas->SetFont(c.height, 400, "");
    canvas->SetTextSpacing(c.spacing, 0);
    canvas->DrawTextCentered(30, 15, c.text);
    EXPECT_THAT(canvas->drawn, ElementsAre(Call{30 + c.dx, 15 + c.dy, c.text})) << c.text;
  }
  RecordingCanvas* canvas = Make(60, 30);
  canvas->DrawTextCentered(30, 15, nullptr);
  canvas->DrawWrappedText(nullptr, 0);
  EXPECT_THAT(canvas->centred, ElementsAre(Call{30, 15, "(none)"}));  // the call itself, nothing drawn
  EXPECT_THAT(canvas->drawn, IsEmpty());
}

TEST_F(CanvasTextTest, WrappedTextIsCentredLineByLine) {
  RecordingCanvas* canvas = Make(60, 100);
  canvas->DrawWrappedText("abcdefghijklmnopqrstuvwxyz", 0);
  EXPECT_THAT(canvas->centred, ElementsAre(Call{30, 5, "abcdefghijkl"}, Call{30, 15, "mnopqrstuvwx"}, Call{30, 25, "yz"}));

  // Margins narrow the line; row spacing moves the lines apart.
  RecordingCanvas* spaced = Make(60, 100);
  spaced->SetTextMargins(10, 10);
  spaced->SetTextSpacing(0, 3);
  spaced->DrawWrappedText("abcdefghijklmnop", 20);
  EXPECT_THAT(spaced->centred, ElementsAre(Call{30, 25, "abcdefgh"}, Call{30, 38, "ijklmnop"}));
}

TEST_F(CanvasTextTest, AcceptedTagsJoinTheLineWholeAsOneNarrowCharacter) {
  RecordingCanvas* canvas = Make(60, 100);
  canvas->DrawWrappedText("<c=255>abcdefghijklm", 0);
  EXPECT_THAT(canvas->centred, ElementsAre(Call{30, 5, "<c=255>abcdefghijk"}, Call{30, 15, "lm"}));
  // A "<" of no known tag is an ordinary character.
  RecordingCanvas* plain = Make(30, 100);
  plain->DrawWrappedText("a<zz>bcd", 0);
  EXPECT_THAT(plain->centred, ElementsAre(Call{15, 5, "a<zz>b"}, Call{15, 15, "cd"}));
  // The tag's effect stays out of the renderer.
  const TextRendererFont before = RendererState();
  canvas->DrawWrappedText("<size=40>x", 0);
  EXPECT_TRUE(SameState(RendererState(), before));
}

TEST_F(CanvasTextTest, TheLastLineThatFitsEndsWithAnEllipsis) {
  const struct {
    std::int32_t height;
    const char* text;
    std::vector<Call> lines;
  } cases[] = {
      {30, "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF",
       {{30, 5, "abcdefghijkl"}, {30, 15, "mnopqrstuvwx"}, {30, 25, "yz0123456..."}}},
      {10, "一二三四五六七", {{30, 5, "一二三四五.."}}},    // ends on a two-byte character
      {10, "一二三四五abc", {{30, 5, "一二三四五.."}}},     // one starting 4 bytes before the end
      {10, "一二三四五a六", {{30, 5, "一二三四..."}}},     // one starting 3 bytes before the end
  };
  for (const auto& c : cases) {
    RecordingCanvas* canvas = Make(60, c.height);
    canvas->DrawWrappedText(c.text, 0);
    EXPECT_EQ(canvas->centred, c.lines) << c.text;
  }
}

TEST_F(CanvasTextTest, ACharacterWiderThanTheLineDrawsNothing) {
  RecordingCanvas* canvas = Make(4, 100);
  canvas->DrawWrappedText("abc", 0);
  EXPECT_THAT(canvas->centred, IsEmpty());
  // Lines before a character too wide for any line are drawn; nothing after.
  RecordingCanvas* narrow = Make(9, 100);
  narrow->DrawWrappedText("ab一c", 0);
  EXPECT_THAT(narrow->centred, ElementsAre(Call{4, 5, "a"}, Call{4, 15, "b"}));
}

TEST_F(CanvasTextTest, FittedTextKeepsTheFittedFontForLaterText) {
  RecordingCanvas* canvas = Make(100, 40);
  TextRendererFont state;
  canvas->GetTextState(&state);
  TextRenderRecord record{100, 40, canvas->GetPixels(), 100 * 40 * 4, {}, state};
  char copy[] = "abcd";
  const port::Point at = TextRenderer::FitFontSize(100, 40, copy, record, 0, 0, 0);

  canvas->DrawTextFitted("abcd", 0, 0, 0);
  canvas->GetTextState(&state);
  EXPECT_EQ(state.fontHeight, record.font.fontHeight);
  EXPECT_EQ(state.letterSpacing, record.font.letterSpacing);
  EXPECT_THAT(canvas->drawn, ElementsAre(Call{at.x, at.y, "abcd"}));
  EXPECT_FALSE(Opaque(canvas).empty());

  canvas->DrawTextFitted("ab", 21, 0, 0);  // a given height, rounded down to even
  canvas->GetTextState(&state);
  EXPECT_EQ(state.fontHeight, 20);
  canvas->DrawTextCentered(50, 20, "x");
  EXPECT_EQ(canvas->drawn.back(), (Call{50 - (10 + state.letterSpacing) / 2, 10, "x"}));
}

TEST_F(CanvasTextTest, AFittedTextTooLongForItsHeightIsDrawnShortened) {
  RecordingCanvas* canvas = Make(60, 40);
  canvas->DrawTextFitted("abcdefghijklmnopqrstuvwxyz", 20, 0, 0);
  ASSERT_EQ(canvas->drawn.size(), 1u);
  const std::string shown = canvas->drawn[0].text;
  EXPECT_LT(shown.size(), 26u);
  EXPECT_EQ(shown.substr(shown.size() - 2), "..");
}

TEST_F(CanvasTextTest, MeasuringUsesTheCanvasStateAndSizeToTextResizesBoth) {
  RecordingCanvas* canvas = Make(50, 10);
  EXPECT_EQ(canvas->MeasureTextHeight("abc", 100), 10);
  EXPECT_EQ(canvas->MeasureTextHeight("abcdefghij", 25), 20);  // five to a line
  EXPECT_EQ(canvas->MeasureTextHeight(nullptr, 25), 0);
  canvas->SizeToText("abcdefghijklmnop", 25);
  EXPECT_EQ(canvas->GetWidth(), 25.0);
  EXPECT_EQ(canvas->GetHeight(), 40.0);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 25);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 40);
}

TEST_F(CanvasTextTest, WithoutARendererTextDoesNothing) {
  CanvasObject canvas;
  canvas.Create(20, 20, IMAGE_DEFAULT_COLOR_KEY, nullptr);
  canvas.DrawText(0, 0, "abc");
  canvas.DrawWrappedText("abc<c=1>", 0);
  canvas.DrawTextFitted("abc", 0, 0, 0);
  EXPECT_EQ(canvas.MeasureTextHeight("abc", 20), 0);
  for (int i = 0; i < 20 * 20; ++i) EXPECT_EQ(canvas.GetPixels()[i], 0u);
}

}  // namespace
}  // namespace engine_test
