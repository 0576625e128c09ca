// Random follow deals of the game's table, as the rules benchmarks and the
// tests that compare answers over many deals use them.
//
// A deal: a trump suit (-1: none) and a level rank, a lead of one of the
// game's shapes (a single, a pair, a pair run, a straight, four suits, four
// pairs or a four-suit run, of any suit and rank) that chair 2 has thrown,
// and 26 cards of the rest of the deck for chair 1 in the order drawn.
// SeatedTable puts a deal on a table of its own: the follower to throw, its
// hand in the card records, the lead as the trick's first throw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "rules/pemk_table.h"
#include "tests/rules/two_deck_model.h"

namespace pemk_deals {

constexpr std::int32_t kHand = 26;
constexpr std::int32_t kLeader = 2;
constexpr std::int32_t kFollower = 1;
constexpr int kLeadKinds = 7;

struct FollowDeal {
  std::int32_t trumpSuit = -1;
  std::int32_t levelRank = 13;
  ThrowBlock lead{};
  std::vector<CardId> hand;  // kHand cards of the follower
};

// The cards of a lead of the kind (0..6) at suit s and rank r (one of two
// copies where the kind takes one), empty where the ranks run out.
inline std::vector<CardId> LeadCards(int kind, std::int32_t s, std::int32_t r, std::int32_t copy) {
  using two_deck::Card;
  std::vector<CardId> cards;
  switch (kind) {
    case 0: return {Card(s, r, copy)};
    case 1: return {Card(s, r), Card(s, r, 1)};
    case 2:  // a pair run of two or three pairs
      for (std::int32_t k = 0; k < 2 + copy && r + k <= 13; ++k) cards.insert(cards.end(), {Card(s, r + k), Card(s, r + k, 1)});
      return cards;
    case 3:  // a straight of five
      if (r + 4 > 13) return {};
      for (std::int32_t k = 0; k < 5; ++k) cards.push_back(Card(s, r + k, copy));
      return cards;
    case 4:  // four suits
      for (std::int32_t suit = 0; suit < 4; ++suit) cards.push_back(Card(suit, r, copy));
      return cards;
    case 5:  // four pairs
      for (std::int32_t suit = 0; suit < 4; ++suit) cards.insert(cards.end(), {Card(suit, r), Card(suit, r, 1)});
      return cards;
    default:  // a four-suit run of two ranks
      if (r + 1 > 13) return {};
      for (std::int32_t k = 0; k < 2; ++k)
        for (std::int32_t suit = 0; suit < 4; ++suit) cards.push_back(Card(suit, r + k, copy));
      return cards;
  }
}

// A deal with a lead of the kind; the table's trump suit and level rank are
// set to the deal's (the lead is classified under them).
inline FollowDeal MakeFollowDeal(std::mt19937& random, CPeMkTable& table, int kind) {
  auto draw = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n)); };
  for (;;) {
    FollowDeal deal;
    deal.trumpSuit = draw(5) - 1;
    deal.levelRank = 1 + draw(13);
    table.m_nTrumpSuit = deal.trumpSuit;
    table.m_nLevelRank = deal.levelRank;
    const std::vector<CardId> lead = LeadCards(kind, draw(4), 1 + draw(13), draw(2));
    const std::int32_t shape = lead.empty() ? 0 : table.ClassifyShape(lead.data(), static_cast<std::int32_t>(lead.size()));
    if (shape == 0) continue;  // not a shape under this trump and level: draw again
    deal.lead = two_deck::Block(shape, lead);
    std::vector<CardId> deck;
    for (CardId id = 0; id < PEMK_CARDS; ++id)
      if (std::find(lead.begin(), lead.end(), id) == lead.end()) deck.push_back(id);
    std::shuffle(deck.begin(), deck.end(), random);
    deal.hand.assign(deck.begin(), deck.begin() + kHand);
    return deal;
  }
}

// The deal's hand by strength, the strongest last (equal strengths in the
// order given), as the table view keeps a hand.
inline std::vector<CardId> ByStrength(CPeMkTable& table, std::vector<CardId> hand) {
  std::stable_sort(hand.begin(), hand.end(),
                   [&](CardId a, CardId b) { return table.GetCardStrength(a) < table.GetCardStrength(b); });
  return hand;
}

// A table of its own for the deal: four players seated, the follower (chair
// 1) to throw with the hand in the card records, and the lead as the trick's
// first throw unless the follower leads itself. The records hold the cards
// in the order given (every id once), else in id order.
inline std::unique_ptr<CPeMkTable> SeatedTable(const FollowDeal& deal, const std::vector<CardId>& hand, bool led,
                                               std::vector<CardId> recordOrder = {}) {
  auto table = std::make_unique<CPeMkTable>(PeMkTableSetup());
  table->m_nTrumpSuit = deal.trumpSuit;
  table->m_nLevelRank = deal.levelRank;
  for (std::int32_t c = 0; c < 4; ++c) {
    auto* user = new TableUser;
    user->nUserID = 100 + c;
    user->nChairNO = c;
    if (table->AddPlayer(user) < 0) delete user;
  }
  table->m_dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
  table->m_nCurrentChair = kFollower;
  BoutState* bout = table->GetBoutState();
  if (recordOrder.empty()) {
    recordOrder.resize(PEMK_CARDS);
    std::iota(recordOrder.begin(), recordOrder.end(), 0);
  }
  for (std::int32_t place = 0; place < PEMK_CARDS; ++place) {
    const CardId id = recordOrder[static_cast<std::size_t>(place)];
    const bool held = std::find(hand.begin(), hand.end(), id) != hand.end();
    bout->cards[place] = CardRecord{id, CardIndex(id, 0), CardSuit(id, 0), CardRank(id, 0),
                                    held ? CARD_IN_HAND : CARD_IN_DECK, held ? kFollower : -1, place, 0};
  }
  if (led) {
    bout->nThrowCount = 1;
    bout->throws[0] = deal.lead;
  }
  return table;
}

// A throw of the follower with the cards.
inline CardsThrow FollowerThrow(const std::vector<CardId>& cards) {
  CardsThrow record{};
  record.nUserID = 100 + kFollower;
  record.nRoomID = -1;
  record.nTableNO = -1;
  record.nChairNO = kFollower;
  record.block = two_deck::Block(0, cards);
  return record;
}

}  // namespace pemk_deals
