// The end of a trick on the engine's clock: which cards go to the winner's
// row, which fly to the score bar and when the trick-won event follows; the
// score gain; the previous trick; the captured rows rebuilt from the table.
#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "tests/game/trick_view_fixture.h"

namespace game_test {
namespace {

constexpr EventType kTrickWon = 80000118;
constexpr EventType kNextTurn = 80000119;

class TrickEndTest : public TrickViewTest {
 protected:
  TrickEndTest() {
    Table().play.nFirstChair = 0;  // banker 0, partner 2: chairs 1 and 3 are below the stage
    PlaceScoreBar();
  }
  // The row objects of the chair that hold a card, as ids in index order.
  std::vector<std::int32_t> Row(std::int32_t chair) const {
    std::vector<std::int32_t> ids(24, -1);
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < 24; ++i) {
      const CCardGroup* row = view->m_pScoreCards[i];
      if (row->m_nChair != chair || row->m_nCardId == -1) continue;
      ids[row->m_nIndex] = row->m_nCardId;
      ++n;
    }
    ids.resize(n);
    return ids;
  }
  std::vector<std::int32_t> ShownOnBar() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < SCORE_BAR_SLOTS; ++i)
      if (bar->Slot(i).bShown) ids.push_back(bar->Slot(i).nCardID);
    return ids;
  }
};

TEST_F(TrickEndTest, WinnersSidePointsAndFreeSlotsDecideTheFlights) {
  struct Case {
    const char* what;
    std::int32_t winner;
    std::vector<std::int32_t> cards;  // one per chair, chairs 0..3
    std::int32_t points;
    std::vector<std::int32_t> barBefore;  // cards already on the bar
    std::vector<std::int32_t> flown;      // the cards the bar shows afterwards, new ones
    std::uint32_t earliest, latest;       // the trick-won event after the trick end (ms)
  };
  const std::int32_t five0 = Card(0, kFive), king1 = Card(1, kKing), five2 = Card(2, kFive);
  const std::vector<Case> cases = {
      {"no points: nothing recorded, nothing flies", 1, {Card(0, kSix), Card(1, kSix), Card(2, kSix), Card(3, kSix)},
       0, {}, {}, 1030, 1100},
      {"the banker's partner takes 25: into the row only", 2, {five0, Card(1, kTen), Card(2, kTen), Card(3, kSix)}, 25,
       {}, {}, 1030, 1100},
      {"the side below the stage takes two fives and a king: three flights", 1,
       {five0, king1, five2, Card(3, kSix)}, 20, {}, {five0, king1, five2}, 600, 4000},
      {"a full row: that card gets no copy, the next moves up", 3, {five0, king1, five2, Card(3, kSix)}, 20,
       {Card(1, kFive), Card(1, kTen), Card(1, kKing), Card(1, kFive, 1), Card(1, kTen, 1), Card(1, kKing, 1)},
       {five0, five2}, 600, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->ResetScoreRow();
    view->events.clear();
    view->sounds.clear();
    std::vector<std::int32_t> before = c.barBefore;
    bar->SetCards(before.data(), static_cast<std::int32_t>(before.size()));
    const std::vector<std::int32_t> shownBefore = ShownOnBar();
    for (std::int32_t chair = 0; chair < 4; ++chair) Throw(chair, chair, {c.cards[chair]}, chair);

    const std::uint32_t start = view->GetTime();
    view->PlayTrickEnd(c.winner, c.points);
    std::vector<std::int32_t> expectedRow;
    if (c.points > 0)
      for (std::int32_t id : c.cards)
        if (CardPoints(id, 0) > 0) expectedRow.push_back(id);
    EXPECT_EQ(Row(c.winner).size(), expectedRow.size());

    Run(7000);
    const auto won = view->Heard(kTrickWon);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0].param1, static_cast<EventParam>(c.winner));
    EXPECT_EQ(won[0].param2, static_cast<EventParam>(c.points));
    EXPECT_GE(won[0].time - start, c.earliest);
    EXPECT_LE(won[0].time - start, c.latest);

    std::vector<std::int32_t> shown = ShownOnBar();
    std::vector<std::int32_t> fresh;
    for (std::int32_t id : shown)
      if (std::find(shownBefore.begin(), shownBefore.end(), id) == shownBefore.end()) fresh.push_back(id);
    std::sort(fresh.begin(), fresh.end());
    std::vector<std::int32_t> flown = c.flown;
    std::sort(flown.begin(), flown.end());
    EXPECT_EQ(fresh, flown);
    EXPECT_EQ(view->Sounds("Snd_flyscore"), static_cast<std::int32_t>(c.flown.size()));
    // Every copy that flew has landed (hidden, no longer moving) and the
    // view's trick-won step parked it.
    for (std::size_t k = 0; k < c.flown.size(); ++k) {
      const CPeMkCardGroup* copy = view->m_apFlyingScoreCards[k];
      EXPECT_EQ(copy->m_nCardId, c.flown[k]);
      EXPECT_FALSE(copy->IsShown());
      EXPECT_EQ(copy->m_bMoving, 0);
    }
    for (const CPeMkCardGroup* copy : view->m_apFlyingScoreCards) EXPECT_EQ(copy->m_nPlace, CP_PARKED);
  }
}

TEST_F(TrickEndTest, TheTrickWonEventWaitsForTheLastLanding) {
  const std::int32_t five0 = Card(0, kFive), king1 = Card(1, kKing), five2 = Card(2, kFive);
  for (std::int32_t chair = 0; chair < 4; ++chair)
    Throw(chair, chair, {std::vector<std::int32_t>{five0, king1, five2, Card(3, kSix)}[chair]}, chair);
  view->PlayTrickEnd(1, 20);
  // Half a second of pause: nothing has flown yet.
  Run(450);
  EXPECT_TRUE(ShownOnBar().empty());
  // One after the other: a copy leaves only once the one before it has landed.
  double startX[3], startY[3];
  for (int k = 0; k < 3; ++k) {
    startX[k] = view->m_apFlyingScoreCards[k]->GetX();
    startY[k] = view->m_apFlyingScoreCards[k]->GetY();
  }
  int left[3] = {-1, -1, -1}, landedAt[3] = {-1, -1, -1};
  for (int step = 0; step < 600 && view->Heard(kTrickWon).empty(); ++step) {
    Tick(11);
    for (int k = 0; k < 3; ++k) {
      const CPeMkCardGroup* copy = view->m_apFlyingScoreCards[k];
      if (left[k] < 0 && (copy->GetX() != startX[k] || copy->GetY() != startY[k])) left[k] = step;
      if (landedAt[k] < 0 && !copy->IsShown() && copy->m_bMoving == 0) landedAt[k] = step;
    }
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(left[k], 0) << k;
    EXPECT_GT(landedAt[k], left[k]) << k;
    if (k > 0) {
      EXPECT_GE(left[k], landedAt[k - 1]) << k;
    }
  }
  ASSERT_EQ(view->Heard(kTrickWon).size(), 1u);
  EXPECT_EQ(ShownOnBar().size(), 3u);
  EXPECT_EQ(bar->GetCapturedPoints(), 20);
}

TEST_F(TrickEndTest, WithoutAScoreBarNothingFliesAndTheTrickStillEnds) {
  bar->Hide();
  bar->SetName("NotTheBar");
  const std::int32_t five1 = Card(1, kFive);
  Throw(0, 1, {five1}, 0);
  Throw(1, 0, {Card(0, kSix)}, 1);
  Throw(2, 3, {Card(3, kSix)}, 2);
  Throw(3, 2, {Card(2, kSix)}, 3);
  view->PlayTrickEnd(1, 5);
  Run(1200);
  EXPECT_EQ(view->Heard(kTrickWon).size(), 1u);
  EXPECT_EQ(Row(1), std::vector<std::int32_t>{five1});
}

TEST_F(TrickEndTest, TheGainRisesAtTheSeatAndTheNextTurnFollowsAtOnce) {
  Table().chairs[1].nPoints = 35;
  view->ShowScoreGain(2, 25);
  CanvasObject* label = view->m_pScoreGainCanvas;
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->IsShown());
  // Seat 2 of a 640 x 480 table: (L + W/2 + 70, T + H/4).
  EXPECT_DOUBLE_EQ(label->GetX(), 390);
  EXPECT_DOUBLE_EQ(label->GetY(), 120);
  EXPECT_EQ(view->Sounds("Snd_WinScore"), 1);
  // The score bar's totals follow the table record.
  EXPECT_EQ(bar->GetRemainingNumber()->GetValue(), 165);
  Run(60);
  const auto next = view->Heard(kNextTurn);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].param1, 2);
  Run(1500);
  EXPECT_DOUBLE_EQ(label->GetY(), 60);  // risen 60 pixels
  EXPECT_LT(label->GetAlpha(), 0.05);   // and faded out

  // No points: no label, the event all the same.
  view->events.clear();
  view->ShowScoreGain(3, 0);
  Run(60);
  EXPECT_EQ(view->Heard(kNextTurn).size(), 1u);
  EXPECT_EQ(view->Sounds("Snd_WinScore"), 1);
}

TEST_F(TrickEndTest, TheTrickBecomesThePreviousTrickHidden) {
  // An older previous trick leaves; the trick's cards take its place,
  // numbered within each throw.
  CCardGroup* old = view->m_pCards[20];
  old->m_nCardId = Card(3, 0);
  old->m_nPlace = CP_LAST_TRICK;
  Throw(0, 1, {Card(1, 0), Card(1, 1)}, 0);
  Throw(1, 0, {Card(0, 0), Card(0, 1)}, 2);
  Throw(2, 3, {Card(3, 5), Card(3, 6)}, 4);
  Throw(3, 2, {Card(2, 0), Card(2, 1)}, 6);
  view->MoveTrickToLastTrick();
  EXPECT_EQ(old->m_nPlace, CP_NONE);
  for (std::int32_t i = 0; i < 8; ++i) {
    const CCardGroup* card = view->m_pCards[i];
    EXPECT_EQ(card->m_nPlace, CP_LAST_TRICK) << i;
    EXPECT_EQ(card->m_nIndex, i % 2) << i;
    EXPECT_EQ(card->m_nRowCount, 2) << i;
    EXPECT_EQ(card->m_bInTempView, 0) << i;
  }
}

TEST_F(TrickEndTest, RowsAreRebuiltFromTheSeatRecordsWithinTheirObjects) {
  struct Case {
    const char* what;
    bool lookOn;
    std::vector<std::int32_t> chair1;
    std::int32_t count1;  // the record's count for chair 1
    std::size_t rows1, rows3;
  };
  std::vector<std::int32_t> many;
  for (std::int32_t deck = 0; deck < 2; ++deck)
    for (std::int32_t suit = 0; suit < 4; ++suit)
      for (std::int32_t place : {kFive, kTen, kKing})
        if (many.size() < 20) many.push_back(Card(suit, place, deck));
  const std::vector<Case> cases = {
      {"each chair its own cards", false, {Card(0, kFive), Card(2, kKing)}, 2, 2, 0},
      {"an onlooker sees no rows", true, {Card(0, kFive)}, 1, 0, 0},
      {"a hostile count is cut to the list", false, {Card(0, kFive)}, 5000, 1, 0},
      {"ids outside the deck are skipped", false, {-7, 300, Card(1, kTen)}, 3, 1, 0},
      {"twenty and then eight: the second stops at the 24th object", false, many, 20, 20, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitTableData(&Table());
    host.lookOn = c.lookOn;
    ChairState& one = Table().chairs[1];
    for (std::size_t i = 0; i < c.chair1.size(); ++i) one.nPointCards[i] = c.chair1[i];
    one.nPointCardCount = c.count1;
    if (c.rows3) {
      ChairState& three = Table().chairs[3];
      for (std::int32_t i = 0; i < 8; ++i) three.nPointCards[i] = Card(3, kKing, i % 2);
      three.nPointCardCount = 8;
    }
    view->ResetScoreRow();
    EXPECT_EQ(Row(1).size(), c.rows1);
    EXPECT_EQ(Row(3).size(), c.rows3);
    for (std::int32_t i = 0; i < 24; ++i) {
      EXPECT_FALSE(view->m_pScoreCards[i]->IsShown());
      if (view->m_pScoreCards[i]->m_nCardId != -1) {
        EXPECT_EQ(view->m_pScoreCards[i]->m_nPlace, CP_SCORE_VIEW);
      }
    }
  }
}

}  // namespace
}  // namespace game_test
