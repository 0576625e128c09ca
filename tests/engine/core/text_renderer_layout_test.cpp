#include <gtest/gtest.h>

#include <string>

#include "text_test_support.h"

namespace text_test {
namespace {

// The fake covers every cell of a visible character fully, so the ink on
// the surface shows the cells. Height 16: one-byte cells 8 wide, two-byte 16.
class LayoutTest : public FakeTextTest {
 protected:
  void Use(const TextRendererFont& font) { renderer_.SetFont(font); }

  std::pair<std::int32_t, std::int32_t> Measure(const std::string& text, std::int32_t x = 0, std::int32_t y = 0) {
    std::int32_t width = -1, height = -1;
    renderer_.MeasureText(x, y, text.c_str(), width, height);
    return {width, height};
  }
};

TEST_F(LayoutTest, SizeTagDrawsItsCharactersAtThatSizeForTheRestOfTheCall) {
  Surface surface(200, 50);
  Draw(surface, 0, 0, "<size=20>系统详情");
  EXPECT_EQ(surface.InkBox(), (port::Rect{0, 0, 80, 20}));
  EXPECT_EQ(fake_.LastStyle().height, 20);
  EXPECT_EQ(renderer_.Font().fontHeight, 20);
}

TEST_F(LayoutTest, CharactersOfDifferentSizesStandOnTheLinesBottom) {
  Surface surface(100, 40);
  Draw(surface, 0, 0, "<size=12>ab<size=24>国<size=12>c");
  // a [0,6) and b [6,12) rows 12..23, 国 [12,36) rows 0..23, c [36,42) rows 12..23.
  EXPECT_EQ(surface.InkRuns(5), (Runs{{12, 36}}));
  EXPECT_EQ(surface.InkRuns(12), (Runs{{0, 42}}));
  EXPECT_EQ(surface.InkRuns(23), (Runs{{0, 42}}));
  EXPECT_EQ(surface.InkRuns(24), Runs{});
}

TEST_F(LayoutTest, EachLineIsAsTallAsItsTallestCharacter) {
  Surface surface(40, 80);
  TextRendererFont font = PlainFont(16);
  font.rowSpacing = 2;
  Use(font);
  Draw(surface, 0, 0, "a<size=24>b\n<size=16>c");
  // Line 1 is 24 high: a stands at rows 8..23. Line 2 starts at 24 + 2 and,
  // in the draw pass, is as high as the font it began with (24): c stands
  // on its bottom, rows 34..49.
  EXPECT_EQ(surface.InkRuns(8), (Runs{{0, 20}}));
  EXPECT_EQ(surface.InkRuns(7), (Runs{{8, 20}}));
  EXPECT_EQ(surface.InkRuns(33), Runs{});
  EXPECT_EQ(surface.InkRuns(34), (Runs{{0, 8}}));
  EXPECT_EQ(surface.InkRuns(49), (Runs{{0, 8}}));
  EXPECT_EQ(surface.InkRuns(50), Runs{});
}

TEST_F(LayoutTest, WrapOnContinuesOnTheNextLineUntilTheSurfaceIsFull) {
  Surface surface(50, 40);
  Draw(surface, 0, 0, "abcdefghijklmnopqrstu");
  // Six cells (48 pixels) fit a line; the third line would pass the bottom.
  EXPECT_EQ(surface.InkBox(), (port::Rect{0, 0, 48, 32}));
  EXPECT_EQ(surface.InkRuns(20), (Runs{{0, 48}}));
}

TEST_F(LayoutTest, WrapOffStopsAtTheLastCharacterThatFitsAndPutsTheStartRecordBack) {
  Surface surface(50, 40);
  TextRendererFont font = PlainFont(16);
  font.wrap = 0;
  Use(font);
  Draw(surface, 0, 0, "<size=20>abcdefgh");
  EXPECT_EQ(surface.InkBox(), (port::Rect{0, 0, 50, 20}));  // five cells of 10
  EXPECT_EQ(renderer_.Font().fontHeight, 16);
}

TEST_F(LayoutTest, PitchSeparatesCharactersTwiceBeforeATwoByteOne) {
  TextRendererFont font = PlainFont(16);
  font.letterSpacing = 2;
  Use(font);
  Surface surface(60, 20);
  Draw(surface, 0, 0, "a国b");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{0, 8}, {12, 28}, {30, 38}}));
  EXPECT_EQ(Measure("a国b").first, 38);
}

TEST_F(LayoutTest, LeftMarginRaisesTheStartAndStartsEveryNewLine) {
  TextRendererFont font = PlainFont(16);
  font.leftMargin = 10;
  Use(font);
  Surface surface(100, 40);
  Draw(surface, 0, 0, "ab\ncd");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{10, 26}}));
  EXPECT_EQ(surface.InkRuns(20), (Runs{{10, 26}}));
  Surface right(100, 40);
  Draw(right, 30, 0, "ab\ncd");
  EXPECT_EQ(right.InkRuns(4), (Runs{{30, 46}}));
  EXPECT_EQ(right.InkRuns(20), (Runs{{10, 26}}));
}

TEST_F(LayoutTest, TextWalksByCharactersAndStopsAtTheTerminatingZero) {
  struct {
    std::string text;
    std::int32_t width;
  } cases[] = {
      {"国", 16},
      {"国\xB0", 24},        // a lead byte before the zero is one byte
      {"\xB0", 8},
      {"\x80" "a", 16},      // 0x80 is a one-byte character
      {"\xFF\xFF", 16},      // 0xFF leads a pair (which draws nothing)
      {"\x81\x40", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(Measure(c.text).first, c.width) << c.text;
  Surface surface(60, 20);
  Draw(surface, 0, 0, "\xFF\xFF" "a");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{16, 24}}));
}

TEST_F(LayoutTest, MeasuringGivesTheWidestPenAndTheLastBottomInSurfaceCoordinates) {
  TextRendererFont font = PlainFont(16);
  font.rightMargin = 4;
  font.rowSpacing = 3;
  Use(font);
  EXPECT_EQ(Measure("ab", 5, 7), std::make_pair(5 + 16 + 4, 7 + 16));
  EXPECT_EQ(Measure("abcd\nab"), std::make_pair(32 + 4, 16 + 3 + 16));
  // A line break at the end adds the row space and a new line one pixel high.
  EXPECT_EQ(Measure("ab\n").second, 16 + 3 + 1);
  EXPECT_EQ(Measure("").second, 1);
  EXPECT_EQ(renderer_.MeasureTextHeight(52, "abcdefgh"), 16 + 3 + 16);  // 52 - 4 holds six
  EXPECT_EQ(renderer_.MeasureTextHeight(52, "abcdef"), 16);
}

TEST_F(LayoutTest, AtHeight300NothingIsDrawnAndMeasuringReportsEmpty) {
  EXPECT_EQ(Measure("ab"), std::make_pair(16, 16));
  Use(PlainFont(300));
  EXPECT_EQ(Measure("ab"), std::make_pair(0, 0));
  EXPECT_EQ(renderer_.MeasureTextHeight(1000, "ab"), 0);
  Surface surface(400, 400);
  Draw(surface, 0, 0, "ab");
  EXPECT_EQ(surface.InkBox(), port::Rect{});
  // Tags cannot take a height past 300 either.
  Use(PlainFont(16));
  Draw(surface, 0, 0, "<size=1000>a");
  EXPECT_EQ(surface.InkBox(), (port::Rect{0, 0, 150, 300}));
}

TEST_F(LayoutTest, AnUnderlinedSpaceShowsItsUnderline) {
  Surface surface(40, 20);
  Draw(surface, 0, 0, "<underline>a b");
  EXPECT_EQ(surface.InkRuns(15), (Runs{{0, 24}}));
  EXPECT_EQ(surface.InkRuns(4), (Runs{{0, 8}, {16, 24}}));
}

// Texts that can never be laid out end instead of looping: a character
// wider than the room at every line's start, lines of no height, lines
// that climb back up. The start record is put back.
TEST_F(LayoutTest, TextThatCanNeverFitEnds) {
  struct {
    const char* name;
    std::int32_t height, rightMargin, rowSpacing;
  } cases[] = {
      {"wider than the room", 16, 20, 0},
      {"no height", 0, 40, 0},
      {"climbing rows", 16, 20, -16},
  };
  for (const auto& c : cases) {
    TextRendererFont font = PlainFont(c.height);
    font.rightMargin = c.rightMargin;
    font.rowSpacing = c.rowSpacing;
    Use(font);
    EXPECT_EQ(renderer_.MeasureTextHeight(30, "<c=1>国"), 0) << c.name;
    Surface surface(30, 30);
    Draw(surface, 0, 0, "<c=1>国");
    EXPECT_EQ(surface.InkBox(), port::Rect{}) << c.name;
    EXPECT_EQ(renderer_.Font().penColor, 0x0000FFu) << c.name;
  }
}

TEST_F(LayoutTest, AFirstCharacterThatDoesNotFitWhereTheTextStartsEndsTheCall) {
  Surface surface(60, 40);
  Draw(surface, 50, 0, "国国");
  EXPECT_EQ(surface.InkBox(), port::Rect{});
  // One that fits there is drawn, and the next line starts at the margin.
  Draw(surface, 40, 0, "国国");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{40, 56}}));
  EXPECT_EQ(surface.InkRuns(20), (Runs{{0, 16}}));
}

TEST_F(LayoutTest, GlyphsAreDrawnOnceEachAndCachedAcrossCalls) {
  Surface surface(200, 40);
  Draw(surface, 0, 0, "系统系统");
  int draws = fake_.DrawCount();
  EXPECT_EQ(draws, 2);
  Draw(surface, 0, 0, "系统系统");
  EXPECT_EQ(fake_.DrawCount(), draws);
}

}  // namespace
}  // namespace text_test
