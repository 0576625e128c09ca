/*
 * Exercises the markup tags of the text renderer at two levels: ParseTag gets the bare text of one
 * tag, while MeasureText and Draw run whole strings in which brackets, pen position and the values
 * to return to matter. Both work on the font record held by renderer_, which tests set beforehand
 * and read back through Font(). Tags alter that record, so the table tests set it again before
 * each case. Expected widths and ink runs count the fake's cells: half the font height for a
 * one-byte character, the full height for a two-byte one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text_test_support.h"

namespace text_test {
namespace {

class MarkupTest : public FakeTextTest {
 protected:
  // The tag is passed without its angle brackets; finding those is the job of the layout calls.
  bool Parse(const std::string& tag) { return renderer_.ParseTag(tag.data(), tag.size()); }

  // Measuring applies the tags as drawing does, so a size tag changes the width returned and a
  // refused tag adds its own characters to it.
  std::int32_t Width(const std::string& text) {
    std::int32_t width = 0, height = 0;
    renderer_.MeasureText(0, 0, text.c_str(), width, height);
    return width;
  }
};

struct TagCase {
  std::string tag;
  bool accepted;
  // Checked for refused tags as well, to show that they left the record as it was.
  std::function<bool(const TextRendererFont&)> holds;  // of the record afterwards
};

TEST_F(MarkupTest, TagsAreReadAsTheyAreWritten) {
  auto height = [](std::int32_t h) { return [h](const TextRendererFont& f) { return f.fontHeight == h; }; };
  auto color = [](std::uint32_t c) { return [c](const TextRendererFont& f) { return f.penColor == c; }; };
  auto face = [](std::string name) { return [name](const TextRendererFont& f) { return FaceNameOf(f) == name; }; };
  TextRendererFont base = PlainFont(16);
  base.penColor = 0x123456;
  // Compares height, colour and weight; a case about spacing, margins or face needs a check of its
  // own.
  auto unchanged = [base](const TextRendererFont& f) {
    return f.fontHeight == base.fontHeight && f.penColor == base.penColor && f.weight == base.weight;
  };
  // Items are split at ";" and read from left to right. An unknown first item refuses the tag; a
  // later one ends the reading but keeps what was already applied, so "size=20;bogus;c=255" sets
  // the height and not the colour. Colours hold red in the low byte, and each rgb part is cut to 8
  // bits: 256 becomes 0, 257 becomes 1, -1 becomes 255.
  const TagCase cases[] = {
      {"size=20", true, height(20)},
      {"SIZE=20", true, height(20)},
      {"size=  20", true, height(20)},
      {"size==20", true, height(20)},
      {"size =20", false, unchanged},  // the key runs up to "=", blanks included
      {"color=65280", true, color(0xFF00)},
      {"c=255", true, color(0xFF)},
      {"rgb=255,0,0", true, color(0x0000FF)},
      {"RGB=115,226,149", true, color(115 | 226 << 8 | 149 << 16)},
      {"rgb=256,257,-1", true, color(0 | 1 << 8 | 255 << 16)},
      {"rgb=255,0", false, unchanged},
      {"rgb=1,2,3,4", false, unchanged},
      {"bold", true, [](const TextRendererFont& f) { return f.weight == 700; }},
      {"bold=", true, [](const TextRendererFont& f) { return f.weight == 700; }},
      {"bold=600", true, [](const TextRendererFont& f) { return f.weight == 600; }},
      {"fontname=SimSun", true, face("simsun")},
      {"fontname=\"宋体\"", true, face("宋体")},
      {"FontName=\"Arial Black\"", true, face("arial black")},
      {"fontname=X\x81\x41", true, face("x\x81\x41")},  // a trail byte in A..Z stays
      {"underline", true, [](const TextRendererFont& f) { return f.underline == 1 && f.italic == 0; }},
      {"italic", true, [](const TextRendererFont& f) { return f.italic == 1 && f.underline == 0; }},
      {"size=18;underline;italic", true,
       [](const TextRendererFont& f) { return f.fontHeight == 18 && f.underline == 1 && f.italic == 1; }},
      {"rowspace=5;pitch=3", true, [](const TextRendererFont& f) { return f.rowSpacing == 5 && f.letterSpacing == 3; }},
      {"leftmargin=9;rightmargin=7", true,
       [](const TextRendererFont& f) { return f.leftMargin == 9 && f.rightMargin == 7; }},
      {"size=20;bogus;c=255", true,
       [](const TextRendererFont& f) { return f.fontHeight == 20 && f.penColor == 0x123456; }},
      {"bogus;size=20", false, unchanged},
      {"script:anything=1", true, unchanged},
      {"  script", true, unchanged},
      {"//", true, unchanged},
      {"//: size=20", true, unchanged},
      {"// size=20", false, unchanged},
      {"scripts:x", false, unchanged},
      {"unknown", false, unchanged},
      {";;", false, unchanged},
      {"=5", false, unchanged},
      {"  ", false, unchanged},
  };
  for (const TagCase& c : cases) {
    renderer_.SetFont(base);
    EXPECT_EQ(Parse(c.tag), c.accepted) << c.tag;
    EXPECT_TRUE(c.holds(renderer_.Font())) << c.tag;
  }
  // An empty tag is refused, and so is a null pointer even when the length claims four bytes.
  EXPECT_FALSE(renderer_.ParseTag("", 0));
  EXPECT_FALSE(renderer_.ParseTag(nullptr, 4));
}

// A server may send a font key without a value: the face is cleared (the
// default face is drawn), the rest of the tag still applies.
TEST_F(MarkupTest, AFontNameWithoutValueClearsTheFace) {
  for (const char* tag : {"fontname", "fontname=", "fontname;size=20", "FONTNAME"}) {
    // Weight 700 and italic are set first, to show that changing the face keeps the one and drops
    // the other.
    renderer_.SelectFont(16, 700, "黑体", true, false);
    ASSERT_TRUE(Parse(tag)) << tag;
    EXPECT_EQ(FaceNameOf(renderer_.Font()), "") << tag;
    EXPECT_EQ(renderer_.Font().weight, 700) << tag;
    EXPECT_EQ(renderer_.Font().italic, 0) << tag;
  }
}

TEST_F(MarkupTest, StyleTagsKeepOrDropTheOtherStyles) {
  renderer_.SelectFont(16, 700, "黑体", true, true);
  ASSERT_TRUE(Parse("size=20"));  // weight and face kept, italic and underline off
  EXPECT_EQ(renderer_.Font().weight, 700);
  EXPECT_EQ(FaceNameOf(renderer_.Font()), "黑体");
  EXPECT_EQ(renderer_.Font().italic, 0);
  EXPECT_EQ(renderer_.Font().underline, 0);
  // The size tag above cleared both styles. Here italic goes on, underline joins it, and "/italic"
  // removes only the first, leaving underline 1. The height of 20 carries over from the earlier
  // call.
  ASSERT_TRUE(Parse("italic;underline;/italic"));  // each keeps the other
  EXPECT_EQ(renderer_.Font().italic, 0);
  EXPECT_EQ(renderer_.Font().underline, 1);
  EXPECT_EQ(renderer_.Font().fontHeight, 20);
}

TEST_F(MarkupTest, ClosingTagsGoBackToTheValuesTheCallStartedWith) {
  TextRendererFont start = PlainFont(16);
  start.weight = 400;
  // Not zero, so going back to the start value (9 to 2) can be told from a reset to 0.
  start.rowSpacing = 2;
  SetFaceName(start, "宋体");
  renderer_.SetFont(start);
  std::int32_t width = 0, height = 0;
  // Closing tags need a layout call around them, because the values they restore are those of the
  // record when that call began. Opening and closing tags therefore stand in one string.
  renderer_.MeasureText(0, 0,
                        "<size=20;bold;fontname=黑体;rowspace=9;pitch=4;rightmargin=3;leftmargin=6>x"
                        "</size;/bold;/fontname;/rowspace;/pitch;/rightmargin;/leftmargin>",
                        width, height);
  TextRendererFont end = renderer_.Font();
  EXPECT_EQ(end.fontHeight, 16);
  EXPECT_EQ(end.weight, 400);
  EXPECT_EQ(FaceNameOf(end), "宋体");
  EXPECT_EQ(end.rowSpacing, 2);
  EXPECT_EQ(end.letterSpacing, 0);
  EXPECT_EQ(end.rightMargin, 0);
  EXPECT_EQ(end.leftMargin, 0);
}

TEST_F(MarkupTest, CloseColourGoesBackToTheColourBeforeTheLastColourTag) {
  Surface surface(40, 16);
  // Unlike the other closing tags, this one steps back a single colour tag: green, then blue, then
  // green again, not the red the call started with. Cells are 8 wide, so x = 2, 10 and 18 fall
  // inside a, b and c.
  Draw(surface, 0, 0, "<c=65280>a<rgb=0,0,255>b</color>c");
  EXPECT_EQ(surface.At(2, 2) & 0xFFFFFF, 0x00FF00u);  // a: green
  EXPECT_EQ(surface.At(10, 2) & 0xFFFFFF, 0x0000FFu);  // b: blue (pixels read 0xAARRGGBB)
  EXPECT_EQ(surface.At(18, 2) & 0xFFFFFF, 0x00FF00u);  // c: green again
  // With no colour tag before it, "/color" is the call's start colour.
  Surface plain(16, 16);
  // Sets the pen to red again, so that the colour tags of the first Draw cannot supply this call's
  // start colour.
  renderer_.SetFont(PlainFont(16));
  Draw(plain, 0, 0, "</color>a");
  EXPECT_EQ(plain.At(2, 2) & 0xFFFFFF, 0xFF0000u);  // red, as the record started
}

TEST_F(MarkupTest, RefusedTagsAreDrawnAsText) {
  // Height 16: one-byte cells are 8 wide, two-byte 16.
  struct {
    std::string text;
    std::int32_t width;
  } cases[] = {
      {"ab", 16},
      {"<foo>ab", 7 * 8},            // "<foo>" drawn, "<" and ">" included
      {"<size=20;foo>ab", 20},       // the size applies; the tag is not drawn
      {"<>ab", 4 * 8},               // an empty tag is text
      {"<rgb=1,2>a", 10 * 8},        // two numbers: refused
      {"a<size=20", 9 * 8},          // no ">": text
      {"<//:" + std::string(252, 'x') + ">a", 8},             // a tag text of 255 bytes
      {"<//:" + std::string(253, 'x') + ">a", (1 + 256 + 2) * 8},  // 256: no tag
      {"<//:系统>国", 16},
  };
  for (const auto& c : cases) {
    // The expected widths assume height 16 at the start, which the size case changes while it
    // runs.
    renderer_.SetFont(PlainFont(16));
    EXPECT_EQ(Width(c.text), c.width) << c.text;
  }
}

TEST_F(MarkupTest, LeftMarginTagIndentsTheLineItStarts) {
  Surface surface(100, 40);
  // The tag comes before any character of its line, so the pen moves to 20 at once; the line break
  // then starts "cd" at the same margin.
  Draw(surface, 0, 0, "<leftmargin=20>ab\ncd");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{20, 36}}));
  EXPECT_EQ(surface.InkRuns(20), (Runs{{20, 36}}));
}

TEST_F(MarkupTest, BreakStartsANewLine) {
  Surface surface(100, 40);
  // Row 4 lies in the first line (0 to 15) and row 20 in the second (16 to 31). Both start at x =
  // 0, so the tag returns the pen to the margin and takes no cell itself.
  Draw(surface, 0, 0, "ab<break>cd");
  EXPECT_EQ(surface.InkRuns(4), (Runs{{0, 16}}));
  EXPECT_EQ(surface.InkRuns(20), (Runs{{0, 16}}));
}

}  // namespace
}  // namespace text_test
