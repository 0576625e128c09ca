// The kept answers of the game's table (card strengths per level rank and
// trump suit, a card's place in the records, the hand lists) against
// straightforward walks, over many random tables: records in any order,
// cards moved by the table and written over from outside, levels and trumps
// changed between questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "pemk_fixture.h"
#include "tests/rules/pemk_deals.h"

namespace rules_test {
namespace {

// The first record of the id, walking all of them.
const CardRecord* FirstRecordOf(CPeMkTable& t, CardId id) {
  for (const CardRecord& record : t.GetBoutState()->cards)
    if (record.nCardID == id) return &record;
  return nullptr;
}

// The chair's hand cards in record order, at most 30.
std::vector<CardId> HandInRecords(CPeMkTable& t, std::int32_t chair, std::size_t limit) {
  std::vector<CardId> ids;
  for (const CardRecord& record : t.GetBoutState()->cards)
    if (record.nOwner == chair && record.nState == CARD_IN_HAND) ids.push_back(record.nCardID);
  if (ids.size() > limit) ids.resize(limit);
  return ids;
}

using KeptAnswers = LoggedGameTableTest;

TEST_F(KeptAnswers, StrengthsFollowTheLevelAndTrumpAsTheyChange) {
  std::mt19937 random(11);
  auto draw = [&](std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(hi - lo + 1));
  };
  CPeMkTable& t = table();
  for (int step = 0; step < 4000; ++step) {
    // The level or the trump alone, or both, changes between questions;
    // values outside the game's ranges too.
    const int change = draw(0, 3);
    if (change & 1) t.m_nLevelRank = draw(-1, 15);
    if (change & 2) t.m_nTrumpSuit = draw(-3, 6);
    for (int q = 0; q < 8; ++q) {
      const CardId id = draw(-2, 110);
      ASSERT_EQ(t.GetCardStrength(id), PeMkCardStrength(id, t.m_nLevelRank, t.m_nTrumpSuit))
          << "card " << id << " level " << t.m_nLevelRank << " trump " << t.m_nTrumpSuit;
    }
  }
}

// Suits turned about: another installed suit function.
std::int32_t TurnedSuit(std::int32_t id, std::int32_t options) {
  const std::int32_t suit = PeMkCardSuit(id, options);
  return suit < 4 ? 3 - suit : suit;
}

TEST_F(KeptAnswers, SuitSetsFollowTheLevelTrumpAndInstalledSuits) {
  std::mt19937 random(13);
  auto draw = [&](std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(hi - lo + 1));
  };
  const CardFunctionTable saved = CardFunctions;
  CPeMkTable& t = table();
  for (int step = 0; step < 2000; ++step) {
    if (step % 100 == 0) {  // the installed suits change alone between questions too
      InstallCardFunctions(step % 200 == 0 ? PeMkCardSuit : TurnedSuit, PeMkCardRank, PeMkCardOrder);
    } else {
      t.m_nLevelRank = draw(1, 13);
      t.m_nTrumpSuit = draw(-1, 4);
    }
    std::vector<CardId> cards(static_cast<std::size_t>(draw(0, 30)));
    for (CardId& id : cards) id = draw(-1, PEMK_CARDS - 1);
    const std::int32_t suit = draw(-1, 4);
    // The cards of the suit (every trump for the trump suit) and the one
    // plain suit of the set, walked with the installed functions.
    std::vector<CardId> expected;
    std::int32_t plain = -2;
    bool trumps = false;
    for (CardId id : cards) {
      if (!IsValidCardId(id)) continue;
      const bool trump = PeMkCardStrength(id, t.m_nLevelRank, t.m_nTrumpSuit) > PEMK_TRUMP_STRENGTH;
      if (suit == t.m_nTrumpSuit ? trump : !trump && CardSuit(id, 0) == suit) expected.push_back(id);
      trumps = trumps || trump;
      if (!trump) plain = plain == -2 || plain == CardSuit(id, 0) ? CardSuit(id, 0) : -1;
    }
    std::vector<CardId> out(cards.size() + 1, -1);
    const std::int32_t n = t.CollectSuitCards(out.data(), cards.data(), Size(cards), suit);
    ASSERT_EQ(std::vector<CardId>(out.begin(), out.begin() + n), expected) << "step " << step;
    const std::int32_t setSuit = plain >= 0 ? plain : plain == -2 && trumps ? t.m_nTrumpSuit : -1;
    ASSERT_EQ(t.GetCardsSuit(cards.data(), Size(cards)), setSuit) << "step " << step;
  }
  CardFunctions = saved;
}

TEST_F(KeptAnswers, RecordsAndHandsMatchAWalkOfTheRecords) {
  std::mt19937 random(12);
  auto draw = [&](std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(hi - lo + 1));
  };
  const std::int32_t states[] = {CARD_IN_DECK, CARD_IN_HAND, CARD_THROWN, CARD_OUT, CARD_BOTTOM};
  for (int deal = 0; deal < 300; ++deal) {
    std::vector<CardId> order(PEMK_CARDS);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    pemk_deals::FollowDeal shape;
    shape.hand.assign(order.begin(), order.begin() + draw(0, 40));  // a chair may hold more than 30 records
    std::shuffle(order.begin(), order.end(), random);
    auto t = pemk_deals::SeatedTable(shape, shape.hand, true, order);
    BoutState* bout = t->GetBoutState();
    for (int step = 0; step < 60; ++step) {
      switch (draw(0, 5)) {
        case 0:  // the table moves a card
          t->SetCardState(draw(0, PEMK_CARDS - 1), draw(-1, 4), states[draw(0, 4)]);
          break;
        case 1:
          t->TransferCard(draw(-1, 4), draw(-1, 4), draw(0, PEMK_CARDS - 1));
          break;
        case 2: {  // a record written from outside
          CardRecord& record = bout->cards[draw(0, PEMK_CARDS - 1)];
          record.nOwner = draw(-1, 4);
          record.nState = states[draw(0, 4)];
          break;
        }
        case 3:  // a record emptied, as a sent table hides the bottom
          bout->cards[draw(0, PEMK_CARDS - 1)].nCardID = -1;
          break;
        case 4:  // two records change places, as a record taken over may order them
          std::swap(bout->cards[draw(0, PEMK_CARDS - 1)], bout->cards[draw(0, PEMK_CARDS - 1)]);
          break;
        default: {  // a card not in the records written into an emptied one
          CardRecord* empty = std::find_if(std::begin(bout->cards), std::end(bout->cards),
                                           [](const CardRecord& r) { return r.nCardID == -1; });
          const CardId id = draw(0, PEMK_CARDS - 1);
          if (empty != std::end(bout->cards) && !FirstRecordOf(*t, id)) empty->nCardID = id;
          break;
        }
      }
      for (CardId id = -2; id <= PEMK_CARDS + 1; ++id)
        ASSERT_EQ(t->FindCardOwner(id), FirstRecordOf(*t, id)) << "deal " << deal << " card " << id;
      for (std::int32_t chair = -1; chair <= 4; ++chair) {
        CardId out[PEMK_HAND_PLACES];
        const std::int32_t n = t->GetChairCards(chair, out);
        ASSERT_EQ(std::vector<CardId>(out, out + n), HandInRecords(*t, chair, PEMK_HAND_PLACES))
            << "deal " << deal << " chair " << chair;
        ASSERT_EQ(t->CountHandCards(chair), static_cast<std::int32_t>(HandInRecords(*t, chair, PEMK_CARDS).size()));
        CardId ids[4];
        bool held = true;
        for (CardId& id : ids) {
          id = draw(-1, PEMK_CARDS - 1);
          const CardRecord* record = FirstRecordOf(*t, id);
          if (id != -1 && (!record || record->nState != CARD_IN_HAND || record->nOwner != chair)) held = false;
        }
        ASSERT_EQ(t->IsCardInHand(chair, ids, 4), held ? 1 : 0);
      }
    }
  }
}

}  // namespace
}  // namespace rules_test
