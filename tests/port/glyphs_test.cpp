/*
 * Exercises GlyphFont, which turns one GBK character at a time into a cell of coverage bytes. A
 * style has to be chosen with Select() before Render() is asked for cells. The first tests use a
 * fake rasterizer that counts loads and draws, which makes cell sizes, caching, the height limit
 * and the behaviour without a font exactly checkable. The tests on the system rasterizer compare
 * properties instead, such as ink bounds or bold against regular, because real glyph shapes depend
 * on the fonts at hand.
 */
#include "port/glyphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "port/text.h"
#include "testing/fake_glyph_rasterizer.h"

namespace port {
namespace {

using ::testing::HasSubstr;

GlyphStyle Style(int height, std::string face = "", int weight = 400, bool italic = false, bool underline = false) {
  return GlyphStyle{std::move(face), height, weight, italic, underline};
}

// Total ink of a cell: 0 means blank, and 255 * width * height means every pixel is fully covered,
// 32640 for an 8 x 16 cell.
int Sum(const GlyphCell& cell) { return std::accumulate(cell.coverage.begin(), cell.coverage.end(), 0); }

// --- The fake back end: what the renderer's layout will see ---------------

TEST(GlyphFont, CellsAreHalfWidthForOneByteAndFullWidthForTwo) {
  ksl_testing::FakeGlyphRasterizer fake;
  GlyphFont font(fake);
  struct Case {
    int height;
    const char* text;
    int width;
  };
  // Half widths round up: height 15 gives 8 and height 1 still gives 1, so a one-byte character
  // never collapses to nothing at these heights. Two-byte characters are as wide as they are high.
  const Case cases[] = {{16, "A", 8}, {15, "A", 8}, {16, "国", 16}, {15, "国", 15}, {1, "x", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + GbkToUtf8(c.text));
    ASSERT_TRUE(font.Select(Style(c.height)));
    const GlyphCell& cell = font.Render(c.text, GbkCharSize(c.text));
    EXPECT_EQ(cell.width, c.width);
    EXPECT_EQ(cell.height, c.height);
    EXPECT_EQ(cell.coverage.size(), static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(Sum(cell), 255 * c.width * c.height);
  }
}

TEST(GlyphFont, KnownCoverageSpacesUnderlinesAndUndrawableCharacters) {
  ksl_testing::FakeGlyphRasterizer fake;
  // The fake keys its coverage by Unicode code point, while Render() is handed GBK bytes, so this
  // also passes through the conversion.
  fake.SetCoverage(U'B', 100);
  GlyphFont font(fake);
  ASSERT_TRUE(font.Select(Style(4)));
  // Height 4 gives a cell 2 wide, so (1, 3) is its bottom right pixel.
  EXPECT_EQ(font.Render("B", 1).At(1, 3), 100);
  EXPECT_EQ(Sum(font.Render(" ", 1)), 0);

  ASSERT_TRUE(font.Select(Style(4, "", 400, false, true)));
  const GlyphCell& space = font.Render(" ", 1);
  EXPECT_EQ(space.At(0, 3), 255);  // the underline of a space shows
  EXPECT_EQ(space.At(0, 2), 0);

  // Taken after the underlined space, so that the loop below can show that it adds no draw.
  int draws = fake.DrawCount();
  // A pair GBK does not map, and lone high bytes, draw nothing at all.
  const char unmapped[] = {static_cast<char>(0x81), 0x7F, 0};
  for (const char* bytes : {unmapped, "\x80", "\xFF"}) {
    const GlyphCell& cell = font.Render(bytes, GbkCharSize(bytes));
    EXPECT_EQ(Sum(cell), 0);
    EXPECT_EQ(cell.height, 4);
  }
  EXPECT_EQ(fake.DrawCount(), draws);
}

TEST(GlyphFont, CachesCellsByStyleAndCharacter) {
  ksl_testing::FakeGlyphRasterizer fake;
  GlyphFont font(fake);
  ASSERT_TRUE(font.Select(Style(12)));
  font.Render("a", 1);
  font.Render("a", 1);
  font.Render("中", 2);
  // Three renders but two draws, one for each character: the second "a" comes from the cache.
  EXPECT_EQ(fake.DrawCount(), 2);
  EXPECT_EQ(fake.LoadCount(), 1);

  ASSERT_TRUE(font.Select(Style(12, "", 700)));
  font.Render("a", 1);
  EXPECT_EQ(fake.DrawCount(), 3);
  EXPECT_EQ(fake.LastStyle().weight, 700);

  // Back to the first style: its face and its cells are remembered.
  ASSERT_TRUE(font.Select(Style(12)));
  font.Render("a", 1);
  EXPECT_EQ(fake.DrawCount(), 3);
  // One load for each weight; going back to weight 400 adds none.
  EXPECT_EQ(fake.LoadCount(), 2);
}

TEST(GlyphFont, CacheStartsOverWhenFullAndStaysCorrect) {
  ksl_testing::FakeGlyphRasterizer fake;
  GlyphFont font(fake);
  ASSERT_TRUE(font.Select(Style(kMaxGlyphHeight)));
  // 90 000 bytes a cell: a hundred of them overflow the cache.
  const int kCount = 100;
  // The second round asks again for characters whose cells may have been dropped. Each character
  // has its own coverage, 1 to 100, so a cell that belongs to another character would show up.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kCount; ++i) {
      char32_t code = U'\u4E00' + static_cast<char32_t>(i);
      fake.SetCoverage(code, static_cast<std::uint8_t>(i + 1));
      std::string gbk = Utf32ToGbk(std::u32string(1, code));
      ASSERT_EQ(gbk.size(), 2u);
      const GlyphCell& cell = font.Render(gbk.data(), 2);
      ASSERT_EQ(cell.At(299, 299), i + 1);
    }
  EXPECT_GT(fake.DrawCount(), kCount);  // some were drawn again
}

TEST(GlyphFont, HeightIsHeldToTheLimitAndZeroNeedsNoFont) {
  ksl_testing::FakeGlyphRasterizer fake;
  GlyphFont font(fake);
  ASSERT_TRUE(font.Select(Style(500)));
  EXPECT_EQ(font.Style().height, kMaxGlyphHeight);
  EXPECT_EQ(font.Render("W", 1).width, kMaxGlyphHeight / 2);

  fake.SetFailing(true);
  int loads = fake.LoadCount();
  // The rasterizer now fails every load, so success here, with an unchanged load count, shows that
  // height 0 never asks for a face.
  ASSERT_TRUE(font.Select(Style(0)));
  EXPECT_EQ(fake.LoadCount(), loads);
  const GlyphCell& cell = font.Render("W", 1);
  EXPECT_EQ(cell.width, 0);
  EXPECT_TRUE(cell.coverage.empty());
}

TEST(GlyphFont, WithoutAFontLayoutStillGetsBlankCells) {
  ksl_testing::FakeGlyphRasterizer fake;
  fake.SetFailing(true);
  GlyphFont font(fake);
  EXPECT_FALSE(font.Select(Style(16, "黑体")));
  EXPECT_FALSE(font.HasFont());
  EXPECT_THAT(font.ErrorText(), HasSubstr("no font"));
  const GlyphCell& cell = font.Render("国", 2);
  // The size follows from the style's height and the character's byte count alone, so text can be
  // laid out even though nothing is drawn.
  EXPECT_EQ(cell.width, 16);
  EXPECT_EQ(cell.height, 16);
  EXPECT_EQ(Sum(cell), 0);
  EXPECT_EQ(fake.DrawCount(), 0);
  // The failure is remembered, not retried on every selection.
  font.Select(Style(16, "黑体"));
  EXPECT_EQ(fake.LoadCount(), 1);
}

TEST(GlyphFont, ScopedRasterizerReplacesTheSystemOne) {
  ksl_testing::FakeGlyphRasterizer fake;
  {
    ScopedGlyphRasterizer scope(fake);
    EXPECT_EQ(&CurrentGlyphRasterizer(), &fake);
    // Built without an argument, the font takes the rasterizer that is current at this point, so
    // the scope has to exist first.
    GlyphFont font;
    ASSERT_TRUE(font.Select(Style(8)));
    font.Render("x", 1);
    EXPECT_EQ(fake.DrawCount(), 1);
  }
  EXPECT_EQ(&CurrentGlyphRasterizer(), &SystemGlyphRasterizer());
}

// --- The system back end ---------------------------------------------------

TEST(SystemGlyphs, InkStaysInsideTheCellForLatinAndChinese) {
  GlyphFont font(SystemGlyphRasterizer());
  const char* const texts[] = {"AgjQy|(_W@Mi", "国龍中，。体"};
  // The last name shows that Select() must succeed with some other face when the one asked for
  // does not exist.
  for (const char* face : {"", "宋体", "黑体", "No Such Face"}) {
    for (int height : {12, 16, 24, 33}) {
      SCOPED_TRACE(GbkToUtf8(face) + " at " + std::to_string(height));
      ASSERT_TRUE(font.Select(Style(height, face))) << font.ErrorText();
      for (const char* text : texts) {
        // Steps by whole characters, since a two-byte character must not be split.
        for (const char* p = text; *p; p += GbkCharSize(p)) {
          std::size_t size = GbkCharSize(p);
          SCOPED_TRACE(GbkToUtf8(std::string(p, size)));
          const GlyphCell& cell = font.Render(p, size);
          ASSERT_EQ(cell.width, GlyphCellWidth(height, size));
          EXPECT_GT(Sum(cell), 0);
          // The ink box is half open: inkRight and inkBottom may equal the cell's width and
          // height.
          EXPECT_LT(cell.inkLeft, cell.inkRight);
          EXPECT_GE(cell.inkLeft, 0);
          EXPECT_GE(cell.inkTop, 0);
          EXPECT_LE(cell.inkRight, cell.width);
          EXPECT_LE(cell.inkBottom, cell.height);
        }
      }
    }
  }
}

TEST(SystemGlyphs, BoldItalicAndUnderlineChangeTheGlyph) {
  GlyphFont font(SystemGlyphRasterizer());
  ASSERT_TRUE(font.Select(Style(24))) << font.ErrorText();
  // Copied rather than held by reference, because it is compared after further Select() and
  // Render() calls.
  GlyphCell regular = font.Render("I", 1);
  ASSERT_TRUE(font.Select(Style(24, "", 700)));
  EXPECT_GT(Sum(font.Render("I", 1)), Sum(regular) * 11 / 10);
  ASSERT_TRUE(font.Select(Style(24, "", 400, true)));
  const GlyphCell& italic = font.Render("I", 1);
  // Sheared: the top of the stroke lies right of its foot.
  auto centre = [](const GlyphCell& cell, int y) {
    // Mean column of a row, weighted by coverage: 100 at x = 4 and 100 at x = 6 give 1000 / 200 =
    // 5. A row without ink gives -1, which also avoids dividing by zero.
    long weighted = 0, total = 0;
    for (int x = 0; x < cell.width; ++x) weighted += x * cell.At(x, y), total += cell.At(x, y);
    return total ? static_cast<double>(weighted) / static_cast<double>(total) : -1.0;
  };
  // One row inside each end of the ink: for ink in rows 4 to 19, inkBottom is 20 and the rows
  // compared are 5 and 18.
  int top = italic.inkTop + 1, foot = italic.inkBottom - 2;
  EXPECT_GT(centre(italic, top), centre(italic, foot) + 1.5);
  ASSERT_TRUE(font.Select(Style(24, "", 400, false, true)));
  const GlyphCell& space = font.Render(" ", 1);
  // The underline's position is up to the font, so any row covered from edge to edge counts.
  int fullRows = 0;
  for (int y = 0; y < space.height; ++y) {
    bool full = true;
    for (int x = 0; x < space.width; ++x) full = full && space.At(x, y) == 255;
    fullRows += full;
  }
  EXPECT_GE(fullRows, 1);
}

}  // namespace
}  // namespace port
