// The own hand's selection on the table view: clicks and sweeps, the
// automatic picks, hints, the throw button with its failure lines, and the
// generic throw check and request.
#include <algorithm>
#include <vector>

#include "cardtable/card_table_view.h"
#include "cardtable/card_throw_sender.h"
#include "engine/widgets/button.h"
#include "rules/pemk_records.h"
#include "tests/cardtable/throw_view_fixture.h"

namespace cardtable_test {
namespace {

// Stands in for the connection: it keeps each throw record and returns a chosen answer, so a test
// can see both what was sent and how the answer travels back.
class FakeThrowSender : public CardThrowSender {
 public:
  std::int32_t SendThrow(const char*, const CardsThrow& record) override {
    sent.push_back(record);
    return answer;
  }
  std::vector<CardsThrow> sent;
  std::int32_t answer = 10;
};

class SelectionTest : public ThrowViewTest {
 protected:
  SelectionTest() { NewRecordingView({0, 0, 800, 600}); }
  // The own hand, face up, pool objects 0.. in hand order; the rest of the
  // pool back in the deck.
  void OwnHand(const std::vector<std::int32_t>& ids) {
    // The whole pool goes back first, because the loops call this repeatedly on one view and cards
    // left from a longer hand would still count as the own hand.
    for (CCardGroup* card : view_->m_pCards) {
      card->m_nChair = -1;
      card->m_nPlace = CP_DECK;
      card->m_bRaised = 0;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CCardGroup* card = view_->m_pCards[i];
      // The view finds the own cards by chair and place, so the chair must match the host's while
      // the seat is 0, the own side of the table. Index and row count must agree with the hand, as
      // they do after a real deal.
      card->m_nChair = host_.ownChair;
      card->m_nSeat = 0;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nRowCount = static_cast<std::int32_t>(ids.size());
      card->m_nCardId = ids[i];
      card->m_bFaceUp = 1;
      card->m_bRaised = 0;
      card->m_bSwept = 0;
    }
  }
  CCardGroup* At(std::size_t i) const { return view_->m_pCards[i]; }
  // Writes only as many flags as the lists hold. An empty list leaves the flags as OwnHand set
  // them, so OwnHand has to come first.
  void Set(const std::vector<int>& raised, const std::vector<int>& swept) {
    for (std::size_t i = 0; i < raised.size(); ++i) At(i)->m_bRaised = raised[i];
    for (std::size_t i = 0; i < swept.size(); ++i) At(i)->m_bSwept = swept[i];
  }
  std::vector<int> RaisedFlags(std::size_t n) const {
    std::vector<int> flags;
    for (std::size_t i = 0; i < n; ++i) flags.push_back(At(i)->m_bRaised);
    return flags;
  }
  void ShowThrowButton() {
    view_->m_pBtnThrow->Show();
    view_->m_pBtnThrow->EnableInput(1);
  }

  // Objects 0 and 1 are copies of one card, as adding 54 gives the same card from the next deck.
  // The other five are single cards. The expected flag lists below depend on this order.
  const std::vector<std::int32_t> hand_ = {Card(0, 3), Card(0, 3) + 54, Card(1, 5), Card(1, 6), Card(2, 9),
                                           Card(3, 11), Card(3, 12)};
};

// ---- click and sweep ----

TEST_F(SelectionTest, ClicksAndSweepsRaiseAndLower) {
  // If all swept cards are raised already, they go down; if at least one is not, all of them go
  // up. A mix of 1, 0, 1 therefore becomes 1, 1, 1. A raised card outside the sweep keeps its
  // state. A click is a sweep over one card.
  const struct {
    const char* name;
    std::vector<int> raised, swept, after;
  } cases[] = {
      {"click a lowered card", {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {"click a raised card", {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
      {"sweep over raised cards", {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}},
      {"sweep over a mix", {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
      {"sweep beside a raised card", {1, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 0}},
      {"five swept, no hint found", {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(hand_);
    Set(c.raised, c.swept);
    rv_->sounds.clear();
    // The hint counter runs on across the cases, so the difference is checked: one click asks for
    // one hint, however many cards were swept.
    const int hints = rv_->hints;
    view_->OnHandCardClicked(At(1));
    EXPECT_EQ(RaisedFlags(c.after.size()), c.after);
    // The swept marks must be gone from the whole hand, or the next click would take these cards
    // along again.
    for (std::size_t i = 0; i < hand_.size(); ++i) EXPECT_EQ(At(i)->m_bSwept, 0) << i;
    EXPECT_EQ(rv_->sounds, std::vector<std::string>{"Snd_HitCard"});
    EXPECT_EQ(rv_->hints, hints + 1);
  }
}

TEST_F(SelectionTest, ALeadSweepOfMoreThanFourBecomesTheBestCombinationAmongThem) {
  // What the hint search finds among the raised cards, per kind asked.
  std::vector<std::int32_t> asked;
  // The view ranks each finding by 1000 times its number of different indices plus its count. The
  // third finding with 3001 thus beats the second with 2003, although its count is smaller. Its
  // cards are objects 2, 3 and 0, which gives the flags 1, 0, 1, 1, 0.
  rv_->follow = [&](const std::int32_t* ids, std::int32_t n, std::int32_t* out, ThrowCombination& record) {
    asked.push_back(record.nKind);
    EXPECT_EQ(n, 5);
    const std::vector<std::int32_t> raised(ids, ids + n);
    std::vector<std::int32_t> found;
    switch (record.nKind) {
      case 0x10: found = {Card(0, 3)}; break;                                     // 1 index: 1000 + 1
      case 0x20: found = {Card(0, 3), Card(0, 3) + 54, Card(1, 5)}; break;        // 2 indices: 2000 + 3
      case 0x40: found = {Card(1, 5), Card(1, 6), Card(0, 3)}; record.nCount = 1; // 3 indices: 3000 + 1
        break;
      case 0x100: found = {Card(0, 3), Card(1, 5), Card(1, 6)}; record.nCount = 1;  // equal: not taken
        break;
    }
    // Findings that set no count of their own count as many as the cards found: three cards on two
    // indices make 2003.
    if (record.nCount == 0) record.nCount = static_cast<std::int32_t>(found.size());
    std::copy(found.begin(), found.end(), out);
    return 1;
  };
  // The search needs more than four swept cards, no raised card outside them, no throw on the
  // table yet and no matching hint. Each later row breaks one of the first, second and fourth
  // conditions, and the sweep then stays as it is.
  const struct {
    const char* name;
    std::vector<int> raised, swept, after;
    std::int32_t matchingHint, trickThrows;
    bool searched;
  } cases[] = {
      {"five swept while leading", {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, {1, 0, 1, 1, 0, 0, 0}, 0, 0, true},
      {"four swept stay", {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0}, 0, 0, false},
      {"a raised card outside the sweep", {0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0, 1}, 0, 0,
       false},
      {"a matching hint raised itself", {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, 1, 0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(hand_);
    Set(c.raised, c.swept);
    // The stub writes into this list by reference, so it is emptied for each case, or kinds asked
    // earlier would be counted again.
    asked.clear();
    rv_->matchingHint = c.matchingHint;
    rv_->trickThrows = c.trickThrows;
    view_->OnHandCardClicked(At(0));
    EXPECT_EQ(RaisedFlags(c.after.size()), c.after);
    EXPECT_EQ(asked, c.searched ? (std::vector<std::int32_t>{0x10, 0x20, 0x40, 0x100}) : std::vector<std::int32_t>{});
  }
}

TEST_F(SelectionTest, AFollowingSweepMatchesALeadOfMoreThanThreeCards) {
  std::vector<std::int32_t> askedKinds;
  // When following, the pair search is asked instead of the lead search, with the kind of the lead
  // and only the five raised cards. The -1 ends the list of two cards found.
  rv_->pairs = [&](const std::int32_t*, std::int32_t n, std::int32_t* out, ThrowCombination& record) {
    askedKinds.push_back(record.nKind);
    EXPECT_EQ(n, 5);
    out[0] = Card(1, 5);
    out[1] = Card(1, 6);
    out[2] = -1;
    return 1;
  };
  // Four is the smallest lead that starts the search. With a lead of three nothing is asked and
  // all five swept cards stay up.
  for (const std::int32_t leadCount : {4, 3}) {
    SCOPED_TRACE(leadCount);
    OwnHand(hand_);
    Set({}, {1, 1, 1, 1, 1});
    askedKinds.clear();
    rv_->trickThrows = 1;
    rv_->lead.nKind = 0x20;
    rv_->lead.nCount = leadCount;
    view_->OnHandCardClicked(At(0));
    if (leadCount == 4) {
      EXPECT_EQ(askedKinds, std::vector<std::int32_t>{0x20});
      EXPECT_EQ(Raised(), (std::vector<std::int32_t>{Card(1, 5), Card(1, 6)}));
    } else {
      EXPECT_TRUE(askedKinds.empty());
      EXPECT_EQ(Raised().size(), 5u);
    }
  }
}

TEST_F(SelectionTest, LoweringAllClearsTheRaisedOwnCardsAndThePendingSelection) {
  OwnHand(hand_);
  Set({1, 0, 1, 1}, {});
  // A card still in flight must be lowered too and lose its moving mark, or its display would stay
  // with the effect.
  At(2)->m_bMoving = 1;
  // Object 50 lies outside the seven-card hand and belongs to chair 2. It stays raised, which
  // shows that only the own chair's cards are lowered.
  CCardGroup* other = view_->m_pCards[50];
  other->m_nChair = 2;
  other->m_nPlace = CP_HAND;
  other->m_bRaised = 1;
  view_->m_bSelectionChanged = 3;
  view_->LowerAllCards();
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(At(2)->m_bMoving, 0);
  EXPECT_EQ(other->m_bRaised, 1);
  EXPECT_EQ(view_->m_bSelectionChanged, 0);
}

// ---- throw button ----

TEST_F(SelectionTest, TheThrowButtonSendsTheRaisedCardsAndWritesTheFailures) {
  // Only 10100 and 222075 write a chat line, each its own. Another answer, such as 5, passes
  // silently just like 10.
  const struct {
    std::int32_t answer;
    std::vector<std::string> chat;
  } cases[] = {
      {10, {}},
      {10100, {" <z=zv系统通知> <c=255>出牌 失败<>\r\n"}},
      {222075, {" <z=zv系统通知> <c=255>甩牌失败 出小<>\r\n"}},
      {5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    OwnHand(hand_);
    ShowThrowButton();
    Set({0, 1, 0, 1, 0, 0, 1}, {});
    At(3)->m_nCardId = -1;  // a raised card without an id is not sent
    rv_->chat.clear();
    rv_->throwStub = [&] { return c.answer; };
    view_->ThrowRaisedCards();
    // Objects 1, 3 and 6 are raised, and object 3 has no id, so two ids go out in hand order.
    EXPECT_EQ(rv_->thrown, (std::vector<std::int32_t>{Card(0, 3) + 54, Card(3, 12)}));
    EXPECT_EQ(rv_->chat, c.chat);
    EXPECT_EQ(RaisedFlags(7), (std::vector<int>{0, 1, 0, 1, 0, 0, 1}));  // kept until the echo
  }
}

TEST_F(SelectionTest, TheThrowButtonDoesNothingWhenItMayNotThrow) {
  // The first row has nothing to throw, and the others have two cards raised but break one
  // condition each. The throw must stop before the request, so neither the stub runs nor a failure
  // line appears.
  const struct {
    const char* name;
    bool lookOn, ended, shown, enabled, raised;
  } cases[] = {
      {"nothing raised", false, false, true, true, false},
      {"onlooker", true, false, true, true, true},
      {"game ended by a leave", false, true, true, true, true},
      {"button hidden", false, false, false, true, true},
      {"button disabled", false, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(hand_);
    host_.lookOn = c.lookOn;
    host_.endedByLeave = c.ended;
    c.shown ? view_->m_pBtnThrow->Show() : view_->m_pBtnThrow->Hide();
    view_->m_pBtnThrow->EnableInput(c.enabled ? 1 : 0);
    if (c.raised) Set({1, 1}, {});
    bool called = false;
    rv_->throwStub = [&] {
      called = true;
      return 10;
    };
    view_->ThrowRaisedCards();
    EXPECT_FALSE(called);
    EXPECT_TRUE(rv_->chat.empty());
  }
}

TEST_F(SelectionTest, RaisedCardsAreSentOnlyUpToTheirListsPlaces) {
  std::vector<std::int32_t> big;
  // Ids equal positions here, so the last id sent tells where the list was cut: of 0 to 69 the
  // first 64 go out, ending with 63.
  for (std::int32_t i = 0; i < 70; ++i) big.push_back(i);
  OwnHand(big);
  for (std::size_t i = 0; i < big.size(); ++i) At(i)->m_bRaised = 1;
  ShowThrowButton();
  rv_->throwStub = [] { return 10; };
  view_->ThrowRaisedCards();
  ASSERT_EQ(rv_->thrown.size(), 64u);
  EXPECT_EQ(rv_->thrown.back(), 63);
}

TEST_F(SelectionTest, TheRemindButtonLowersRaisesTheHintAndThrowsIt) {
  OwnHand(hand_);
  ShowThrowButton();
  Set({1, 1}, {});
  // The stub hint raises object 4 only. Since the two cards raised before are not in the throw,
  // they must have been lowered before the hint was asked.
  rv_->hintAction = [&] { At(4)->m_bRaised = 1; };
  rv_->throwStub = [] { return 10; };
  view_->ThrowHint();  // the remind button is hidden: nothing
  EXPECT_EQ(rv_->hints, 0);
  view_->m_pBtnRemind->Show();
  view_->m_pBtnRemind->EnableInput(1);
  view_->ThrowHint();
  EXPECT_EQ(rv_->hints, 1);
  EXPECT_EQ(rv_->thrown, std::vector<std::int32_t>{Card(2, 9)});
}

// ---- the generic throw ----

TEST_F(SelectionTest, TheGenericThrowSendsTheBestReadingAndKeepsTheCardModel) {
  FakeThrowSender sender;
  // Both ids are the same card from two decks, so the best reading is a pair.
  const std::int32_t pair[] = {Card(2, 9), Card(2, 9) + 54};
  EXPECT_EQ(view_->ThrowSelected(pair, 2), 10100);  // no connection
  view_->SetThrowSender(&sender);
  sender.answer = 222075;
  EXPECT_EQ(view_->ThrowSelected(pair, 2), 222075);
  ASSERT_EQ(sender.sent.size(), 1u);
  const CardsThrow& sent = sender.sent[0];
  EXPECT_EQ(sent.nChairNO, host_.ownChair);
  EXPECT_EQ(sent.block.nShape, COMB_PAIR);
  EXPECT_EQ(sent.block.nCount, 2);
  // The order of the two cards in the record is left open, so any permutation passes. The place
  // after them must read -1, which marks the end of the cards.
  EXPECT_TRUE(std::is_permutation(sent.block.nCards, sent.block.nCards + 2, pair));
  EXPECT_EQ(sent.block.nCards[2], -1);
  // The scratch table put back the functions the game installed.
  EXPECT_EQ(CardFunctions.pfnSuit, &DeckSuit);
  EXPECT_EQ(CardFunctions.pfnRank, &DeckRank);
  // Nothing to read: no request.
  const std::int32_t none[] = {-1, -1};
  // Entries of -1 are no cards, and a count of 0 leaves the pair unread. Both give the same answer
  // as a missing connection, and the sender is not called again.
  EXPECT_EQ(view_->ThrowSelected(none, 2), 10100);
  EXPECT_EQ(view_->ThrowSelected(pair, 0), 10100);
  EXPECT_EQ(sender.sent.size(), 1u);
}

// The request names the chair that plays next: the next lower chair,
// wrapping round to the highest.
TEST_F(SelectionTest, TheGenericThrowNamesTheNextLowerChair) {
  const struct {
    // With four chairs, chair 2 is followed by 1, and chair 0 wraps to 3. With three chairs it
    // wraps to 2, so the wrap depends on the host's chair count.
    std::int32_t chairs, own, next;
  } cases[] = {{4, 2, 1}, {4, 0, 3}, {3, 0, 2}, {3, 2, 1}};
  const std::int32_t single[] = {Card(2, 9)};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chairs << " chairs, own " << c.own);
    host_.chairs = c.chairs;
    host_.ownChair = c.own;
    // The view is built anew after chair count and own chair are set, so that it starts from the
    // values of the case.
    NewRecordingView({0, 0, 800, 600});
    FakeThrowSender sender;
    view_->SetThrowSender(&sender);
    EXPECT_EQ(view_->ThrowSelected(single, 1), 10);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].nChairNO, c.own);
    EXPECT_EQ(sender.sent[0].nNextChair, c.next);
  }
}

// ---- automatic picks ----

TEST_F(SelectionTest, AutomaticPicksRaiseByValueAndCount) {
  const std::int32_t d3 = Card(0, 3), c5 = Card(1, 5), h9 = Card(2, 9), s4 = Card(3, 4);
  // Four copies of the diamond three (the lowest card), one club five, two heart nines.
  const std::vector<std::int32_t> hand = {d3, d3 + 54, d3 + 108, d3 + 162, c5, h9, h9 + 54, s4, s4 + 54};
  // The answer is the number of cards raised, 2 for a pair and 0 when no value occurs often
  // enough. AutoPickCards returns nothing, so its row supplies a 0.
  const struct {
    const char* name;
    std::function<std::int32_t(CCardTableView&)> pick;
    std::vector<std::int32_t> raised;
    std::int32_t answer;
  } cases[] = {
      {"auto pick passes over four copies to the lowest single", [](CCardTableView& v) { v.AutoPickCards(); return 0; },
       {c5}, 0},
      {"lowest pair", [](CCardTableView& v) { return v.RaiseLowestOfCount(2); }, {s4, s4 + 54}, 2},
      {"no triple: index 0, which no card has", [](CCardTableView& v) { return v.RaiseLowestOfCount(3); }, {}, 0},
      {"cards of an index", [](CCardTableView& v) { return v.RaiseCardsOfIndex(CardIndex(Card(2, 9), 0)); },
       {h9, h9 + 54}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(hand);
    EXPECT_EQ(c.pick(*view_), c.answer);
    std::vector<std::int32_t> raised = Raised();
    // Raised cards come in hand order while the expected lists are in ascending ids, hence the
    // sorting.
    std::sort(raised.begin(), raised.end());
    EXPECT_EQ(raised, c.raised);
  }
  // Counting raises every card whose value occurs that often, then hints.
  OwnHand(hand);
  const int hints = rv_->hints;
  // Unlike the search for the lowest pair, this raises both pairs. The single and the four copies
  // stay down, because the count must match exactly.
  view_->RaiseCardsOfCount(2);
  EXPECT_EQ(Raised(), (std::vector<std::int32_t>{h9, h9 + 54, s4, s4 + 54}));
  EXPECT_EQ(rv_->hints, hints + 1);
  // Auto pick with a lowest card held at most three times raises its copies.
  OwnHand({c5, d3, d3 + 54, h9});
  view_->AutoPickCards();
  EXPECT_EQ(Raised(), (std::vector<std::int32_t>{d3, d3 + 54}));
}

TEST_F(SelectionTest, ATrumpLeadRaisesALowSingleOfTheLastCardsSuit) {
  // The last card of the hand names the suit. In the first row that is suit 0: the doubled Card(0,
  // 3) is no single, and Card(0, 1) goes before Card(0, 7). Where the search finds no single, the
  // last card itself is raised, as in the third row, whose suit is not searched at all.
  const struct {
    const char* name;
    std::vector<std::int32_t> hand;  // by hand index
    std::vector<std::int32_t> raised;
  } cases[] = {
      {"the single with id 0", {Card(0, 3), Card(0, 3) + 54, Card(0, 1), Card(2, 5), Card(0, 7)}, {Card(0, 1)}},
      {"no single: the last card", {Card(0, 3), Card(0, 3) + 54, Card(2, 5), Card(0, 7), Card(0, 7) + 54},
       {Card(0, 7) + 54}},
      {"a suit the search leaves out", {Card(3, 3), Card(3, 2), Card(3, 9)}, {Card(3, 9)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(c.hand);
    view_->RaiseTrumpLead();
    EXPECT_EQ(Raised(), c.raised);
  }
}

TEST_F(SelectionTest, AHintWithinCardsIsAskedAgainWithAClearedRecord) {
  OwnHand(hand_);
  Set({1}, {});
  std::vector<std::int32_t> kinds;
  // The first request fails but leaves a count of 9 in the record. The stub succeeds only on kind
  // 0, so the second request must come with the kind cleared.
  rv_->pairs = [&](const std::int32_t*, std::int32_t, std::int32_t* out, ThrowCombination& record) {
    kinds.push_back(record.nKind);
    if (record.nKind != 0) {
      record.nCount = 9;  // filled, nothing found
      return 0;
    }
    out[0] = Card(1, 6);
    out[1] = -1;
    return 1;
  };
  EXPECT_EQ(view_->RaiseHintInHand(COMB_PAIR, 1), 1);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{COMB_PAIR, 0}));
  // Object 0 was raised before the call and is down now: the hint replaces the selection instead
  // of adding to it.
  EXPECT_EQ(Raised(), std::vector<std::int32_t>{Card(1, 6)});
  // Without raising: the answer only.
  EXPECT_EQ(view_->RaiseHintWithin(hand_.data(), 3, COMB_PAIR, 0), 1);
  EXPECT_TRUE(Raised().empty());
  rv_->pairs = nullptr;
  EXPECT_EQ(view_->RaiseHintWithin(hand_.data(), 3, COMB_PAIR, 1), 0);
  OwnHand({});
  EXPECT_EQ(view_->RaiseHintInHand(COMB_PAIR, 1), 0);
}

// ---- generic selection ----

TEST_F(SelectionTest, TheGenericSelectionCompletesAPairAndJudgesTheThrowButton) {
  OwnHand(hand_);
  Set({1}, {});  // one diamond three of two
  // The answer 1 says that a card was added. It raises the second copy of the same value and marks
  // the selection with 2; a card without a partner gives 0 and stays alone.
  EXPECT_EQ(view_->CompleteSelection(), 1);
  EXPECT_EQ(Raised(), (std::vector<std::int32_t>{Card(0, 3), Card(0, 3) + 54}));
  EXPECT_EQ(view_->m_bSelectionChanged, 2);
  EXPECT_EQ(view_->m_pBtnThrow->IsInputEnabled(), 1);  // a pair leads
  // A single without a partner is whole already.
  OwnHand(hand_);
  Set({0, 0, 0, 0, 1}, {});
  EXPECT_EQ(view_->CompleteSelection(), 0);
  // Following a lead of two with three raised cards: not playable.
  OwnHand(hand_);
  // The three cards are a pair and a stray, one more than the lead of two, so the button goes off.
  // Lowering the third leaves a pair that fits the lead.
  Set({1, 1, 1}, {});
  rv_->trickThrows = 1;
  rv_->lead.nKind = COMB_PAIR;
  rv_->lead.nCount = 2;
  view_->UpdateThrowButton();
  EXPECT_EQ(view_->m_pBtnThrow->IsInputEnabled(), 0);
  Set({1, 1, 0}, {});
  view_->UpdateThrowButton();
  EXPECT_EQ(view_->m_pBtnThrow->IsInputEnabled(), 1);
}

TEST_F(SelectionTest, TheTurnHookFlashesAndShowsTheControlsOfThePhase) {
  // The flash follows the turn alone: it comes on the own turn in any phase, unless the user is
  // watching or a replay runs. The throw controls also need the throwing phase, and the start
  // button needs a waiting table outside a match, whoever's turn it is.
  const struct {
    const char* name;
    std::int32_t current;
    std::uint32_t status;
    bool lookOn, replay;
    int flashes;
    bool throwShown, startShown;
    bool match = false;
  } cases[] = {
      {"own turn to throw", 0, TS_PLAYING_GAME | TS_WAITING_THROW, false, false, 1, true, false},
      {"own turn to bury", 0, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM, false, false, 1, false, false},
      {"another chair's turn", 1, TS_PLAYING_GAME | TS_WAITING_THROW, false, false, 0, false, false},
      {"watching the chair", 0, TS_PLAYING_GAME | TS_WAITING_THROW, true, false, 0, false, false},
      {"a replay", 0, TS_PLAYING_GAME | TS_WAITING_THROW, false, true, 0, false, false},
      {"the table waits for the start", 1, TS_WAITING_START, false, false, 0, false, true},
      {"waiting for the start on the own turn", 0, TS_WAITING_START, false, false, 1, false, true},
      // The server starts a match's rounds.
      {"a match between its rounds", 1, TS_WAITING_START, false, false, 0, false, false, true},
      {"a match's own turn to throw", 0, TS_PLAYING_GAME | TS_WAITING_THROW, false, false, 1, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand(hand_);
    // The throw button is enabled only for a playable selection, so a pair is raised to keep that
    // condition from hiding the effect of the phase.
    Set({1, 1}, {});  // a pair: a lead
    // The buttons are hidden and disabled before each case, so a control seen afterwards was shown
    // by this call and not by an earlier one.
    for (Button* button : {view_->m_pBtnThrow, view_->m_pBtnRemind, view_->m_pBtnStartGame}) {
      button->Hide();
      button->EnableInput(0);
    }
    rv_->hints = 0;
    host_.flashes = 0;
    host_.data.current = c.current;
    host_.data.status = c.status;
    host_.lookOn = c.lookOn;
    host_.replay = c.replay;
    host_.match = c.match;
    view_->UpdateTurnControls();
    EXPECT_EQ(host_.flashes, c.flashes);
    EXPECT_EQ(view_->m_pBtnThrow->IsShown() != 0, c.throwShown);
    EXPECT_EQ(view_->m_pBtnThrow->IsInputEnabled(), c.throwShown ? 1 : 0);
    // Showing the throw controls also asks for one hint, so a player finds suggestions ready at
    // the start of the turn; in the other phases none is asked.
    EXPECT_EQ(rv_->hints, c.throwShown ? 1 : 0);
    EXPECT_EQ(view_->m_pBtnRemind->IsShown() != 0, c.throwShown);
    EXPECT_EQ(view_->m_pBtnRemind->IsInputEnabled(), c.throwShown ? 1 : 0);
    EXPECT_EQ(view_->m_pBtnStartGame->IsShown() != 0, c.startShown);
  }
}

}  // namespace
}  // namespace cardtable_test
