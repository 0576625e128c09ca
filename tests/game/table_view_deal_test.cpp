/*
 * Takes a table view on the deal fixture through a round: the timed deal, the start of play,
 * raising cards, the buttons of the phases and the reveal at the end. Steps are set off by events
 * or direct calls, Run moves time on, and the tests then read the cards, the table record and the
 * view's logs of sounds, messages and calls. Calls hands over its log and empties it, so a test
 * drops the deal's entries before the step it checks. Cards 0 to 103 form the four hands, dealt in
 * turn; 104 to 107 are the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_table.h"
#include "tests/game/deal_view_fixture.h"

namespace game_test {
namespace {

constexpr EventType kStartDeal = 80000106;

class TableViewDealTest : public DealViewTest {
 protected:
  // The own hand of the table record: ids 10, 11, ... 35.
  void GiveOwnHand() {
    // 26 is the 104 dealt cards over four chairs; card k of the own hand gets id 10 + k, which the
    // checks below count on.
    for (std::int32_t k = 0; k < 26; ++k) Table().play.nHand[k] = 10 + k;
  }
  // The deal from its event to the end of the bottom's glide.
  void DealWholeRound() {
    view->OnEvent(MakeEvent(view->GetId(), kStartDeal, 0, 0));
    // 30 ms until the trump frame, 104 * 80 = 8320 for the cards and 2000 for the glide to end:
    // 10350 in all.
    Run(30 + 104 * 80 + 2000);
  }
  std::int32_t FaceUp() const {
    std::int32_t n = 0;
    // The loop ends at 104, so the four bottom cards are left out; the flag is 0 or 1, which makes
    // the sum a count.
    for (std::int32_t i = 0; i < 104; ++i) n += view->m_pCards[i]->m_bFaceUp;
    return n;
  }
};

TEST_F(TableViewDealTest, DealsChairByChairAtItsPaceWithASoundPerCard) {
  NewDealView(2);
  GiveOwnHand();
  view->OnEvent(MakeEvent(view->GetId(), kStartDeal, 0, 0));
  // Every table card lies face down on the deck.
  for (std::int32_t i = 0; i < 108; ++i) {
    EXPECT_EQ(view->m_pCards[i]->m_nPlace, CP_DECK);
    EXPECT_EQ(view->m_pCards[i]->m_nIndex, i);
  }
  // The trump frame shows first (30 ms and the engine's tick), then one
  // card every 80 ms.
  Run(60);
  EXPECT_EQ(view->m_nDealIndex, 0);
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"event 80000187"}));
  // Ten cards need 30 + 10 * 80 = 830 ms; with the 60 already run this reaches 850, before the
  // eleventh is due at about 910.
  Run(10 * 80 - 10);
  EXPECT_EQ(view->m_nDealIndex, 10);
  Run(94 * 80 + 2000);
  ASSERT_EQ(view->m_nDealIndex, 104);

  // Card 30, for example: 30 % 4 gives chair 2, 30 / 4 gives place 7 in its hand, and as chair 2
  // is the own one the card is face up with id 10 + 7 = 17.
  for (std::int32_t i = 0; i < 104; ++i) {
    SCOPED_TRACE(i);
    const CCardGroup* card = view->m_pCards[i];
    EXPECT_EQ(card->m_nChair, i % 4);
    EXPECT_EQ(card->m_nSeat, view->GetSeat(i % 4));
    EXPECT_EQ(card->m_nPlace, CP_HAND);
    EXPECT_EQ(card->m_nIndex, i / 4);
    // The own hand face up in the record's order, the others' backs without ids.
    EXPECT_EQ(card->m_bFaceUp, i % 4 == 2 ? 1 : 0);
    EXPECT_EQ(card->m_nCardId, i % 4 == 2 ? 10 + i / 4 : -1);
  }
  EXPECT_EQ(view->Count("Snd_DealCard"), 104);
  EXPECT_EQ(view->Count("Snd_DealOver"), 1);
  EXPECT_EQ(view->sounds.back(), "Snd_DealOver");
  EXPECT_EQ(std::count(view->freed.begin(), view->freed.end(), "Snd_DealCard"), 104);

  // The bottom glides to its row face down; the server hears that this chair has dealt.
  for (std::int32_t k = 0; k < 4; ++k) {
    auto* card = static_cast<CPeMkCardGroup*>(view->m_pCards[104 + k]);
    EXPECT_EQ(card->m_nPlace, CP_BOTTOM);
    EXPECT_EQ(card->m_nChair, -1);
    EXPECT_EQ(card->m_nIndex, k);
    EXPECT_EQ(card->m_nRowCount, 4);
    EXPECT_EQ(card->m_bFaceUp, 0);
    // Compared with the place the card works out for itself, so the glide must have ended exactly
    // there.
    const CardPoint at = card->GetCentreRowPos();
    EXPECT_DOUBLE_EQ(card->GetX(), at.x);
    EXPECT_DOUBLE_EQ(card->GetY(), at.y);
  }
  EXPECT_EQ(host.pemk.GetTableStatus(), 0x200001u);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(view->messages[0].id, static_cast<std::int32_t>(GM_DEAL_FINISHED));
  // The own chair, 2, as four bytes with the lowest first.
  EXPECT_EQ(view->messages[0].payload, (std::vector<std::uint8_t>{2, 0, 0, 0}));
  const std::vector<std::string> calls = view->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ArrangeHandTrumpFirst"), 26);  // after each own card
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RelayoutHand 1"), 26);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"ShowShapeButtons", "UpdateShapeButtons"}));
}

TEST_F(TableViewDealTest, AnOnlookerSeesEveryCardFaceDownAndSendsNothing) {
  NewDealView(1, true);
  // The ids are in the record, so it is the onlooker's role that keeps the cards face down, not a
  // lack of data.
  GiveOwnHand();
  DealWholeRound();
  EXPECT_EQ(view->m_nDealIndex, 104);
  EXPECT_EQ(FaceUp(), 0);
  EXPECT_TRUE(view->messages.empty());
  const std::vector<std::string> calls = view->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ArrangeHandTrumpFirst"), 26);  // the sort still runs
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowShapeButtons"), 0);
  EXPECT_EQ(view->Count("Snd_DealCard"), 104);
}

TEST_F(TableViewDealTest, ASecondDealStartsAfreshAndLateEventsDealNothing) {
  NewDealView(0);
  GiveOwnHand();
  Table().play.nHand[3] = -1;  // a slot without a card shows a back
  DealWholeRound();
  // Slot 3 of chair 0 is table card 3 * 4 + 0 = 12. The missing id does not clear the face-up
  // flag: the card counts as face up and yet has no face to show.
  EXPECT_EQ(view->m_pCards[12]->m_nCardId, -1);
  EXPECT_EQ(view->m_pCards[12]->m_bFaceUp, 1);
  view->DealNextCard();  // a stray deal event
  EXPECT_EQ(view->m_nDealIndex, 104);
  EXPECT_EQ(view->Count("Snd_DealOver"), 1);
  // The second deal runs on the same view, so the index and the cards must start over by
  // themselves; sounds and messages add up over both, 2 * 104 = 208 deal sounds.
  DealWholeRound();
  EXPECT_EQ(view->m_nDealIndex, 104);
  EXPECT_EQ(view->Count("Snd_DealCard"), 208);
  EXPECT_EQ(view->messages.size(), 2u);
}

TEST_F(TableViewDealTest, StartOfPlayTidiesTheHandsStartsTheClockAndShowsTheButtons) {
  NewDealView(2);
  GiveOwnHand();
  DealWholeRound();
  view->Calls();
  TableData& t = Table();
  t.play.nFirstChair = 3;
  t.play.nCurrentChair = 3;
  t.play.nThrowTime = 25;
  t.play.nTrumpSuit = 1;
  t.play.nLevelRankCopy = 6;
  t.play.dwStatus = PEMK_STATUS_THROWING;
  auto* own = static_cast<CPeMkCardGroup*>(view->m_pCards[2]);
  own->m_nPlace = CP_TRICK;  // a shown card still on the table
  own->m_bRaised = 1;
  own->m_bDark = 1;
  // Card 5 is the second card of chair 1, so the tidying is checked on another hand too.
  view->m_pCards[5]->m_nPlace = CP_TRICK;
  view->OnEvent(MakeEvent(view->GetId(), 80000112, 0, 0));

  EXPECT_EQ(own->m_nPlace, CP_HAND);
  EXPECT_EQ(own->m_bRaised, 0);
  EXPECT_EQ(own->m_bDark, 0);
  EXPECT_EQ(view->m_pCards[5]->m_nPlace, CP_HAND);
  EXPECT_EQ(view->sounds.back(), "Snd_AucOver");
  EXPECT_NE(view->m_hTableTick, 0u);
  EXPECT_TRUE(view->m_pClock->IsShown());
  // The start of play carries the trump suit and the level rank from the table record over to the
  // global rules table.
  EXPECT_EQ(g_PeMkTable.m_nTrumpSuit, 1);
  EXPECT_EQ(g_PeMkTable.m_nLevelRank, 6);
  for (SceneObject* button : {view->m_pBtnKanDi, view->m_pBtnLastThrow, view->m_pBtnKanFen, view->m_pBtnAutoPlay})
    EXPECT_TRUE(button->IsShown());
  EXPECT_FALSE(view->m_pBtnThrow->IsShown());  // not the own turn
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"RequestCardSync", "UpdateShapeButtons", "HideActionControls"}));
}

// The click acts on the swept cards as one group: if all are raised they go down, otherwise all go
// up. A mixed group is not flipped card by card.
TEST_F(TableViewDealTest, ClickTogglesTheCardsInRange) {
  const struct {
    const char* name;
    std::int32_t raised[3];
    std::int32_t after;
  } cases[] = {
      {"two of three raised: all go up", {1, 1, 0}, 1},
      {"all raised: all go down", {1, 1, 1}, 0},
      {"none raised: all go up", {0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewDealView(0);
    GiveOwnHand();
    Deal(0, {10, 11, 12, 13});
    for (std::int32_t i = 0; i < 3; ++i) {
      view->m_pCards[i]->m_bSwept = 1;
      view->m_pCards[i]->m_bRaised = c.raised[i];
    }
    view->m_pCards[3]->m_bRaised = 1;  // outside the range: stays
    // The clicked card travels as a pointer inside the event parameter, so it must live until the
    // event is handled; here OnEvent does that before it returns.
    view->OnEvent(MakeEvent(view->GetId(), CARDEV_LBUTTON_UP, reinterpret_cast<EventParam>(view->m_pCards[0]), 0));
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(view->m_pCards[i]->m_bRaised, c.after);
    EXPECT_EQ(view->m_pCards[3]->m_bRaised, 1);
    EXPECT_EQ(view->sounds, (std::vector<std::string>{"Snd_HitCard"}));
    EXPECT_EQ(view->Calls(), (std::vector<std::string>{"UpdateActionButtons"}));
  }
}

TEST_F(TableViewDealTest, GameButtonsFollowThePhaseAndTheOnlookersHand) {
  NewDealView(2);
  view->m_pButtonD = view->CreateButton("button_d", EventRecord{}, nullptr, 0, 0, 0);
  view->m_pButtonJmd = view->CreateButton("button_jmd", EventRecord{}, nullptr, 0, 0, 0);
  view->m_pButtonXwz = view->CreateButton("button_xwz", EventRecord{}, nullptr, 0, 0, 0);
  const auto shown = [&] {
    std::int32_t n = 0;
    for (Button* b : {view->m_pBtnKanDi, view->m_pBtnLastThrow, view->m_pBtnKanFen, view->m_pBtnAutoPlay,
                      view->m_pButtonD, view->m_pButtonJmd, view->m_pButtonXwz})
      n += b->IsShown() ? 1 : 0;
    return n;
  };
  host.pemk.SetTableStatus(PEMK_STATUS_CALLING);
  view->ShowGameButtons(1);
  EXPECT_EQ(shown(), 0);  // outside the throws nothing changes
  host.pemk.SetTableStatus(PEMK_STATUS_THROWING);
  view->ShowGameButtons(1);
  EXPECT_EQ(shown(), 7);
  // A request to show outside the throws is ignored, not turned into hiding, so the seven stay.
  host.pemk.SetTableStatus(PEMK_STATUS_CALLING);
  view->ShowGameButtons(1);
  EXPECT_EQ(shown(), 7);
  // Hiding is not tied to the phase: it works here while the status is still CALLING.
  view->ShowGameButtons(0);
  EXPECT_EQ(shown(), 0);

  NewDealView(2, true);
  host.pemk.SetTableStatus(PEMK_STATUS_THROWING);
  view->ShowGameButtons(1);
  EXPECT_TRUE(view->m_pBtnAskCardView->IsShown());
  Deal(2, {10});
  view->m_pCards[0]->m_bFaceUp = 1;  // the watched player let him see
  view->ShowGameButtons(1);
  // One face-up card in the watched hand is enough to take the ask button away again.
  EXPECT_FALSE(view->m_pBtnAskCardView->IsShown());
  EXPECT_FALSE(view->m_pBtnAutoPlay->IsShown());
}

TEST_F(TableViewDealTest, TurnControlsBetweenRoundsAndOnTheOwnTurn) {
  NewDealView(2);
  host.pemk.SetTableStatus(TS_WAITING_START);
  Table().play.nCurrentChair = -1;
  view->m_pBtnStartGame->Hide();
  view->UpdateTurnControls();
  // No figure on the own board: three quarters down, the slogan k below.
  const double k = static_cast<std::int32_t>((view->m_pBtnStartGame->GetHeight() + 46.0) * 0.5);
  EXPECT_TRUE(view->m_pBtnStartGame->IsShown());
  EXPECT_DOUBLE_EQ(view->m_pBtnStartGame->GetX(), 510);
  EXPECT_DOUBLE_EQ(view->m_pBtnStartGame->GetY(), 20 + 450);
  EXPECT_TRUE(view->m_pSlogan->IsShown());
  EXPECT_DOUBLE_EQ(view->m_pSlogan->GetY(), 20 + 450 + k);
  EXPECT_EQ(host.flashes, 0);

  host.pemk.SetTableStatus(PEMK_STATUS_THROWING);
  Table().play.nCurrentChair = 2;
  view->UpdateTurnControls();
  // The flash belongs to the own turn; between rounds the count stayed at 0.
  EXPECT_EQ(host.flashes, 1);
  EXPECT_TRUE(view->m_pBtnThrow->IsShown());
  EXPECT_FALSE(view->m_pBtnThrow->IsInputEnabled());
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"UpdateActionButtons", "ClearTrick -1"}));

  // An onlooker and a replay get no controls.
  NewDealView(2, true);
  host.pemk.SetTableStatus(TS_WAITING_START);
  view->m_pBtnStartGame->Hide();
  view->UpdateTurnControls();
  EXPECT_FALSE(view->m_pBtnStartGame->IsShown());
}

// The server starts a match's rounds: its player gets no start button
// between them (nor while the last throws of a round are shown after the
// round's end), but still the throw controls on the own turn.
TEST_F(TableViewDealTest, AMatchShowsNoStartButtonBetweenItsRounds) {
  host.match = true;
  NewDealView(2);
  host.pemk.SetTableStatus(TS_WAITING_START);
  Table().play.nCurrentChair = -1;
  view->m_pBtnStartGame->Hide();
  view->m_pSlogan->Hide();
  view->UpdateTurnControls();
  EXPECT_FALSE(view->m_pBtnStartGame->IsShown());
  EXPECT_FALSE(view->m_pSlogan->IsShown());

  host.pemk.SetTableStatus(PEMK_STATUS_THROWING);
  Table().play.nCurrentChair = 2;
  view->UpdateTurnControls();
  EXPECT_TRUE(view->m_pBtnThrow->IsShown());
  EXPECT_FALSE(view->m_pBtnStartGame->IsShown());
}

TEST_F(TableViewDealTest, BottomRevealThenTheResultASecondLater) {
  NewDealView(2);
  GiveOwnHand();
  DealWholeRound();
  view->Calls();
  view->RevealBottomThenResult();
  for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(view->m_pCards[104 + k]->m_bFaceUp, 1);
  // The faces turn at once but the result event waits: nothing after 900 ms, one event by 900 +
  // 200 = 1100.
  Run(900);
  EXPECT_TRUE(view->Calls().empty());
  Run(200);
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"event 80000124"}));
}

}  // namespace
}  // namespace game_test
