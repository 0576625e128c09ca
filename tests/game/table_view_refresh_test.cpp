// The table drawn again from a recorded table record at each phase, for a
// player and an onlooker: the cards, the clock and the phase's controls,
// the score bar and the rows; and from hostile records.
#include <gtest/gtest.h>

#include "engine/core/sprite_object.h"
#include "rules/pemk_table.h"
#include "tests/game/game_fixture.h"
#include "tests/game/trick_view_fixture.h"

namespace game_test {
namespace {

constexpr std::int32_t kRestored = 19840325;

class RefreshTest : public TrickViewTest {
 protected:
  RefreshTest() {
    PlaceScoreBar();
    TableData& t = Table();
    t.play.nFirstChair = 1;
    t.play.nCurrentChair = 2;
    t.play.nClockChair = 0;  // the own chair may pick up the bottom
    t.play.nCallTime = 10;
    t.play.nBottomCheckTime = 20;
    t.play.nBottomTime = 30;
    t.play.nThrowTime = 25;
    t.play.nTurnSeconds = 5;
    t.play.nTrumpSuit = 2;
    t.play.nLevelRankCopy = 7;
    t.play.nBoutCount = 3;
    t.chairs[0].nGameWord = 4242;
    // Objects 0..24 the own hand, 25..49 chair 1's hidden hand, 50..53 the
    // bottom (recorded as places 7 of 8), 54 a trick card of chair 3.
    for (std::int32_t i = 0; i < 25; ++i) Record(i, i, CP_HAND, 0, i, 25);
    for (std::int32_t i = 0; i < 25; ++i) Record(25 + i, -1, CP_HAND, 1, i, 25);
    for (std::int32_t i = 0; i < 4; ++i) Record(50 + i, 60 + i, CP_BOTTOM, -1, 7, 8);
    Record(54, Card(3, kFive), CP_TRICK, 3, 0, 1);
    t.bout.nDefenderPointCards[0] = Card(3, kFive);
    t.bout.nDefenderPointCards[1] = Card(0, kKing);
    t.bout.nDefenderPointCount = 2;
    t.chairs[1].nPointCards[0] = Card(0, kKing);
    t.chairs[1].nPointCardCount = 1;
  }
  // The rules engine is the process's one: its trump is given back.
  ~RefreshTest() override {
    g_PeMkTable.m_nTrumpSuit = trump_;
    g_PeMkTable.m_nLevelRank = level_;
  }
  void Record(std::int32_t i, std::int32_t id, std::int32_t place, std::int32_t chair, std::int32_t index,
              std::int32_t count) {
    CardRecord& r = Table().bout.cards[i];
    r.nCardID = id;
    r.nState = place;
    r.nOwner = chair;
    r.nPlace = index;
    r.nCount = count;
  }
  const std::int32_t trump_ = g_PeMkTable.m_nTrumpSuit, level_ = g_PeMkTable.m_nLevelRank;
  static std::int32_t ClickRoutes(const CCardGroup* card) {
    std::int32_t n = 0, at = 0;
    while (card->m_pSprite && card->m_pSprite->NextSubscription(EV_LBUTTON_DOWN, &at)) ++n;
    return n;
  }
};

TEST_F(RefreshTest, EachPhaseGetsItsClockAndControls) {
  struct Case {
    const char* what;
    std::uint32_t status;
    bool lookOn;
    std::int32_t banker;
    std::vector<std::string> calls;
  };
  const std::string restored = "message:" + std::to_string(kRestored);
  const std::vector<Case> cases = {
      {"trump call, player", PEMK_STATUS_CALLING, false, 1,
       {restored, "ArrangeHandTrumpFirst", "clock:0,5", "ShowTrumpBox", "UpdateSuitButtons", "ShowStatusTip",
        "UpdateTurnControls"}},
      {"trump call, onlooker", PEMK_STATUS_CALLING, true, 1,
       {"ArrangeHandTrumpFirst", "clock:0,5", "ShowStatusTip", "UpdateTurnControls"}},
      {"pick-up by the own chair", PEMK_STATUS_PICKING, false, 1,
       {restored, "ArrangeHandTrumpFirst", "clock:1,15", "MarkPickableCards", "UpdateActionButtons",
        "UpdateTurnControls"}},
      {"pick-up, onlooker", PEMK_STATUS_PICKING, true, 1,
       {"ArrangeHandTrumpFirst", "clock:1,15", "ShowStatusTip", "UpdateTurnControls"}},
      {"burying by the own chair", PEMK_STATUS_BURYING, false, 0,
       {restored, "ArrangeHandTrumpFirst", "clock:0,25", "MarkBuryableCards", "UpdateTurnControls"}},
      {"burying by another chair", PEMK_STATUS_BURYING, false, 1,
       {restored, "ArrangeHandTrumpFirst", "clock:1,25", "ShowStatusTip", "UpdateTurnControls"}},
      {"throwing, player", PEMK_STATUS_THROWING, false, 1,
       {restored, "ArrangeHandTrumpFirst", "clock:2,20", "UpdateShapeButtons", "ShowCapturedPoints",
        "UpdateTurnControls"}},
      {"throwing, onlooker", PEMK_STATUS_THROWING, true, 1,
       {"ArrangeHandTrumpFirst", "clock:2,20", "UpdateShapeButtons", "ShowCapturedPoints", "UpdateTurnControls"}},
      {"between rounds: no clock, no controls", PEMK_STATUS_WAITING_START, false, 1,
       {restored, "ArrangeHandTrumpFirst", "UpdateTurnControls"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.lookOn = c.lookOn;
    host.pemk.SetInterfaceWord(0);
    Table().play.dwStatus = c.status;
    Table().play.nFirstChair = c.banker;
    bar->ResetScores();
    view->calls.clear();
    view->RefreshTable();
    EXPECT_EQ(view->calls, c.calls);
    EXPECT_EQ(host.pemk.GetInterfaceWord(), c.lookOn ? 0 : 4242);

    // The cards as recorded; the bottom a row of four in object order,
    // face up only while it is picked up.
    for (std::int32_t i = 0; i < 25; ++i) {
      const CCardGroup* own = view->m_pCards[i];
      EXPECT_EQ(own->m_nCardId, i);
      EXPECT_EQ(own->m_nPlace, CP_HAND);
      EXPECT_EQ(own->m_bFaceUp, 1);
      // Made clickable once in the throw phase for a player, else not.
      const bool clickable = c.status == PEMK_STATUS_THROWING && !c.lookOn;
      EXPECT_EQ(ClickRoutes(own), clickable ? 1 : 0) << i;
      EXPECT_EQ(view->m_pCards[25 + i]->m_bFaceUp, 0);
    }
    for (std::int32_t i = 0; i < 4; ++i) {
      const CCardGroup* card = view->m_pCards[50 + i];
      EXPECT_EQ(card->m_nPlace, CP_BOTTOM);
      EXPECT_EQ(card->m_nIndex, i);
      EXPECT_EQ(card->m_nRowCount, 4);
      EXPECT_EQ(card->m_bFaceUp, c.status == PEMK_STATUS_PICKING ? 1 : 0);
    }
    EXPECT_EQ(view->m_pCards[54]->m_nPlace, CP_TRICK);
    EXPECT_EQ(view->m_pCards[54]->m_nSeat, view->GetSeat(3));

    // The score bar and the rows follow the record in the throw phase only.
    const bool throwing = c.status == PEMK_STATUS_THROWING;
    EXPECT_EQ(bar->GetCapturedPoints(), throwing ? 15 : 0);
    std::int32_t rows = 0;
    for (std::int32_t i = 0; i < 24; ++i) rows += view->m_pScoreCards[i]->m_nCardId != -1;
    EXPECT_EQ(rows, throwing && !c.lookOn ? 1 : 0);
  }
  EXPECT_EQ(g_PeMkTable.m_nTrumpSuit, 2);
  EXPECT_EQ(g_PeMkTable.m_nLevelRank, 7);
}

TEST_F(RefreshTest, APhaseLimitAlreadyPassedGivesNegativeSeconds) {
  // The clock keeps its value on negative seconds; the refresh passes them on.
  Table().play.dwStatus = PEMK_STATUS_CALLING;
  Table().play.nCallTime = 30;
  Table().play.nTurnSeconds = 35;
  view->RefreshTable();
  EXPECT_NE(std::find(view->calls.begin(), view->calls.end(), "clock:0,-5"), view->calls.end());
  // Extreme values do not overflow.
  view->calls.clear();
  Table().play.nCallTime = INT32_MIN;
  Table().play.nTurnSeconds = INT32_MAX;
  view->RefreshTable();
  EXPECT_NE(std::find(view->calls.begin(), view->calls.end(), "clock:0," + std::to_string(INT32_MIN)),
            view->calls.end());
}

TEST_F(RefreshTest, HostileRecordsAreBoundedByTheirLists) {
  Table().play.dwStatus = PEMK_STATUS_THROWING;
  // Places, chairs, indices and counts outside their lists; six bottom cards.
  Record(0, 5000, 77, 9, 9999, -5);
  Record(1, Card(1, 1), CP_HAND, -3, -4, 1 << 30);
  for (std::int32_t i = 0; i < 6; ++i) Record(60 + i, Card(2, i), CP_BOTTOM, 2, 0, 0);
  Table().bout.nDefenderPointCount = 1 << 30;
  Table().chairs[1].nPointCardCount = -1;
  view->RefreshTable();
  const CCardGroup* odd = view->m_pCards[0];
  EXPECT_EQ(odd->m_nCardId, -1);
  EXPECT_EQ(odd->m_nPlace, CP_NONE);
  EXPECT_EQ(odd->m_nChair, -1);
  EXPECT_EQ(odd->m_nSeat, -1);
  EXPECT_EQ(odd->m_nRowCount, 0);
  EXPECT_EQ(odd->m_nIndex, 0);
  const CCardGroup* far = view->m_pCards[1];
  EXPECT_EQ(far->m_nRowCount, 108);
  EXPECT_EQ(far->m_nIndex, 0);
  // The first four bottom cards make the row; the others are out of play.
  std::int32_t bottom = 0;
  for (std::int32_t i = 0; i < 108; ++i) bottom += view->m_pCards[i]->m_nPlace == CP_BOTTOM;
  EXPECT_EQ(bottom, 4);
  EXPECT_EQ(view->m_pCards[64]->m_nPlace, CP_NONE);
  // The captured list is cut to its 24 places.
  EXPECT_EQ(bar->GetCapturedPoints(), 15);
}

TEST_F(RefreshTest, ClearingATrickAlsoHidesTheBuryHint) {
  view->m_pBottomTip = view->CreateCanvas(40, 20, 0xFF00FF);
  view->m_pBottomTip->Show();
  view->m_pCards[3]->m_nPlace = CP_TRICK;
  view->m_pCards[3]->m_nChair = 1;
  view->ClearTrick(-1);
  EXPECT_FALSE(view->m_pBottomTip->IsShown());
  EXPECT_EQ(view->m_pCards[3]->m_nPlace, CP_NONE);
  view->m_pBottomTip->Show();
  view->ClearTrick(2);  // no trick card at all: the hint goes all the same
  EXPECT_FALSE(view->m_pBottomTip->IsShown());
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The refresh in the game's own client: the game options, the score history
// and the interface word reach the application and the game data.
TEST(RefreshInClientTest, TheApplicationTakesTheRecordsOptionsAndHistory) {
  GameSession s(false, true);
  CPeMkTableView* view = s.app.GetPeMkTableView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetPeMkApp(), &s.app);
  TableData& t = s.app.GetGameData()->GetTableData();
  InitTableData(&t);
  t.play.dwStatus = PEMK_STATUS_WAITING_START;
  t.play.dwOptions = 0x40000;
  t.play.nBoutCount = 4;
  for (std::int32_t chair = 0; chair < 4; ++chair) {
    for (std::int32_t game = 0; game < 3; ++game) t.bout.nScoreHistory[chair][game] = 10 * chair + game;
    t.bout.nScoreTotal[chair] = 100 + chair;
  }
  t.chairs[s.app.GetChairNO()].nGameWord = 77;
  view->RefreshTable();
  EXPECT_EQ(s.app.GetGameOptions(), 0x40000u);
  const CPlatformTables& tables = s.app.Tables();
  EXPECT_EQ(tables.ScoreRounds(), 3);
  EXPECT_EQ(tables.ScoreHistory(3, 2), 32);
  EXPECT_EQ(tables.ScoreHistory(1, 0), 10);
  EXPECT_EQ(tables.ScoreTotal(2), 102);
  EXPECT_EQ(s.app.GetGameData()->GetInterfaceWord(), 77);

  // A bout count of 0 or below gives no rounds, never a negative count.
  t.play.nBoutCount = INT32_MIN;
  view->RefreshTable();
  EXPECT_EQ(tables.ScoreRounds(), 0);
}

}  // namespace
}  // namespace game_test
