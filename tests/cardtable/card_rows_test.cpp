// The table view's card rows: captured cards fill and order their rows, the
// short looks end, tricks leave the table, and a match round's wait ends.
#include <algorithm>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "tests/cardtable/throw_view_fixture.h"

namespace cardtable_test {
namespace {

// Works on a view with five score places, few enough for one chair's captured cards to use up the
// free ones.
class RowsTest : public ThrowViewTest {
 protected:
  static constexpr std::int32_t kRows = 5;
  RowsTest() { NewRecordingView({0, 0, 800, 600}, kRows); }
  // (chair, id, index, count) of each row object.
  struct Row {
    // An unused place reads -1, -1, -1, 0. The index and count run within one chair, not over all
    // places, so cards of different chairs can be mixed.
    std::int32_t chair, id, index, count;
    friend bool operator==(const Row&, const Row&) = default;
  };
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (std::int32_t i = 0; i < kRows; ++i) {
      const CCardGroup* row = view_->m_pScoreCards[i];
      rows.push_back({row->m_nChair, row->m_nCardId, row->m_nIndex, row->m_nRowCount});
    }
    return rows;
  }
  // Puts a pool card straight on the table without a throw. The seat is derived from the chair,
  // because the position on screen follows the seat.
  void Trick(std::int32_t object, std::int32_t chair) {
    CCardGroup* card = view_->m_pCards[object];
    card->m_nChair = chair;
    card->m_nSeat = view_->GetSeat(chair);
    card->m_nPlace = CP_TRICK;
    card->m_nCardId = object;
  }
};

TEST_F(RowsTest, CapturedCardsFillTheRowsInOrderAndAFullRowAddsNothing) {
  view_->ResetScoreRow();
  // Each addition takes the first free place and numbers the chair's cards again. After the third
  // call chair 1 holds places 0 and 2 with indices 0 and 1, and the count of its first card has
  // risen to 2.
  view_->AddToScoreRow(1, Card(0, 5));
  view_->AddToScoreRow(3, Card(2, 10));
  view_->AddToScoreRow(1, Card(3, 13));
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, Card(0, 5), 0, 2},
                                      {3, Card(2, 10), 0, 1},
                                      {1, Card(3, 13), 1, 2},
                                      {-1, -1, -1, 0},
                                      {-1, -1, -1, 0}}));
  EXPECT_EQ(view_->m_pScoreCards[1]->m_nSeat, 3);
  // The -1 entry is passed over without using a place. Card(1, 10) and Card(2, 4) take places 3
  // and 4, and Card(0, 13) is dropped.
  const std::int32_t more[] = {Card(1, 10), -1, Card(2, 4), Card(0, 13)};
  view_->FillScoreRow(1, more, 4);
  // Two free places took two cards; the third found none, yet the chair's
  // cards are numbered again.
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, Card(0, 5), 0, 4},
                                      {3, Card(2, 10), 0, 1},
                                      {1, Card(3, 13), 1, 4},
                                      {1, Card(1, 10), 2, 4},
                                      {1, Card(2, 4), 3, 4}}));
  // Ordered high first by the trump key (trump spades here).
  host_.trumpSuit = 3;
  // The trump suit and rank are read from the host while sorting, so both must stand before the
  // call. Only chair 1's places 0, 2, 3 and 4 exchange cards; place 1 belongs to chair 3 and is
  // stepped over.
  host_.trumpRank = 12;
  view_->SortScoreRow(1);
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, Card(2, 4), 0, 4},    // the hearts five first of all
                                      {3, Card(2, 10), 0, 1},   // another chair's card stays
                                      {1, Card(3, 13), 1, 4},   // the trump suit's ace
                                      {1, Card(1, 10), 2, 4},   // clubs above diamonds under spades
                                      {1, Card(0, 5), 3, 4}}));
  EXPECT_EQ(view_->m_pScoreCards[0]->m_nPlace, CP_SCORE_VIEW);
  EXPECT_EQ(view_->m_pScoreCards[1]->m_nPlace, CP_NONE);
}

TEST_F(RowsTest, LooksEndWithTheirCardsHiddenAndBothLookButtonsBack) {
  // All three buttons start disabled, so that the checks show which ones a look gives back. Ending
  // the look at the bottom cards restores only its own button and turns the cards face down.
  for (Button* b : {view_->m_pBtnKanDi, view_->m_pBtnLastThrow, view_->m_pBtnKanFen}) b->EnableInput(0);
  CCardGroup* bottom = view_->m_pCards[3];
  bottom->m_nPlace = CP_BOTTOM;
  bottom->m_bFaceUp = 1;
  view_->EndBottomView();
  EXPECT_EQ(bottom->m_bFaceUp, 0);
  EXPECT_EQ(view_->m_pBtnKanDi->IsInputEnabled(), 1);
  EXPECT_EQ(view_->m_pBtnLastThrow->IsInputEnabled(), 0);

  for (const bool lastTrick : {true, false}) {
    SCOPED_TRACE(lastTrick);
    for (Button* b : {view_->m_pBtnLastThrow, view_->m_pBtnKanFen}) b->EnableInput(0);
    // The last trick is shown with the pool's cards, the score with the separate score cards, so
    // each look must clean up its own set. Either one enables both buttons again.
    CCardGroup* card = lastTrick ? view_->m_pCards[7] : view_->m_pScoreCards[2];
    card->m_nPlace = lastTrick ? CP_LAST_TRICK : CP_SCORE_VIEW;
    card->m_bInTempView = 1;
    card->Show();
    lastTrick ? view_->EndLastTrickView() : view_->EndScoreView();
    EXPECT_EQ(card->m_bInTempView, 0);
    EXPECT_FALSE(card->IsShown());
    EXPECT_EQ(view_->m_pBtnLastThrow->IsInputEnabled(), 1);
    EXPECT_EQ(view_->m_pBtnKanFen->IsInputEnabled(), 1);
  }
}

TEST_F(RowsTest, ClearingATrickTakesOneChairsOrEveryChairsCardsAndMarks) {
  host_.players[0] = BoardPlayer{"a", 1, 1};
  // Chair 2 clears one chair, -1 clears all four. A new view for each pass keeps the first pass
  // from leaving cards already cleared.
  for (const std::int32_t chair : {2, -1}) {
    SCOPED_TRACE(chair);
    NewRecordingView({0, 0, 800, 600}, kRows);
    for (std::int32_t c = 0; c < 4; ++c) {
      Trick(10 + c, c);
      view_->m_pBoards[c]->ShowReady();
    }
    view_->ClearTrick(chair);
    for (std::int32_t c = 0; c < 4; ++c) {
      const bool cleared = chair == -1 || c == chair;
      EXPECT_EQ(view_->m_pCards[10 + c]->m_nPlace, cleared ? CP_NONE : CP_TRICK) << c;
      // A board without a state animation counts as showing no mark, so the pointer is tested
      // before it is used.
      EXPECT_EQ(view_->m_pBoards[c]->m_pStateAnim && view_->m_pBoards[c]->m_pStateAnim->IsShown(), !cleared) << c;
    }
  }
}

TEST_F(RowsTest, TheMatchWaitEndsOnlyBetweenGamesAndKeepsTheOwnBoard) {
  for (std::int32_t c = 0; c < 4; ++c) host_.players[c] = BoardPlayer{"p", 1, 100 + c};
  // Bit 0x1 of the status means a running game, and then the event must change nothing. Otherwise
  // the table is cleared, and the boards are reset only when no match data is kept.
  const struct {
    const char* name;
    std::int32_t own;
    std::uint32_t status;
    std::int32_t matchData;
    bool match;
  } cases[] = {
      {"own chair 0", 0, 0x2, 0, false},  {"own chair 1", 1, 0x2, 0, false}, {"own chair 2", 2, 0x2, 0, true},
      {"own chair 3", 3, 0x2, 0, true},   {"match data kept", 2, 0x2, 1, true},
      {"a game runs", 1, 0x1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.ownChair = c.own;
    host_.data.status = c.status;
    host_.matchData = c.matchData;
    host_.match = c.match;
    // The host outlives the views built in this loop, so its counters start from zero in each
    // case.
    host_.matchWaitSent = 0;
    host_.scoreBarUpdates = 0;
    host_.data.inits = 0;
    NewRecordingView({0, 0, 800, 600}, kRows);
    view_->RefreshSeats();
    Deal(1, {7});
    // Each board must hold its chair beforehand, or the later -1 would not prove a reset.
    for (std::int32_t chair = 0; chair < 4; ++chair)
      ASSERT_EQ(view_->m_pBoards[view_->GetSeat(chair)]->m_nChair, chair);
    // The event is handed over directly, so the test need not wait for the timer.
    view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_MATCH_WAIT_OVER, 0, 0));
    const bool runs = c.status & 0x1;
    EXPECT_EQ(host_.scoreBarUpdates, runs ? 0 : 1);
    EXPECT_EQ(view_->m_pCards[0]->m_nPlace, runs ? CP_HAND : CP_PARKED) << "the table is cleared";
    EXPECT_EQ(host_.data.inits, runs ? 0 : 1);
    EXPECT_EQ(host_.matchWaitSent, !runs && c.match ? 1 : 0);
    for (std::int32_t chair = 0; chair < 4; ++chair) {
      // The own chair keeps its board even in a reset. With own chair 2 and no match data, chairs
      // 0, 1 and 3 end at -1.
      const bool reset = !runs && c.matchData == 0 && chair != c.own;
      EXPECT_EQ(view_->m_pBoards[view_->GetSeat(chair)]->m_nChair, reset ? -1 : chair) << chair;
    }
  }
}

}  // namespace
}  // namespace cardtable_test
