#include "engine/core/text_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "testing/fake_glyph_rasterizer.h"
#include "text_test_support.h"
#include "tests/support/skip_missing.h"

namespace text_test {
namespace {

TEST(TextRenderer, InitAndReleaseTheGlyphSurface) {
  TextRenderer renderer;
  EXPECT_FALSE(renderer.IsInitialised());
  renderer.Init();
  EXPECT_TRUE(renderer.IsInitialised());
  renderer.Release();
  EXPECT_FALSE(renderer.IsInitialised());
  renderer.Release();  // twice is harmless
}

TEST(TextRenderer, InitZeroesTheRecordAndSetsTheStartColour) {
  TextRenderer renderer;
  renderer.SetFont(PlainFont(20));
  renderer.Init();
  TextRendererFont font;
  renderer.GetFont(font);
  EXPECT_EQ(font.penColor, TextRenderer::kInitialColor);
  font.penColor = 0;
  const TextRendererFont zero{};
  EXPECT_EQ(std::memcmp(&font, &zero, sizeof(font)), 0);
}

// A thread that asks for the renderer while another holds it gets it only
// after the holder lets go. The steps are ordered by a latch and recorded
// in turn; no step waits on time.
TEST(TextRenderer, LockAdmitsOneHolderAtATime) {
  TextRenderer renderer;
  std::mutex recordLock;
  std::vector<std::string> record;
  auto note = [&](const char* step) {
    std::lock_guard<std::mutex> guard(recordLock);
    record.push_back(step);
  };
  renderer.Lock();
  std::latch asking(1);
  std::thread other([&] {
    asking.count_down();
    renderer.Lock();
    note("second holds");
    renderer.Unlock();
  });
  asking.wait();
  note("first lets go");
  renderer.Unlock();
  other.join();
  EXPECT_EQ(record, (std::vector<std::string>{"first lets go", "second holds"}));
}

TEST(TextRenderer, FontStateIsAPlainRecord) {
  TextRendererFont font;
  std::strcpy(font.faceName, "宋体");
  font.fontHeight = 12;
  TextRendererFont copy = font;
  EXPECT_STREQ(copy.faceName, "宋体");
  EXPECT_EQ(copy.fontHeight, 12);
  EXPECT_EQ(offsetof(TextRendererFont, penColor), 32u);
  EXPECT_EQ(offsetof(TextRendererFont, penAlpha), 76u);
}

TEST(TextRendererFaceName, CutTo31BytesOnACharacterBoundary) {
  const std::string sixteenChinese = "一二三四五六七八九十一二三四五六";  // 32 bytes
  struct Case {
    std::string face;
    std::string stored;
  } cases[] = {
      {"宋体", "宋体"},
      {sixteenChinese, sixteenChinese.substr(0, 30)},        // 31 would split the 16th character
      {"a" + sixteenChinese, "a" + sixteenChinese.substr(0, 30)},  // 31 bytes exactly
      {std::string(40, 'x'), std::string(31, 'x')},
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    TextRendererFont font;
    SetFaceName(font, c.face);
    EXPECT_EQ(std::string(font.faceName), c.stored) << c.face;
    EXPECT_EQ(FaceNameOf(font), c.stored);
  }
  // A record whose field is full, with no terminating zero, reads safely.
  TextRendererFont full;
  std::memcpy(full.faceName, sixteenChinese.data(), 32);
  EXPECT_EQ(FaceNameOf(full), sixteenChinese.substr(0, 30));
}

TEST_F(FakeTextTest, SelectingTheSameFontTwiceLoadsOneFont) {
  int loads = fake_.LoadCount();
  renderer_.SelectFont(18, 700, "黑体", true, false);
  renderer_.SelectFont(18, 700, "黑体", true, false);
  EXPECT_EQ(fake_.LoadCount(), loads + 1);
  TextRendererFont font;
  renderer_.GetFont(font);
  EXPECT_EQ(font.fontHeight, 18);
  EXPECT_EQ(font.currentHeight, 18);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.italic, 1);
  EXPECT_STREQ(font.faceName, "黑体");
}

TEST_F(FakeTextTest, HeightIsHeldTo300AndTheFaceReachesTheRasterizerCut) {
  renderer_.SelectFont(500, 400, std::string(40, 'f'), false, true);
  EXPECT_EQ(renderer_.Font().fontHeight, 300);
  EXPECT_EQ(renderer_.Font().currentHeight, 300);
  Surface surface(1, 1);
  std::int32_t pen = 0;
  renderer_.DrawGlyph(surface.pixels.data(), 1, 1, pen, 0, "A", 1);
  EXPECT_EQ(pen, 150);
  EXPECT_EQ(fake_.LastStyle().face, std::string(31, 'f'));
  EXPECT_EQ(fake_.LastStyle().height, 300);
  EXPECT_TRUE(fake_.LastStyle().underline);
}

TEST_F(FakeTextTest, SetFontCopiesTheWholeRecordAndGetFontGivesItBack) {
  TextRendererFont in = PlainFont(22);
  in.currentHeight = 22;
  in.letterSpacing = 3;
  in.rowSpacing = 4;
  in.leftMargin = 5;
  in.rightMargin = 6;
  in.penAlpha = 128;
  std::strcpy(in.faceName, "幼圆");
  renderer_.SetFont(in);
  TextRendererFont out;
  renderer_.GetFont(out);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
  // The two-byte advance follows the height, whatever the record held.
  in.currentHeight = 0;
  renderer_.SetFont(in);
  EXPECT_EQ(renderer_.Font().currentHeight, 22);
}

TEST_F(FakeTextTest, FontScopePutsTheRenderersRecordBack) {
  TextRendererFont before;
  renderer_.GetFont(before);
  {
    TextRendererFont other = PlainFont(30);
    other.penColor = 0x00FF00;
    TextRendererFontScope scope(renderer_, other);
    EXPECT_EQ(renderer_.Font().fontHeight, 30);
    Surface surface(100, 40);
    Draw(surface, 0, 0, "<size=12><c=255>ab");
  }
  TextRendererFont after;
  renderer_.GetFont(after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
}

// One fully covered pixel of the given coverage, blended over a pixel.
struct BlendCase {
  const char* name;
  std::uint8_t coverage;
  std::int32_t alpha;
  std::uint32_t dest;
  std::uint32_t expected;
};

class GlyphBlend : public FakeTextTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GlyphBlend, CoverageAlphaAndDestination) {
  const BlendCase& c = GetParam();
  fake_.SetCoverage(U'A', c.coverage);
  TextRendererFont font = PlainFont(2);
  font.penColor = 0x00C08040;  // red 0x40, green 0x80, blue 0xC0
  font.penAlpha = c.alpha;
  renderer_.SetFont(font);
  Surface surface(1, 1, c.dest);
  std::int32_t pen = 0;
  renderer_.DrawGlyph(surface.pixels.data(), 1, 1, pen, 0, "A", 1);
  EXPECT_EQ(surface.At(0, 0), c.expected) << std::hex << surface.At(0, 0);
  EXPECT_EQ(pen, 1);
}

INSTANTIATE_TEST_SUITE_P(
    TextRenderer, GlyphBlend,
    ::testing::Values(
        // Transparent destination: the text colour, alpha the coverage.
        BlendCase{"transparent", 200, 255, 0x00123456, 0xC84080C0},
        // Opaque destination: (text * c + dest * (255 - c)) / 256, alpha kept.
        BlendCase{"opaque", 255, 255, 0xFF000000, 0xFF3F7FBF},
        BlendCase{"opaqueHalf", 128, 255, 0xFFFFFFFF, 0xFF9EBEDE},
        // The alpha of the record scales the coverage: 255 * 128 >> 8 = 127.
        BlendCase{"halfAlpha", 255, 128, 0x00000000, 0x7F4080C0},
        // A faint destination takes the larger alpha.
        BlendCase{"faintDest", 100, 255, 0x10FFFFFF, 0x64B3CCE5},
        // No coverage leaves the pixel alone.
        BlendCase{"noCoverage", 0, 255, 0x00ABCDEF, 0x00ABCDEF}),
    [](const auto& info) { return info.param.name; });

TEST_F(FakeTextTest, AnUnderlinedSpaceIsDrawnAPlainSpaceOnlyMoves) {
  Surface surface(20, 8);
  std::int32_t pen = 0;
  renderer_.SelectFont(8, 400, "", false, false);
  renderer_.DrawGlyph(surface.pixels.data(), 20, 8, pen, 0, " ", 1);
  EXPECT_EQ(pen, 4);
  EXPECT_EQ(surface.InkBox(), port::Rect{});
  renderer_.SelectFont(8, 400, "", false, true);
  renderer_.DrawGlyph(surface.pixels.data(), 20, 8, pen, 0, " ", 1);
  EXPECT_EQ(pen, 8);
  EXPECT_EQ(surface.InkBox(), (port::Rect{4, 7, 8, 8}));  // the fake's underline is the bottom row
}

TEST_F(FakeTextTest, GlyphsAreClippedToTheSurface) {
  Surface surface(10, 10);
  struct {
    std::int32_t x, y;
    port::Rect ink;
  } cases[] = {
      {-8, -8, {0, 0, 8, 8}},    // a 16 x 16 cell half above and left of the surface
      {4, 6, {4, 6, 10, 10}},    // sticking out right and below
      {-20, 0, {}},              // wholly outside
      {0, 10, {}},
  };
  for (const auto& c : cases) {
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    std::int32_t pen = c.x;
    renderer_.DrawGlyph(surface.pixels.data(), 10, 10, pen, c.y, "国", 2);
    EXPECT_EQ(surface.InkBox(), c.ink) << c.x << "," << c.y;
    EXPECT_EQ(pen, c.x + 16);
  }
}

TEST_F(FakeTextTest, AnUndecodablePairAndALoneLeadByteDrawNothingButTakeTheirCells) {
  Surface surface(64, 16);
  std::int32_t pen = 0;
  renderer_.DrawGlyph(surface.pixels.data(), 64, 16, pen, 0, "\xFF\xFF", 2);
  EXPECT_EQ(pen, 16);
  renderer_.DrawGlyph(surface.pixels.data(), 64, 16, pen, 0, "\xB0", 1);
  EXPECT_EQ(pen, 24);
  EXPECT_EQ(surface.InkBox(), port::Rect{});
}

// Without any font the failure is logged once, nothing is drawn, and text
// is still laid out and measured in its cells.
class NoFontTest : public engine_test::EngineTest {
 protected:
  NoFontTest() {
    fake_.SetFailing(true);
    renderer_.Init();
  }

  void Draw(Surface& surface, std::int32_t x, std::int32_t y, const char* text) {
    renderer_.DrawMarkupText(surface.pixels.data(), surface.width, surface.height, x, y, text);
  }

  ksl_testing::FakeGlyphRasterizer fake_;
  port::ScopedGlyphRasterizer scope_{fake_};
  TextRenderer renderer_;
};

TEST_F(NoFontTest, TheFailureIsLoggedOnceTextDrawsNothingAndLayoutWorks) {
  Surface surface(100, 40);
  renderer_.SetFont(PlainFont(20));
  Draw(surface, 0, 0, "系统a");
  Draw(surface, 0, 0, "系统a");
  EXPECT_EQ(surface.InkBox(), port::Rect{});
  std::string log = DailyLog();
  EXPECT_EQ(log,
            "2015/01/20     09:05:03      字体创建错误，m_hBitmap==NULL||m_data==NULL\r\n"
            "2015/01/20     09:05:03      no font can be loaded for face \"\" (test)\r\n");
  std::int32_t width = 0, height = 0;
  renderer_.MeasureText(0, 0, "系统a", width, height);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 20);
  // Another face fails for another reason: one more entry.
  renderer_.SelectFont(20, 400, "幼圆", false, false);
  EXPECT_NE(DailyLog().find("幼圆"), std::string::npos);
}

// The system rasterizer with the installed font: every pixel of ink falls
// inside the cells the layout gives the characters.
TEST(TextRendererRealFont, InkStaysInsideTheCells) {
  TextRenderer renderer;
  renderer.Init();
  for (const char* face : {"", "宋体", "黑体"}) {
    for (bool styled : {false, true}) {
      std::string error;
      port::GlyphStyle style{face, 24, styled ? 700 : 400, styled, false};
      if (!port::SystemGlyphRasterizer().LoadFace(style, error)) KSL_SKIP_MISSING(error);
      TextRendererFont font = PlainFont(24);
      SetFaceName(font, face);
      font.weight = style.weight;
      font.italic = styled ? 1 : 0;
      renderer.SetFont(font);
      // Cells: 国 [4, 28), W [28, 40), 龍 [40, 64), g [64, 76); rows [2, 26).
      Surface surface(100, 40);
      renderer.DrawMarkupText(surface.pixels.data(), 100, 40, 4, 2, "国W龍g");
      port::Rect ink = surface.InkBox();
      EXPECT_GE(ink.left, 4);
      EXPECT_GE(ink.top, 2);
      EXPECT_LE(ink.right, 76);
      EXPECT_LE(ink.bottom, 26);
      // Each cell holds ink of its own: the glyphs were really drawn.
      for (auto [left, right] : {std::pair{4, 28}, {28, 40}, {40, 64}, {64, 76}}) {
        bool any = false;
        for (int y = 2; y < 26 && !any; ++y)
          for (int x = left; x < right && !any; ++x) any = surface.Alpha(x, y) != 0;
        EXPECT_TRUE(any) << face << " cell " << left;
      }
    }
  }
}

}  // namespace
}  // namespace text_test
