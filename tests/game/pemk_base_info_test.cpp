/*
 * Drives a deal view's ShowBaseInfo with made-up round states and checks the corner panel that it
 * draws. Each test makes a view with NewDealView, fills the table through Round, calls
 * ShowBaseInfo, and then reads the result in two ways: pixels of the panel's surface, and the
 * view's log of drawn frames as "name:frame". The order matters, because Round writes to the
 * current table and empties the log. Changes to single table fields come after Round, which would
 * overwrite them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/canvas_object.h"
#include "tests/game/deal_view_fixture.h"

namespace game_test {
namespace {

// The colours differ from one another, so a colour found on the panel tells which picture put it
// there.
constexpr std::uint32_t kTitle = 0xFF0000AA, kCorner = 0xFF00AA00, kDigit = 0xFFAA0000, kUnit = 0xFF123456;
constexpr std::uint32_t kShownTitle = 0xFF654321;

// The canvas's reading (0x00BBGGRR) of an image pixel (0xAARRGGBB).
std::uint32_t Read(std::uint32_t argb) { return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF); }

class BaseInfoTest : public DealViewTest {
 protected:
  BaseInfoTest() {
    AddImage("基础分", 60, 16, 1, 100, kTitle);
    AddImage("digit_base", 12, 16, 10, 100, kDigit);
    // Both unit pictures share one colour, so a pixel check proves that a unit was drawn but not
    // which one.
    AddImage("base_分", 16, 16, 1, 100, kUnit);
    AddImage("base_两", 16, 16, 1, 100, kUnit);
    AddImage("左上角_小版_庄", 30, 18);
    AddImage("左上角_小版_闲", 30, 18);
    // Fourteen frames, 0 to 13; a level is used directly as the frame number.
    AddImage("左上角_庄_数字_黄", 25, 18, 14);
    AddImage("左上角_庄_数字_绿", 25, 18, 14);
    AddImage("左上角_放大版_亮牌", 60, 20, 1, 100, kShownTitle);
    AddImage("牌角", 29, 20, 54, 100, kCorner);
  }
  // A running round: banker 0, levels 4, 5, 6, 7 by chair; the show of the given cards.
  void Round(std::uint32_t status, std::int32_t base, std::vector<CardId> caller, std::vector<CardId> counter) {
    TableData& t = Table();
    t.play.dwStatus = status;
    t.play.nBaseScore = base;
    t.play.nFirstChair = 0;
    for (std::int32_t c = 0; c < 4; ++c) t.play.nLevelMark[c] = 4 + c;
    // Cleared before the lists are copied in, so entries past the given cards hold no card. The
    // test with an oversized count depends on this. The lists must fit the record's arrays, as the
    // copies below don't check.
    ClearThrowRecord(&t.play.lastThrow);
    t.play.lastThrow.nShortCount = static_cast<std::int32_t>(caller.size());
    t.play.lastThrow.nLongCount = static_cast<std::int32_t>(counter.size());
    std::copy(caller.begin(), caller.end(), t.play.lastThrow.nShort);
    std::copy(counter.begin(), counter.end(), t.play.lastThrow.nLong);
    view->images.clear();
  }
  // Null until a running round has been drawn; the pixel helpers need a panel.
  CanvasObject* Panel() const { return view->m_pInfoPanel; }
  // Whether the colour shows anywhere in the row y from x0 to x1.
  bool InRow(std::uint32_t argb, std::int32_t y, std::int32_t x0, std::int32_t x1) const {
    for (std::int32_t x = x0; x < x1; ++x)
      if (Panel()->GetPixel(x, y) == Read(argb)) return true;
    return false;
  }
  // Keeps the card corners in drawing order and drops the level frames that share the log.
  std::vector<std::string> Corners() const {
    std::vector<std::string> out;
    for (const std::string& s : view->images)
      if (s.rfind("牌角", 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(BaseInfoTest, NothingWhileNoGameRuns) {
  NewDealView(2);
  Round(TS_WAITING_START, 3, {}, {});
  view->ShowBaseInfo();
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(BaseInfoTest, CallingPhaseDrawsSidesWithoutShownCardsAndNoBaseOfZero) {
  NewDealView(2);
  Round(PEMK_STATUS_CALLING, 0, {53}, {10, 11});
  view->ShowBaseInfo();
  ASSERT_NE(Panel(), nullptr);
  // GetX and GetY give the centre: half of 265 by 180 is 132.5 and 90, added to the area's corner
  // at (10, 20).
  EXPECT_EQ(Panel()->GetSurfaceWidth(), 265);
  EXPECT_EQ(Panel()->GetSurfaceHeight(), 180);
  EXPECT_TRUE(Panel()->IsShown());
  EXPECT_DOUBLE_EQ(Panel()->GetX(), 10 + 132.5);  // top-left on the area's corner
  EXPECT_DOUBLE_EQ(Panel()->GetY(), 20 + 90);
  EXPECT_FALSE(InRow(kTitle, 12, 0, 265));
  EXPECT_FALSE(InRow(kDigit, 15, 0, 265));
  // The banker's level in yellow, the chair before him (3) in green.
  EXPECT_EQ(view->images, (std::vector<std::string>{"左上角_庄_数字_黄:4", "左上角_庄_数字_绿:7"}));
  EXPECT_FALSE(InRow(kShownTitle, 60, 0, 265));
}

// Two packs of 54 share one set of frames: card 107 draws frame 107 - 54 = 53. Corners are 29 wide
// and step by 31 from x 82, so the sixth starts at 82 + 5 x 31 = 237 and a seventh goes to the
// second row, back at 82.
TEST_F(BaseInfoTest, ShownCardsInOneOrTwoRows) {
  const struct {
    const char* name;
    std::uint32_t status;
    std::vector<CardId> caller, counter;
    std::vector<std::string> corners;
    std::vector<std::int32_t> firstRow, secondRow;
  } cases[] = {
      {"two and six: four on the first row, two below", PEMK_STATUS_THROWING, {53, 107}, {26, 80, 27, 81, 28, 82},
       {"牌角:53", "牌角:53", "牌角:26", "牌角:26", "牌角:27", "牌角:27", "牌角:28", "牌角:28"},
       {82, 113, 144, 175, 206, 237}, {82, 113}},
      {"two and four: one row", PEMK_STATUS_PICKING, {52, 106}, {1, 55, 2, 56},
       {"牌角:52", "牌角:52", "牌角:1", "牌角:1", "牌角:2", "牌角:2"}, {82, 113, 144, 175, 206, 237}, {}},
      {"an unknown card leaves no gap", PEMK_STATUS_THROWING, {53}, {30, -1, 31}, {"牌角:53", "牌角:30", "牌角:31"},
       {82, 113, 144}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewDealView(2);
    Round(c.status, 2, c.caller, c.counter);
    view->ShowBaseInfo();
    EXPECT_EQ(Corners(), c.corners);
    EXPECT_TRUE(InRow(kShownTitle, 60, 10, 70));
    for (std::int32_t x : c.firstRow) EXPECT_EQ(Panel()->GetPixel(x + 1, 53), Read(kCorner)) << x;
    for (std::int32_t x : c.secondRow) EXPECT_EQ(Panel()->GetPixel(x + 1, 75), Read(kCorner)) << x;
    // Where the next corner would start. With three drawn this is 82 + 93 = 175, so the unknown
    // card in the last case took up no place.
    const std::int32_t rowEnd = 82 + 31 * static_cast<std::int32_t>(c.firstRow.size());
    EXPECT_NE(Panel()->GetPixel(rowEnd + 1, 53), Read(kCorner));
    if (c.secondRow.empty()) {
      EXPECT_NE(Panel()->GetPixel(83, 75), Read(kCorner));
    }
    // The base score with its unit.
    EXPECT_TRUE(InRow(kTitle, 12, 10, 70));
    EXPECT_TRUE(InRow(kDigit, 18, 75, 100));
    EXPECT_TRUE(InRow(kUnit, 18, 75, 140));
  }
}

// Levels run from 1 to 13. Zero draws nothing although a frame 0 exists, and one side's bad number
// leaves the other side's level standing.
TEST_F(BaseInfoTest, EachSideShowsItsLevelsFrameAndNothingForANumberThatIsNoLevel) {
  const struct {
    std::int32_t banker, other;  // levels of chair 0 (the banker) and chair 3
    std::vector<std::string> images;
  } cases[] = {
      {13, 1, {"左上角_庄_数字_黄:13", "左上角_庄_数字_绿:1"}},  // aces and twos
      {0, 14, {}},
      {-1, 12, {"左上角_庄_数字_绿:12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.banker);
    NewDealView(2);
    Round(PEMK_STATUS_CALLING, 2, {}, {});
    Table().play.nLevelMark[0] = c.banker;
    Table().play.nLevelMark[3] = c.other;
    view->ShowBaseInfo();
    EXPECT_EQ(view->images, c.images);
    EXPECT_EQ(view->GetShownLevels().banker, IsLevel(c.banker) ? c.banker : -1);
    EXPECT_EQ(view->GetShownLevels().other, IsLevel(c.other) ? c.other : -1);
  }
}

TEST_F(BaseInfoTest, HostileCountsAreBoundedAndRedrawsStartClean) {
  NewDealView(2);
  Round(PEMK_STATUS_THROWING, 2, {53}, {30});
  Table().play.lastThrow.nShortCount = 1 << 30;
  // A negative count draws no cards, so card 30 stays out although the record holds it.
  Table().play.lastThrow.nLongCount = -3;
  Table().play.nFirstChair = 9;  // no chair: the marks without levels
  view->ShowBaseInfo();
  EXPECT_EQ(Corners(), (std::vector<std::string>{"牌角:53"}));  // the second caller entry is none
  EXPECT_EQ(view->images.size(), 1u);
  // A redraw after the round's base went to 0 leaves no old picture behind.
  Round(PEMK_STATUS_CALLING, 0, {}, {});
  // Drawn on the same view, which until now showed base 2 and card 53.
  view->ShowBaseInfo();
  EXPECT_FALSE(InRow(kTitle, 12, 0, 265));
  EXPECT_FALSE(InRow(kCorner, 53, 0, 265));
}

}  // namespace
}  // namespace game_test
