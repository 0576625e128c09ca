// Shared set-up of the game-table tests: a CPeMkTable built as the game's
// table (as the client's one instance is), card names, throw blocks,
// and a way to put cards into the chairs' hands of the table record without
// a deal (each card record is then in a hand, the bottom or the deck).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "card_table_fixture.h"
#include "rules/pemk_table.h"

namespace rules_test {

inline std::unique_ptr<CPeMkTable> MakeGameTable() { return std::make_unique<CPeMkTable>(PeMkTableSetup()); }

using two_deck::Block;

// Both copies of one card.
inline std::vector<CardId> Both(std::int32_t suit, std::int32_t rank) { return {Card(suit, rank), Card(suit, rank, 1)}; }

// One card of each suit of a rank (copy 0, or 1).
inline std::vector<CardId> FourSuits(std::int32_t rank, std::int32_t copy = 0) {
  return {Card(0, rank, copy), Card(1, rank, copy), Card(2, rank, copy), Card(3, rank, copy)};
}

// The ids of a list without the -1 places.
inline std::vector<CardId> Listed(const CardId* ids, std::int32_t n) {
  std::vector<CardId> out;
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0) out.push_back(ids[i]);
  return out;
}

inline std::vector<CardId> Sorted(std::vector<CardId> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

class GameTableTest : public CardTableTest {
 protected:
  GameTableTest() : table_(MakeGameTable()) {}

  CPeMkTable& table() { return *table_; }

  // Card records of all 108 cards in id order, in the deck.
  void ClearCards() {
    BoutState* bout = table().GetBoutState();
    for (CardId id = 0; id < PEMK_CARDS; ++id)
      bout->cards[id] = CardRecord{id, CardIndex(id, 0), CardSuit(id, 0), CardRank(id, 0), CARD_IN_DECK, -1, id, 0};
  }

  void SetCards(const std::vector<CardId>& ids, std::int32_t state, std::int32_t owner) {
    BoutState* bout = table().GetBoutState();
    for (CardId id : ids) {
      CardRecord* record = std::find_if(std::begin(bout->cards), std::end(bout->cards),
                                        [id](const CardRecord& r) { return r.nCardID == id; });
      ASSERT_NE(record, std::end(bout->cards)) << id;
      record->nState = state;
      record->nOwner = owner;
    }
  }

  void GiveHand(std::int32_t chair, const std::vector<CardId>& ids) { SetCards(ids, CARD_IN_HAND, chair); }

  std::unique_ptr<CPeMkTable> table_;
};

using LoggedGameTableTest = Logged<GameTableTest>;

}  // namespace rules_test
