// The table view's bottom phases: which raised cards the bury button and
// the pick button take, the notices of the phases as the banker, another
// player, the show chair and an onlooker see them, and the bury hint.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/rich_text_quote.h"
#include "platform/framework_utils.h"
#include "rules/pemk_cards.h"
#include "rules/table_functions.h"
#include "tests/game/bottom_view_fixture.h"

namespace game_test {
namespace {

// A hand for the own chair: plain cards of every rank in suits 0 and 1, the
// level cards and jokers the tests need at the end.
std::vector<CardId> OwnHand() {
  std::vector<CardId> hand;
  for (std::int32_t rank = 1; rank <= 13; ++rank) hand.push_back(Card(0, rank));
  for (std::int32_t rank = 1; rank <= 11; ++rank) hand.push_back(Card(1, rank));
  hand.push_back(52);   // small joker
  hand.push_back(107);  // big joker
  return hand;
}

// ---- the bury and pick checks -----------------------------------------------------------------

TEST_F(BottomViewTest, TheBuryButtonTakesFourCardsTheRuleLetsGo) {
  MakeView(0);
  const std::int32_t eight = 7;  // the level rank of most cases
  struct Case {
    const char* what;
    std::int32_t level;
    std::vector<CardId> raised;
    bool complete;
  } cases[] = {
      {"a four, six, seven and nine", eight, {Card(0, 3), Card(0, 5), Card(0, 6), Card(0, 8)}, true},
      {"a five among them", eight, {Card(0, 3), Card(0, 4), Card(0, 6), Card(0, 8)}, false},
      {"three cards", eight, {Card(0, 3), Card(0, 5), Card(0, 6)}, false},
      {"five cards", eight, {Card(0, 3), Card(0, 5), Card(0, 6), Card(0, 8), Card(0, 11)}, false},
      {"a two", eight, {Card(0, 1), Card(0, 5), Card(0, 6), Card(0, 8)}, false},
      {"a ten", eight, {Card(0, 9), Card(0, 5), Card(0, 6), Card(0, 8)}, false},
      {"a king", eight, {Card(0, 12), Card(0, 5), Card(0, 6), Card(0, 8)}, false},
      {"a joker", eight, {52, Card(0, 5), Card(0, 6), Card(0, 8)}, false},
      {"a level card", eight, {Card(1, 7), Card(0, 5), Card(0, 6), Card(0, 8)}, false},
      {"the same cards when the eights are not the level", 2, {Card(1, 7), Card(0, 5), Card(0, 6), Card(0, 8)}, true},
      {"a six when the sixes are the level", 5, {Card(0, 3), Card(0, 5), Card(0, 6), Card(0, 8)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deal(OwnHand(), 0, 0, 2, c.level, {});
    Raise(c.raised);
    EXPECT_EQ(view->IsBottomSelectionComplete(), c.complete ? 1 : 0);
    host.recorder.sent.clear();
    view->SendBury();
    ASSERT_EQ(host.recorder.sent.size(), c.complete ? 1u : 0u);
    if (!c.complete) continue;
    const SentMessage& m = host.recorder.sent[0];
    EXPECT_EQ(m.id, GM_BURY);
    ASSERT_EQ(m.payload.size(), sizeof(BuryMessage));
    BuryMessage bury;
    std::memcpy(&bury, m.payload.data(), sizeof bury);
    EXPECT_EQ(bury.nChairNO, 0);
    std::vector<CardId> sent(bury.anCards, bury.anCards + 4), raised = c.raised;
    std::sort(sent.begin(), sent.end());
    std::sort(raised.begin(), raised.end());
    EXPECT_EQ(sent, raised);
  }
}

TEST_F(BottomViewTest, OnlyThePlayingBankerBuries) {
  const std::vector<CardId> four = {Card(0, 3), Card(0, 5), Card(0, 6), Card(0, 8)};
  struct Case {
    const char* what;
    std::int32_t own, banker;
    bool onlooker;
  } cases[] = {{"another chair's banker", 1, 0, false}, {"an onlooker of the banker", 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView(c.own, c.onlooker);
    Deal(OwnHand(), c.banker, c.banker, 2, 7, {});
    for (CCardGroup* card : view->m_pCards)  // an onlooker's hand holds the banker's ids here
      if (card && card->m_nChair == c.own && card->m_nIndex < 4) card->m_nCardId = four[card->m_nIndex];
    Raise(four);
    view->SendBury();
    EXPECT_TRUE(host.recorder.sent.empty());
  }
}

TEST_F(BottomViewTest, AHandWithoutFourCardsTheRuleLetsGoMayBuryAny) {
  MakeView(0);
  // Twos, threes, fives, tens, kings and jokers only: nothing may go by the rule.
  std::vector<CardId> hand;
  for (std::int32_t suit = 0; suit < 4; ++suit)
    for (std::int32_t rank : {1, 2, 4, 9, 12}) hand.push_back(Card(suit, rank));
  Deal(hand, 0, 0, 2, 7, {});
  view->MarkBuryableCards();
  EXPECT_EQ(CardOf(Card(0, 1))->m_bDark, 0);
  Raise({Card(0, 1), Card(1, 2), Card(2, 4), Card(3, 9)});
  EXPECT_EQ(view->IsBottomSelectionComplete(), 1);
}

TEST_F(BottomViewTest, ThePickButtonTakesNonTrumpsMatchingDistinctTrumpSuitBottomCards) {
  MakeView(1);
  const std::int32_t hearts = 2;
  // The bottom holds the trump-suit seven and ten (ranks 6 and 9) and a plain eight.
  const std::vector<CardId> bottom = {Card(hearts, 6), Card(hearts, 9), Card(0, 7), Card(3, 3)};
  struct Case {
    const char* what;
    std::int32_t level;
    std::vector<CardId> raised;
    bool allowed;
  } cases[] = {
      {"a seven", 12, {Card(0, 6)}, true},
      {"a seven and a ten", 12, {Card(0, 6), Card(1, 9, true)}, true},
      {"a seven and a jack", 12, {Card(0, 6), Card(0, 10)}, false},      // no trump-suit jack below
      {"two sevens for one trump seven", 12, {Card(0, 6), Card(1, 6)}, false},
      {"an eight: the bottom's eight is plain", 12, {Card(1, 7)}, false},
      {"a seven of the level", 6, {Card(0, 6)}, false},
      {"a joker", 12, {107}, false},
      {"nothing raised", 12, {}, false},
  };
  std::vector<CardId> hand = OwnHand();
  hand[24] = Card(1, 9, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deal(hand, 0, 1, hearts, c.level, bottom);
    Raise(c.raised);
    EXPECT_EQ(view->CanPickSelected(), c.allowed);
  }
}

TEST_F(BottomViewTest, ThePickerLightsOnlyCardsItMayGive) {
  MakeView(1);
  const std::int32_t hearts = 2;
  Deal(OwnHand(), 0, 1, hearts, 12, {Card(hearts, 5), Card(hearts, 8), Card(0, 6), Card(3, 3)});
  view->MarkPickableCards();
  for (CardId id : OwnHand()) {
    SCOPED_TRACE(id);
    const bool light = id == Card(0, 5) || id == Card(0, 8) || id == Card(1, 5) || id == Card(1, 8);
    EXPECT_EQ(CardOf(id)->m_bDark, light ? 0 : 1);
  }
  // Another chair's view marks nothing.
  MakeView(2);
  Deal(OwnHand(), 0, 1, hearts, 12, {Card(hearts, 5)});
  view->MarkPickableCards();
  EXPECT_EQ(CardOf(Card(0, 5))->m_bDark, 0);
  EXPECT_EQ(CardOf(Card(0, 6))->m_bDark, 0);
}

TEST_F(BottomViewTest, SendPickSendsTheRaisedCardsOnlyWhenTheButtonTakesInput) {
  MakeView(1);
  const std::int32_t hearts = 2;
  Deal(OwnHand(), 0, 1, hearts, 12, {Card(hearts, 5), Card(hearts, 8), Card(0, 6), Card(3, 3)});
  Raise({Card(0, 5), Card(1, 8)});
  view->SendPick();
  EXPECT_TRUE(host.recorder.sent.empty()) << "the button is not shown";
  view->OnPickPhase();
  view->SendPick();
  EXPECT_TRUE(host.recorder.sent.empty()) << "the button is shown disabled";
  view->m_pButtonJd->EnableInput(1);
  view->SendPick();
  ASSERT_EQ(host.recorder.sent.size(), 1u);
  EXPECT_EQ(host.recorder.sent[0].id, GM_PICK_BOTTOM);
  BottomPickRecord pick;
  ASSERT_EQ(host.recorder.sent[0].payload.size(), sizeof pick);
  std::memcpy(&pick, host.recorder.sent[0].payload.data(), sizeof pick);
  EXPECT_EQ(pick.nChairNO, 1);
  EXPECT_EQ(pick.nCount, 2);
  EXPECT_EQ(std::vector<CardId>(pick.anGiven + 2, pick.anGiven + 4), (std::vector<CardId>{-1, -1}));
  EXPECT_EQ(std::count(pick.anTaken, pick.anTaken + 4, -1), 4);
}

// ---- the phases as each seat sees them ----------------------------------------------------------

TEST_F(BottomViewTest, TheBottomPhasesAsBankerOtherPlayerAndOnlooker) {
  const std::vector<CardId> bottom = {Card(2, 3), Card(3, 5, true), Card(0, 12, true), Card(1, 6, true)};
  struct Case {
    const char* what;
    std::int32_t own;
    bool onlooker;
    bool banker;
  } cases[] = {
      {"the banker", 2, false, true},
      {"another player", 3, false, false},
      {"an onlooker of the banker", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView(c.own, c.onlooker);
    Deal(OwnHand(), 2, 2, 3, 7, c.banker ? bottom : std::vector<CardId>{});

    view->TakeBottomIntoHand();
    EXPECT_EQ(view->sounds, std::vector<std::string>{"Snd_SetBottom"});
    EXPECT_EQ(view->waits, std::vector<std::string>{"80000199@200"});
    for (std::int32_t k = 0; k < 4; ++k) {
      const CPeMkCardGroup* card = view->GameCard(104 + k);
      EXPECT_EQ(card->m_nChair, 2);
      EXPECT_EQ(card->m_nPlace, CP_HAND);
      EXPECT_EQ(card->m_nSeat, view->GetSeat(2));
      // The banker's own view keeps the pool index until the hand is laid out again.
      EXPECT_EQ(card->m_nIndex, c.own == 2 ? 104 + k : 26 + k);
      EXPECT_EQ(card->m_nCardId, c.banker ? bottom[static_cast<std::size_t>(k)] : -1);
      EXPECT_EQ(card->m_bFaceUp, c.banker ? 1 : 0);
      EXPECT_EQ(card->m_bMarked, c.banker ? 1 : 0);
    }
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "RelayoutHand2"), 1);
    // Every hand laid out again, then the own one sorted with the trumps first.
    ASSERT_GE(view->calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(view->calls.end() - 6, view->calls.end()),
              (std::vector<std::string>{"RelayoutHand0", "RelayoutHand1", "RelayoutHand2", "RelayoutHand3",
                                        "ArrangeHandTrumpFirst", "UpdateShapeButtons"}));

    view->OnBuryPhase();
    EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_BURYING);
    EXPECT_EQ(Shown(view->m_pBtnMaiDi), c.banker);
    if (c.banker) {
      EXPECT_FALSE(view->m_pBtnMaiDi->IsInputEnabled());
    }
    EXPECT_EQ(view->clockChair, 2);
    EXPECT_EQ(view->clockSeconds, 30);
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "ShowStatusTip"), c.banker ? 0 : 1);
    // The banker's darkened hand: the cards the rule keeps.
    if (c.banker) {
      EXPECT_EQ(CardOf(Card(0, 3))->m_bDark, 0);
      EXPECT_EQ(CardOf(Card(0, 4))->m_bDark, 1);   // a five
      EXPECT_EQ(CardOf(Card(0, 7))->m_bDark, 1);   // the level card
      EXPECT_EQ(CardOf(Card(2, 3))->m_bDark, 0);   // a bottom card
      EXPECT_EQ(CardOf(52)->m_bDark, 1);
    } else {
      for (CCardGroup* card : view->m_pCards)
        if (auto* game = dynamic_cast<CPeMkCardGroup*>(card)) {
          EXPECT_EQ(game->m_bDark, 0);
        }
    }

    // The buried bottom: the banker learns the cards, the others get -1.
    const std::vector<CardId> buried = c.banker ? std::vector<CardId>{Card(0, 3), Card(0, 5), Card(2, 3), Card(1, 6, true)}
                                                : std::vector<CardId>{-1, -1, -1, -1};
    BuryMessage notice{2, {buried[0], buried[1], buried[2], buried[3]}};
    view->waits.clear();
    view->OnBottomBuried(&notice, sizeof notice);
    EXPECT_FALSE(Shown(view->m_pBtnMaiDi));
    EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_BURIED);
    EXPECT_EQ(view->waits, c.onlooker ? std::vector<std::string>{} : std::vector<std::string>{"80000201@1500"});
    const std::vector<CCardGroup*> atBottom = InPlace(CP_BOTTOM);
    ASSERT_EQ(atBottom.size(), 4u);
    for (const CCardGroup* card : atBottom) {
      EXPECT_EQ(card->m_bFaceUp, 1);
      EXPECT_EQ(card->m_nChair, -1);
      EXPECT_EQ(card->m_nRowCount, 4);
      EXPECT_EQ(card->m_nCardId, buried[static_cast<std::size_t>(card->m_nIndex)]);
    }
    EXPECT_EQ(view->CountCards(2, CP_HAND), 26);
    for (CCardGroup* card : view->m_pCards) {
      auto* game = dynamic_cast<CPeMkCardGroup*>(card);
      if (!game || game->m_nChair != 2) continue;
      EXPECT_EQ(game->m_bMarked, 0);
      EXPECT_EQ(game->m_bDark, 0);
    }

    // The throw phase: the bottom face down, play starts 300 ms later.
    view->waits.clear();
    view->OnThrowPhase();
    EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_THROWING);
    for (const CCardGroup* card : InPlace(CP_BOTTOM)) EXPECT_EQ(card->m_bFaceUp, 0);
    EXPECT_EQ(view->waits, std::vector<std::string>{"80000112@300"});
  }
}

// The trump is fixed when the bottom goes to the banker, though the table's
// trump suit still holds the server's "none": the hands are ordered by the
// decided show's suit (hearts) from then on, the bottom's cards among them:
// every trump (jokers, strong ranks, hearts) before every plain card.
TEST_F(BottomViewTest, TheHandWithTheBottomIsSortedByTheShownTrump) {
  const std::int32_t hearts = 2, level = 7;
  std::vector<CardId> own = {52, 107};
  for (std::int32_t rank : {1, 2, 3, 4, 5, 6}) own.push_back(Card(hearts, rank));
  for (std::int32_t rank : {8, 9, 10, 11, 12, 13}) own.push_back(Card(3, rank));
  for (std::int32_t rank : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) own.push_back(Card(1, rank));
  const std::vector<CardId> bottom = {Card(3, 9, true), Card(3, 6), Card(hearts, 8, true), Card(0, 3)};
  for (const std::int32_t ownChair : {2, 3}) {
    SCOPED_TRACE(ownChair == 2 ? "the banker" : "another player");
    MakeView(ownChair);
    view->layHands = true;
    Deal(own, 2, 2, hearts, level, ownChair == 2 ? bottom : std::vector<CardId>{});
    host.game.GetTableData().play.nTrumpSuit = -1;

    view->TakeBottomIntoHand();
    EXPECT_EQ(host.game.GetTrumpSuit(), hearts);
    std::vector<const CCardGroup*> hand;
    for (const CCardGroup* card : view->m_pCards)
      if (card && card->m_nChair == ownChair && card->m_nPlace == CP_HAND) hand.push_back(card);
    ASSERT_EQ(hand.size(), ownChair == 2 ? 30u : 26u);
    std::sort(hand.begin(), hand.end(), [](const CCardGroup* a, const CCardGroup* b) { return a->m_nIndex < b->m_nIndex; });
    std::string order;
    bool plainSeen = false, sorted = true;
    for (std::size_t i = 0; i < hand.size(); ++i) {
      const CardId id = hand[i]->m_nCardId;
      order += std::to_string(id) + " ";
      const bool trump = PeMkCardStrength(id, level, hearts) > PEMK_TRUMP_STRENGTH;
      if (trump && plainSeen) sorted = false;
      plainSeen = plainSeen || !trump;
      if (i > 0 && view->GetCardDisplayKey(hand[i - 1]->m_nCardId) < view->GetCardDisplayKey(id)) sorted = false;
    }
    EXPECT_TRUE(sorted) << order;
  }
}

// The bottom's marks stand on the banker's new cards until the bury, and
// leave the screen with them.
TEST_F(BottomViewTest, TheBottomsMarksLeaveTheScreenWithTheBury) {
  objects_->SetViewSize(1000, 700);
  objects_->SetViewCentre(500, 350);
  const std::vector<CardId> bottom = {Card(2, 3), Card(3, 5, true), Card(0, 12, true), Card(1, 6, true)};
  MakeView(2);
  view->layHands = true;
  Deal(OwnHand(), 2, 2, 3, 7, bottom);
  view->TakeBottomIntoHand();
  const auto drawnMarks = [&] {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < 108; ++i)
      if (const CPeMkCardGroup* card = view->GameCard(i))
        n += card->m_pMarkSprite && objects_->IndexOf(card->m_pMarkSprite->GetId()) >= 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(drawnMarks(), 4);
  // Two of the bottom's cards and two dealt ones buried.
  BuryMessage notice{2, {Card(2, 3), Card(3, 5, true), Card(0, 3), Card(0, 5)}};
  view->OnBottomBuried(&notice, sizeof notice);
  EXPECT_EQ(drawnMarks(), 0);
}

TEST_F(BottomViewTest, APickAsTheShowChairAndAsAnotherPlayer) {
  const std::int32_t hearts = 2;
  const std::vector<CardId> bottom = {Card(hearts, 6), Card(3, 3), Card(hearts, 9), Card(0, 4, true)};
  for (const std::int32_t own : {1, 3}) {
    const bool picker = own == 1;
    SCOPED_TRACE(picker ? "the show chair" : "another player");
    MakeView(own);
    host.AddUser(101, 1, 0, "<b>pick");
    Deal(picker ? OwnHand() : std::vector<CardId>{}, 0, 1, hearts, 12, picker ? bottom : std::vector<CardId>{});
    // The bottom as the bury notice left it: known to the picker only.
    BuryMessage buried{0, {-1, -1, -1, -1}};
    if (picker) std::copy(bottom.begin(), bottom.end(), buried.anCards);
    for (std::int32_t k = 0; k < 4; ++k) {
      CCardGroup* card = view->m_pCards[104 + k];
      card->m_nPlace = CP_BOTTOM;
      card->m_nIndex = k;
      card->m_nCardId = buried.anCards[k];
      card->m_nChair = -1;
    }

    view->OnPickPhase();
    EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_PICKING);
    EXPECT_EQ(view->clockChair, 1);
    EXPECT_EQ(view->clockSeconds, 20);
    EXPECT_EQ(Shown(view->m_pButtonBj), picker);
    EXPECT_EQ(Shown(view->m_pButtonJd), picker);
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "ShowStatusTip"), picker ? 0 : 1);

    // The server's pick: the seven given for the trump seven, the ten for the trump ten.
    const CardId seven = Card(0, 6), ten = Card(1, 9);
    const CardId picksGiven[] = {seven, ten};
    BottomPickRecord pick{1, 2, {seven, ten, -1, -1}, {bottom[0], bottom[2], -1, -1}};
    view->waits.clear();
    view->chat.clear();
    view->OnBottomPicked(&pick, sizeof pick);
    EXPECT_EQ(view->sounds.back(), "Snd_HitCard");
    EXPECT_EQ(view->waits, std::vector<std::string>{"80000200@500"});
    EXPECT_EQ(view->CountCards(1, CP_HAND), 26);
    EXPECT_EQ(view->CountCards(-1, CP_BOTTOM), 4);
    for (std::int32_t i = 0; i < 2; ++i) {
      const CCardGroup* given = view->FindCardById(picksGiven[i]);
      ASSERT_NE(given, nullptr);
      EXPECT_EQ(given->m_nPlace, CP_BOTTOM);
      EXPECT_EQ(given->m_bFaceUp, 1);
      // The picker's taken cards lay at 0 and 2; another player moves its unknown bottom cards in order.
      EXPECT_EQ(given->m_nIndex, picker ? 2 * i : i);
    }
    if (picker) {
      const CCardGroup* taken = view->FindCardById(bottom[0]);
      ASSERT_NE(taken, nullptr);
      EXPECT_EQ(taken->m_nPlace, CP_HAND);
      EXPECT_EQ(taken->m_nChair, 1);
      EXPECT_EQ(taken->m_bFaceUp, 1);
      EXPECT_EQ(host.game.GetTableData().play.nBottomCards[0], seven);
      EXPECT_EQ(host.game.GetTableData().play.nBottomCards[2], ten);
    }
    ASSERT_EQ(view->chat.size(), 2u);
    EXPECT_EQ(view->chat[0], FormatText(CPeMkTableView::kPickLineFormat, 16711680, QuoteRichText("<b>pick").c_str(),
                                        seven % 54, bottom[0] % 54));

    view->waits.clear();
    view->OnPickEnd();
    EXPECT_FALSE(Shown(view->m_pButtonBj));
    EXPECT_FALSE(Shown(view->m_pButtonJd));
    EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_THROWING);
    for (const CCardGroup* card : InPlace(CP_BOTTOM)) EXPECT_EQ(card->m_bFaceUp, 0);
    EXPECT_EQ(view->waits, std::vector<std::string>{"80000112@300"});
  }
}

TEST_F(BottomViewTest, AHostilePickIsBoundedAndSkipsUnknownCards) {
  MakeView(1);
  struct Case {
    const char* what;
    BottomPickRecord pick;
    std::size_t lines;
    std::int32_t hand;
  } cases[] = {
      {"a count past the bottom", {1, 1000, {Card(0, 6), -1, -1, -1}, {Card(2, 6), -1, -1, -1}}, 1, 25},
      {"a negative count", {1, -5, {Card(0, 6), -1, -1, -1}, {Card(2, 6), -1, -1, -1}}, 0, 26},
      {"ids outside the decks", {1, 2, {500, -7, -1, -1}, {108, Card(2, 9), -1, -1}}, 0, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deal(OwnHand(), 0, 1, 2, 12, {Card(2, 6), Card(2, 9), -1, -1});
    view->chat.clear();
    view->OnBottomPicked(&c.pick, sizeof c.pick);
    EXPECT_EQ(view->chat.size(), c.lines);
    EXPECT_EQ(view->CountCards(1, CP_HAND), c.hand);
  }
  // Short records are dropped before a word is read.
  Deal(OwnHand(), 0, 1, 2, 12, {});
  view->chat.clear();
  view->OnBottomPicked(&cases[0].pick, sizeof cases[0].pick - 1);
  view->OnBottomBuried(&cases[0].pick, sizeof(BuryMessage) - 1);
  EXPECT_TRUE(view->chat.empty());
  EXPECT_EQ(view->CountCards(1, CP_HAND), 26);
  EXPECT_EQ(host.game.GetTableStatus(), 0u);
}

TEST_F(BottomViewTest, BankerAndPartnerMarks) {
  MakeView(0);
  Deal(OwnHand(), 3, 3, 2, 7, {});
  for (std::int32_t chair = 0; chair < 4; ++chair)
    if (RecordingBoard* board = view->Board(chair)) board->banker = board->partner = -1;
  view->ShowBankerMarks();
  for (std::int32_t chair = 0; chair < 4; ++chair) {
    SCOPED_TRACE(chair);
    RecordingBoard* board = view->Board(chair);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->banker, chair == 3 ? 1 : 0);
    EXPECT_EQ(board->partner, chair == 3 ? -1 : chair == 1 ? 1 : 0);
  }
}

// In a bidding room the score-bidding box is done with once the banker is
// known: the marks take it away, so it is not left over the tricks.
TEST_F(BottomViewTest, TheBankerMarksTakeTheBiddingBoxAway) {
  MakeView(0);
  Deal(OwnHand(), 3, 3, 2, 7, {});
  view->OpenBidBox();
  ASSERT_NE(view->m_pBidBox, nullptr);
  ASSERT_TRUE(view->m_pBidBox->IsShown());
  view->ShowBankerMarks();
  EXPECT_FALSE(view->m_pBidBox->IsShown());
}

TEST_F(BottomViewTest, TheCallPhaseStartsTheClockAtTheOwnChair) {
  MakeView(1);
  Deal(OwnHand(), 0, 0, 2, 7, {});
  view->OnCallPhase();
  EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_CALLING);
  EXPECT_EQ(view->clockChair, 1);
  EXPECT_EQ(view->clockSeconds, 10);
  EXPECT_NE(view->m_hTableTick, 0u);
}

// ---- the bury hint and the own-turn tip ---------------------------------------------------------

// The colour a glyph of the panel was drawn in, found anywhere on it.
bool PanelHas(CanvasObject* panel, std::uint32_t pixel) {
  for (std::int32_t y = 0; y < 40; ++y)
    for (std::int32_t x = 0; x < 100; ++x)
      if ((panel->GetPixel(x, y) & 0xFFFFFF) == (pixel & 0xFFFFFF)) return true;
  return false;
}

TEST_F(BottomViewTest, TheHintCountsMissingOrExtraCards) {
  enum Op { kBury, kFollow };
  struct Case {
    const char* what;
    Op op;
    std::int32_t lead;  // the lead to follow
    std::int32_t raised;
    bool ownTurn;
    const char* shown;  // "short", "many" or none: hidden
  } cases[] = {
      {"bury, two raised", kBury, 0, 2, true, "short"},
      {"bury, six raised", kBury, 0, 6, true, "many"},
      {"bury, four raised", kBury, 0, 4, true, nullptr},
      {"bury, none raised", kBury, 0, 0, false, "short"},
      {"follow six, four raised", kFollow, 6, 4, true, "short"},
      {"follow four, five raised", kFollow, 4, 5, true, "many"},
      {"follow six, six raised", kFollow, 6, 6, true, nullptr},
      {"follow three: never shown", kFollow, 3, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView(0);
    Deal(OwnHand(), 0, 0, 2, 7, {});
    host.game.GetTableData().play.nCurrentChair = c.ownTurn ? 0 : 1;
    const std::vector<CardId> hand = OwnHand();
    Raise(std::vector<CardId>(hand.begin(), hand.begin() + c.raised));
    view->m_nBottomTipCount = c.lead;
    if (c.op == kBury)
      view->UpdateBottomTip();
    else
      view->UpdateFollowTip();
    if (!c.shown && c.lead < 4 && c.op == kFollow) {
      EXPECT_FALSE(Shown(view->m_pBottomTip));
      continue;
    }
    ASSERT_NE(view->m_pBottomTip, nullptr);
    EXPECT_EQ(Shown(view->m_pBottomTip), c.shown != nullptr);
    if (!c.shown) continue;
    const bool isShort = std::string(c.shown) == "short";
    EXPECT_EQ(PanelHas(view->m_pBottomTip, kShortPixel), isShort);
    EXPECT_EQ(PanelHas(view->m_pBottomTip, kTooManyPixel), !isShort);
    // Right of the bury button, above the own hand: 1000 x 700, a 70 x 30
    // button, 132-pixel cards and 29-pixel boards.
    EXPECT_DOUBLE_EQ(view->m_pBottomTip->GetX(), 500 + 35 + 50);
    EXPECT_DOUBLE_EQ(view->m_pBottomTip->GetY(),
                     700 - 15 - view->GetIntSetting(SETTING_LARGE_CARD_H) - view->GetIntSetting(SETTING_BOARD_HEIGHT) - 32);
  }
}

TEST_F(BottomViewTest, TheOwnTurnTipLeavesAnotherChairsTurnAlone) {
  MakeView(0);
  Deal(OwnHand(), 0, 0, 2, 7, {});
  Raise({Card(0, 3), Card(0, 5)});
  view->UpdateBottomTip();
  ASSERT_TRUE(Shown(view->m_pBottomTip));
  host.game.GetTableData().play.nCurrentChair = 1;
  view->m_nBottomTipCount = 2;  // a small lead would hide it on the own turn
  view->UpdateFollowTip();
  EXPECT_TRUE(Shown(view->m_pBottomTip));
  host.game.GetTableData().play.nCurrentChair = 0;
  view->UpdateFollowTip();
  EXPECT_FALSE(Shown(view->m_pBottomTip));
}


// A lead that comes in the wait before the start of play waits in the throw
// queue until play has started: the start's turn (the first chair) comes
// first, the lead's turn after it, not the other way round.
TEST_F(BottomViewTest, ALeadDuringTheWaitBeforePlayIsShownAfterPlayStarts) {
  MakeView(1);
  Deal(OwnHand(), 0, 0, 2, 7, {});
  ASSERT_NE(view->m_pEventQueue, nullptr);
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked);
    ASSERT_EQ(view->m_pEventQueue->IsBusy(), 0);
    if (picked)
      view->OnPickEnd();
    else
      view->OnThrowPhase();
    CardsThrow lead{};
    FillInvalid(lead.block.nCards, THROW_CARDS);
    lead.nChairNO = 3;
    lead.nNextChair = 2;
    lead.block.nCount = 1;
    lead.block.nCards[0] = Card(2, 5);
    view->OnThrow(&lead, CardsThrowWireSize(lead));
    EXPECT_EQ(view->m_pEventQueue->QueuedCount(), 1u) << "the lead was shown before play started";
    view->OnAuctionOver();
    EXPECT_EQ(view->m_pEventQueue->QueuedCount(), 0u) << "the lead still waits after play started";
    // The posted lead is shown (its record handled and freed); it releases
    // the queue once shown.
    Tick();
    view->m_pEventQueue->RunNext();
  }
}

}  // namespace
}  // namespace game_test
