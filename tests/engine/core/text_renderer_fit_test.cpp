#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text_test_support.h"

namespace text_test {
namespace {

struct Fitted {
  port::Point at;
  std::string text;
  TextRendererFont font;
};

Fitted Fit(std::int32_t w, std::int32_t h, const std::string& text, std::int32_t mx, std::int32_t my,
           std::int32_t size) {
  char buffer[260] = {};
  std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), 259));
  TextRenderRecord record;
  record.surfaceWidth = w;
  record.surfaceHeight = h;
  record.byteSize = w * h * 4;
  record.font = PlainFont(h / 2);
  port::Point at = TextRenderer::FitFontSize(w, h, buffer, record, mx, my, size);
  return {at, buffer, record.font};
}

TEST(FitFontSize, AnEmptyTextReturnsTheOriginAndChangesNothing) {
  char empty[1] = {};
  TextRenderRecord record;
  record.font = PlainFont(17);
  EXPECT_EQ(TextRenderer::FitFontSize(80, 30, empty, record, 0, 0, 18), (port::Point{0, 0}));
  EXPECT_EQ(record.font.fontHeight, 17);
}

TEST(FitFontSize, ARequestedSizeSpreadsAShortCaptionOverTheBox) {
  Fitted f = Fit(80, 30, "确定", 0, 0, 18);
  EXPECT_EQ(f.at, (port::Point{11, 6}));
  EXPECT_EQ(f.text, "确定");
  EXPECT_EQ(f.font.fontHeight, 18);
  EXPECT_EQ(f.font.letterSpacing, 11);
  EXPECT_EQ(f.font.leftMargin, 11);
  EXPECT_EQ(f.font.rowSpacing, 0);
}

TEST(FitFontSize, SizesAreRoundedDownToEven) {
  EXPECT_EQ(Fit(80, 30, "确定", 0, 0, 17).font.fontHeight, 16);
  EXPECT_EQ(Fit(200, 60, "ab", 0, 0, 0).font.fontHeight, 40);  // 2 * 200 / 4 = 100, held to 60 / 1.5
  EXPECT_EQ(Fit(200, 61, "ab", 0, 0, 0).font.fontHeight, 40);  // 61 / 1.5 = 40.67, cut to 40
  EXPECT_EQ(Fit(200, 62, "ab", 0, 0, 0).font.fontHeight, 40);  // 41 -> 40
}

TEST(FitFontSize, MarginsGivenReplaceTheDerivedOnes) {
  // 2 * (80 - 2 * 5) / 4 = 35, held to 30 - 2 * 3 = 24.
  Fitted f = Fit(80, 30, "确定", 5, 3, 0);
  EXPECT_EQ(f.font.fontHeight, 24);
  // x = max(5, (80 - 48) / 4) = 8; pitch = (80 - 16 - 48) / 2 = 8; x = (80 - 16 - 48) / 2.
  EXPECT_EQ(f.font.letterSpacing, 8);
  EXPECT_EQ(f.at, (port::Point{8, 3}));
}

TEST(FitFontSize, ARequestedSizeThatDoesNotFitShortensTheText) {
  struct {
    const char* name;
    std::int32_t w;
    std::string text;
    std::string shortened;
    port::Point at;
  } cases[] = {
      // Three or four bytes: cut after the first character.
      {"four bytes", 30, "确定", "确", {9, 9}},
      // Fewer than three bytes: emptied.
      {"two bytes", 10, "ab", "", {0, 0}},
      // Longer: the last four bytes become ".." while their high bytes are even.
      {"letters", 40, "abcdefgh", "ab..", {5, 9}},
      // ... the last three when odd, keeping the two-byte character whole.
      {"trail then letters", 46, "国国abc", "国国..", {5, 9}},
  };
  for (const auto& c : cases) {
    Fitted f = Fit(c.w, 30, c.text, 0, 0, 12);
    EXPECT_EQ(f.text, c.shortened) << c.name;
    EXPECT_EQ(f.at, c.at) << c.name;
    EXPECT_EQ(f.font.fontHeight, 12) << c.name;
  }
}

TEST(FitFontSize, ALongCaptionIsShortenedUntilItIsReadable) {
  // 40 x 20: the readable height is 12; each round drops one character.
  Fitted f = Fit(40, 20, "系统详情说明", 0, 0, 0);
  EXPECT_EQ(f.text, "系..");
  EXPECT_EQ(f.font.fontHeight, 12);
  // A wider box stops sooner.
  Fitted wide = Fit(90, 40, "系统详情说明书", 0, 0, 0);
  EXPECT_EQ(wide.text, "系统详情说..");
  EXPECT_EQ(wide.font.fontHeight, 12);
  // Four bytes are never shortened, however small the font.
  EXPECT_EQ(Fit(20, 10, "确定", 0, 0, 0).text, "确定");
}

TEST(FitFontSize, FourTwoByteCharactersTakeTwoRowsWhenThatMakesThemLarger) {
  Fitted f = Fit(80, 60, "确定取消", 0, 0, 0);
  EXPECT_EQ(f.font.fontHeight, 20);
  EXPECT_EQ(f.font.letterSpacing, 10);
  EXPECT_EQ(f.font.rowSpacing, 8);
  EXPECT_EQ(f.font.leftMargin, 10);
  EXPECT_EQ(f.at, (port::Point{10, 6}));
  // With a letter among them there is one row.
  EXPECT_EQ(Fit(80, 60, "确定取a", 0, 0, 0).font.rowSpacing, 0);
}

// What the canvas does with the result: draw the caption with the fitted
// record at the point returned.
class FittedDrawing : public FakeTextTest {};

TEST_F(FittedDrawing, TheCaptionIsCentredWithEvenGaps) {
  Fitted f = Fit(80, 30, "确定", 0, 0, 18);
  renderer_.SetFont(f.font);
  Surface surface(80, 30);
  Draw(surface, f.at.x, f.at.y, f.text.c_str());
  EXPECT_EQ(surface.InkBox(), (port::Rect{11, 6, 69, 24}));
  EXPECT_EQ(surface.InkRuns(10), (Runs{{11, 29}, {51, 69}}));
}

TEST_F(FittedDrawing, TwoRowsFillTheBox) {
  Fitted f = Fit(80, 60, "确定取消", 0, 0, 0);
  renderer_.SetFont(f.font);
  Surface surface(80, 60);
  Draw(surface, f.at.x, f.at.y, f.text.c_str());
  EXPECT_EQ(surface.InkRuns(10), (Runs{{10, 30}, {50, 70}}));
  EXPECT_EQ(surface.InkRuns(40), (Runs{{10, 30}, {50, 70}}));
  EXPECT_EQ(surface.InkBox(), (port::Rect{10, 6, 70, 54}));
}

}  // namespace
}  // namespace text_test
