// The info panel: the base-score panel of score and silver rooms in the
// normal and the large layout (labels, digits, rows, place, fade), and the
// match info box by match system.
#include <gtest/gtest.h>

#include <string>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/cardtable/table_view_fixture.h"

namespace cardtable_test {
namespace {

// Colours with equal red and blue read the same as images (0xAARRGGBB) and
// as canvas pixels (0x00BBGGRR).
constexpr std::uint32_t kScoreLabel = 0x10A010, kSilverLabel = 0x20B020, kBidLabel = 0x30C030,
                        kTrumpLabel = 0x40D040, kDigit = 0x50E050, kSuffix = 0x609060;
constexpr std::uint32_t kLargeScoreLabel = 0x11A111, kLargeSilverLabel = 0x21B121, kLargeBidLabel = 0x31C131,
                        kLargeTrumpLabel = 0x41D141, kLargeDigit = 0x51E151, kLargeSuffix = 0x619161;
constexpr std::uint32_t kMatchBox = 0x203020;

class InfoPanelTest : public TableViewTest {
 protected:
  InfoPanelTest() {
    const auto add = [&](const char* name, std::int32_t w, std::int32_t h, std::uint32_t colour, std::int32_t frames = 1) {
      AddImage(name, w, h, frames, 100, 0xFF000000 | colour);
    };
    add("基础分", 50, 16, kScoreLabel);
    add("基础银", 50, 16, kSilverLabel);
    add("叫分", 40, 16, kBidLabel);
    add("定主", 40, 16, kTrumpLabel);
    add("digit_base", 8, 12, kDigit, 10);
    add("base_分", 12, 12, kSuffix);
    add("base_两", 12, 12, kSuffix);
    add("放大版_基础分", 60, 20, kLargeScoreLabel);
    add("放大版_基础银", 60, 20, kLargeSilverLabel);
    add("放大版_叫分", 50, 20, kLargeBidLabel);
    add("放大版_定主", 50, 20, kLargeTrumpLabel);
    add("放大版_digit_base", 10, 16, kLargeDigit, 10);
    add("放大版_base_分", 16, 16, kLargeSuffix);
    add("放大版_base_两", 16, 16, kLargeSuffix);
    add(bidding_names::kMatchBox, 220, 110, kMatchBox);
    host_.data.baseScore = 50;
    host_.data.baseSilver = 2000;
  }
  CanvasObject* Panel() const { return view_->m_pInfoPanel; }
  std::uint32_t At(std::int32_t x, std::int32_t y) const { return Panel()->GetPixel(x, y); }
  // Pixels of the colour inside [x0, x1) x [y0, y1).
  int Count(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    int n = 0;
    for (std::int32_t y = y0; y < y1; ++y)
      for (std::int32_t x = x0; x < x1; ++x) n += At(x, y) == colour;
    return n;
  }
  // Pixels that are not the match box's own.
  int Written(std::int32_t y0, std::int32_t y1) const { return Panel()->GetSurfaceWidth() * (y1 - y0) - Count(kMatchBox, 0, y0, Panel()->GetSurfaceWidth(), y1); }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(InfoPanelTest, TheBasePanelDrawsItsRowsForScoreAndSilverRoomsInBothLayouts) {
  struct Case {
    const char* name;
    bool silver, large;
    std::uint32_t label, digit, suffix, bid, trump;
    std::int32_t step, textX, offset;
  };
  const Case cases[] = {
      {"score, normal", false, false, kScoreLabel, kDigit, kSuffix, kBidLabel, kTrumpLabel, 20, 75, 0},
      {"silver, normal", true, false, kSilverLabel, kDigit, kSuffix, kBidLabel, kTrumpLabel, 20, 75, 0},
      {"score, large", false, true, kLargeScoreLabel, kLargeDigit, kLargeSuffix, kLargeBidLabel, kLargeTrumpLabel, 25,
       88, 10},
      {"silver, large", true, true, kLargeSilverLabel, kLargeDigit, kLargeSuffix, kLargeBidLabel, kLargeTrumpLabel, 25,
       88, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.silver = c.silver;
    NewView(WidgetArea{100, 40, c.large ? 1600 : 900, 700});
    ASSERT_EQ(host_.IsLargeLayout(), c.large ? 1 : 0);
    view_->ShowBaseInfo();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->GetSurfaceWidth(), 250);
    EXPECT_EQ(Panel()->GetSurfaceHeight(), 150);
    // Row labels at x0 = 10, rows c.step apart.
    EXPECT_EQ(At(11, 11), c.label);
    EXPECT_EQ(At(11, 11 + c.step), c.bid);
    EXPECT_EQ(At(11, 11 + 2 * c.step), c.trump);
    // The value's digits and its suffix right of the label; the bid row has its own.
    EXPECT_GT(Count(c.digit, c.textX, 12, c.textX + 60, 12 + c.step - 2), 0);
    EXPECT_GT(Count(c.suffix, c.textX, 12, c.textX + 80, 12 + c.step - 2), 0);
    EXPECT_GT(Count(c.digit, c.textX, 12 + c.step, c.textX + 60, 12 + 2 * c.step - 2), 0);
    EXPECT_EQ(Count(c.digit, 0, 0, c.textX, 150), 0);
    // Top-left at the area's corner (10 further in in the large layout), fading in.
    EXPECT_EQ(Panel()->GetLeft(), 100 + c.offset);
    EXPECT_EQ(Panel()->GetTop(), 40 + c.offset);
    EXPECT_TRUE(Panel()->IsShown());
    EXPECT_EQ(Panel()->GetAlpha(), 0.0);
    for (int i = 0; i < 30; ++i) Tick(11);
    EXPECT_NEAR(Panel()->GetAlpha(), 1.0, 1e-9);
  }
}

TEST_F(InfoPanelTest, TheValueReadsTheRoomsBaseAndAReplayShowsThePanelAtOnce) {
  host_.replay = true;
  NewView(WidgetArea{0, 0, 800, 600});
  view_->ShowBaseInfo();
  EXPECT_EQ(Panel()->GetAlpha(), 1.0);
  // 50分 is two digits wide, 2000两 four: the silver text reaches further right.
  const int scoreDigits = Count(kDigit, 0, 12, 250, 30);
  host_.silver = true;
  view_->ShowBaseInfo();
  EXPECT_GT(Count(kDigit, 0, 12, 250, 30), scoreDigits);
  EXPECT_EQ(Count(kScoreLabel, 0, 0, 250, 150), 0);  // the panel is drawn afresh
}

TEST_F(InfoPanelTest, TheMatchBoxShowsItsLinesBySystem) {
  struct Case {
    const char* name;
    const char* system;
    bool record;
    bool title;          // the title band is written
    std::int32_t lines;  // top of the first line; 0: no lines
  };
  const Case cases[] = {
      {"knockout by games: title and lines from 40", "定局淘汰", true, true, 40},
      {"another system: no title, lines from 30", "积分赛", true, false, 30},
      {"no match record: the background only", "定局淘汰", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.matchSystem = c.system;
    host_.matchText = "前八名晋级";
    host_.matchRecord = c.record;
    host_.data.bout = 3;
    NewView(WidgetArea{30, 20, 900, 700});
    view_->ShowMatchInfo();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->GetSurfaceWidth(), 220);
    EXPECT_EQ((Written(12, 30) > 0), c.title);
    if (c.lines) {
      for (std::int32_t row = 0; row < 3; ++row) EXPECT_GT(Written(c.lines + 20 * row, c.lines + 20 * row + 12), 0) << row;
      EXPECT_EQ(Written(c.lines + 60, 110), 0);
      EXPECT_EQ(Panel()->GetLeft(), 30);
      EXPECT_EQ(Panel()->GetTop(), 20);
      EXPECT_TRUE(Panel()->IsShown());
    } else {
      EXPECT_EQ(Written(0, 110), 0);
      EXPECT_FALSE(Panel()->IsShown());
    }
  }
}

}  // namespace
}  // namespace cardtable_test
