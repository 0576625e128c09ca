// The score bar: which slot each captured card takes, what is drawn and
// counted at each step of a card's flight, the slot grid by bar size, and
// the totals.
#include "game/game_score_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "rules/card_functions.h"
#include "rules/pemk_cards.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace {

// Cards of the first deck: suit * 13 + rank place; fives, tens and kings
// are places 3, 8 and 11. The second deck is the same plus 54.
constexpr CardId Card(std::int32_t suit, std::int32_t place, std::int32_t deck = 0) {
  return deck * 54 + suit * 13 + place;
}
constexpr std::int32_t kFive = 3, kTen = 8, kKing = 11;
constexpr std::uint32_t kFacePixel = 0xFFFF0000;  // opaque red on the canvas

class ScoreBarTest : public widget_test::WidgetTest {
 protected:
  ScoreBarTest() {
    InstallCardFunctions(PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
    AddImage("scorebar_bk", 16, 16, 1, 100, 0xFF202020);
    AddImage("scorebar_pattern", 8, 8);
    AddImage("牌背面82x110", 82, 110);
    AddImage("牌正面71x96", 71, 96, 54, 100, kFacePixel);
    AddImage("牌正面82x110", 82, 110, 54, 100, kFacePixel);
    AddImage("digit_green", 8, 12, 10);
    AddImage("digit_yellow", 8, 12, 10);
    AddImage("抓分", 30, 14);
    AddImage("余分", 30, 14);
    bar_ = new CPeMkScoreBar;
    bar_->SetSize(200, 300);
    bar_->MoveTo(540, 150);  // top-left (440, 0)
    Register(bar_);
    bar_->Layout();
  }
  // The slot index holding the card, -1 when none does.
  std::int32_t SlotOf(CardId card) const {
    for (std::int32_t i = 0; i < SCORE_BAR_SLOTS; ++i)
      if (bar_->Slot(i).nCardID == card) return i;
    return -1;
  }
  bool FaceDrawnAt(std::int32_t index) const {
    const ScoreBarSlot& slot = bar_->Slot(index);
    return bar_->GetCanvas()->GetPixel(slot.x + 2, slot.y + 2) == 0x0000FF;  // 0x00BBGGRR
  }

  CPeMkScoreBar* bar_ = nullptr;  // the object module's
};

TEST_F(ScoreBarTest, CardSequencesFillTheirSuitsRows) {
  struct Case {
    const char* what;
    std::vector<CardId> cards;
    std::vector<std::int32_t> slots;  // per card, -1: no row
    std::int32_t points;
  };
  const std::vector<Case> cases = {
      {"one five of suit 0 in the bottom row", {Card(0, kFive)}, {18}, 5},
      {"suit 3 is the top row, in arrival order", {Card(3, kKing), Card(3, kTen, 1)}, {0, 1}, 20},
      {"mixed suits", {Card(1, kTen), Card(2, kFive), Card(1, kKing)}, {12, 6, 13}, 25},
      {"a suit's six cards, then a seventh (the same id again) has no place",
       {Card(0, kFive), Card(0, kTen), Card(0, kKing), Card(0, kFive, 1), Card(0, kTen, 1), Card(0, kKing, 1),
        Card(0, kFive)},
       {18, 19, 20, 21, 22, 23, -1},
       50},
      {"jokers, a card without points and ids outside the deck have no row",
       {52, 53 + 54, Card(2, 0), -1, 108, 5000, Card(2, kKing)},
       {-1, -1, -1, -1, -1, -1, 6},
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar_->SetCards(c.cards.data(), static_cast<std::int32_t>(c.cards.size()));
    std::int32_t placed = 0;
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
      if (c.slots[i] < 0) continue;
      ++placed;
      EXPECT_EQ(bar_->Slot(c.slots[i]).nCardID, c.cards[i]) << i;
      EXPECT_TRUE(bar_->Slot(c.slots[i]).bShown);
      EXPECT_TRUE(FaceDrawnAt(c.slots[i])) << i;
    }
    EXPECT_EQ(bar_->GetCardCount(), placed);
    EXPECT_EQ(bar_->GetCapturedPoints(), c.points);
    EXPECT_EQ(bar_->GetCapturedNumber()->GetValue(), c.points);
  }
}

TEST_F(ScoreBarTest, AFlyingCardIsReservedThenShownWhenItLands) {
  port::Point at{-1, -1};
  ASSERT_EQ(bar_->AddCard(Card(1, kTen), &at), 1);
  const std::int32_t index = SlotOf(Card(1, kTen));
  ASSERT_EQ(index, 12);
  EXPECT_EQ(at, (port::Point{bar_->Slot(index).x, bar_->Slot(index).y}));
  // Reserved, never shown: neither drawn nor counted; the next one of the
  // suit goes beside it.
  EXPECT_FALSE(FaceDrawnAt(index));
  EXPECT_EQ(bar_->GetCapturedPoints(), 0);
  EXPECT_EQ(bar_->FindSlot(Card(1, kTen, 1), nullptr), 13);

  bar_->ShowCard(Card(1, kKing));  // not reserved: nothing changes
  EXPECT_EQ(bar_->GetCapturedPoints(), 0);
  EXPECT_EQ(SlotOf(Card(1, kKing)), -1);

  bar_->ShowCard(Card(1, kTen));
  EXPECT_TRUE(FaceDrawnAt(index));
  EXPECT_EQ(bar_->GetCapturedPoints(), 10);
  EXPECT_EQ(bar_->GetCapturedNumber()->GetValue(), 10);

  // A joker reserves nothing and cannot be shown.
  at = {-7, -7};
  EXPECT_EQ(bar_->AddCard(52, &at), 0);
  EXPECT_EQ(at, (port::Point{-7, -7}));
  bar_->ShowCard(52);
  EXPECT_EQ(bar_->GetCardCount(), 1);
}

TEST_F(ScoreBarTest, SetCardsTakesTheFirstCountOfTheList) {
  // Three scoring cards, a count of two: only the first two are taken.
  const CardId cards[] = {Card(0, kFive), Card(3, kKing), Card(2, kTen)};
  bar_->SetCards(cards, 2);
  EXPECT_EQ(SlotOf(Card(0, kFive)), 18);
  EXPECT_EQ(SlotOf(Card(3, kKing)), 0);
  EXPECT_EQ(SlotOf(Card(2, kTen)), -1);
  EXPECT_EQ(bar_->GetCapturedPoints(), 15);
  // A negative count or no list empties the bar.
  bar_->SetCards(cards, -3);
  EXPECT_EQ(bar_->GetCardCount(), 0);
  bar_->SetCards(nullptr, 3);
  EXPECT_EQ(bar_->GetCapturedPoints(), 0);
}

TEST_F(ScoreBarTest, SlotGridBySize) {
  struct Case {
    std::int32_t width, height;
    std::int32_t step, rowHeight;
  };
  const Case cases[] = {
      {200, 300, (200 - 84) / 5, (300 - 22) / 4},
      {494, 200, 41, (200 - 22) / 4},   // a step of a whole card: half a card
      {493, 200, 81, 44},
      {50, 30, (50 - 84) / 5, 2},        // narrower than a card: cards stack leftwards
  };
  for (const Case& c : cases) {
    bar_->SetSize(c.width, c.height);
    bar_->Layout();
    for (std::int32_t row = 0; row < SCORE_BAR_ROWS; ++row)
      for (std::int32_t column = 0; column < SCORE_BAR_COLUMNS; ++column) {
        const ScoreBarSlot& slot = bar_->Slot(row * SCORE_BAR_COLUMNS + column);
        EXPECT_EQ(slot.x, column * c.step) << c.width;
        EXPECT_EQ(slot.y, row * c.rowHeight) << c.height;
      }
    EXPECT_EQ(bar_->GetCanvas()->GetSurfaceWidth(), c.width);
    EXPECT_EQ(bar_->GetCanvas()->GetSurfaceHeight(), c.height - 2);
  }
}

TEST_F(ScoreBarTest, TotalsFollowTheTableRecordButAResetShowsTwoHundred) {
  TableData table{};
  InitTableData(&table);
  table.chairs[0].nPoints = 35;
  table.chairs[2].nPoints = 20;
  bar_->SetTableRecord(&table);
  const CardId cards[] = {Card(0, kTen), Card(1, kFive)};
  bar_->SetCards(cards, 2);
  EXPECT_EQ(bar_->GetRemainingNumber()->GetValue(), 145);
  EXPECT_TRUE(bar_->GetRemainingNumber()->IsShown());
  // The totals strip is dark green across the bar's foot.
  CanvasObject* canvas = bar_->GetCanvas();
  EXPECT_EQ(canvas->GetPixel(100, canvas->GetSurfaceHeight() - 1), 0x145A2Du);
  // Numbers sit on the strip after their labels, room for three digits
  // (3 x 8 + 9) centred: canvas left 440, label width 30, height 14.
  EXPECT_EQ(bar_->GetCapturedNumber()->GetX(), 440 + 30 + 33 / 2 + 5);
  EXPECT_EQ(bar_->GetRemainingNumber()->GetX(), 440 + 100 + 30 + 33 / 2 + 5);
  EXPECT_EQ(bar_->GetCapturedNumber()->GetY(), 298 - 14 / 2);

  bar_->ResetScores();
  EXPECT_EQ(bar_->GetCardCount(), 0);
  EXPECT_EQ(bar_->GetCapturedNumber()->GetValue(), 0);
  EXPECT_EQ(bar_->GetRemainingNumber()->GetValue(), 200);

  // A hostile record cannot make the sum overflow.
  for (ChairState& chair : table.chairs) chair.nPoints = INT32_MIN;
  bar_->DrawTotals();
  EXPECT_EQ(bar_->RemainingPoints(), INT32_MAX);
}

TEST_F(ScoreBarTest, FacesFollowTheTableWidth) {
  AddImage("牌正面98x132", 98, 132, 54, 100, kFacePixel);
  const CardId five = Card(0, kFive);
  bar_->SetCards(&five, 1);
  ASSERT_TRUE(FaceDrawnAt(18));
  // Past 1000 pixels of table the middle size is drawn: its bigger face
  // covers a pixel the small one leaves free.
  const ScoreBarSlot& slot = bar_->Slot(18);
  EXPECT_NE(bar_->GetCanvas()->GetPixel(slot.x + 75, slot.y + 5), 0x0000FFu);
  paint_->Resize(1400, 900);  // 1200 pixels of table
  bar_->Layout();
  EXPECT_EQ(bar_->GetCanvas()->GetPixel(slot.x + 75, slot.y + 5), 0x0000FFu);
}

}  // namespace
