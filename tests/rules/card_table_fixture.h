// Shared set-up of the card-table tests: the two-deck card model (ids
// 0..107; c = id mod 54 has suit c / 13 and rank c mod 13 + 1, 52 and 53 the
// small and big joker of suit 4), a table built with the game's parameters,
// and helpers that name cards, card indexes and count tables.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "rules/card_table.h"
#include "table_fixture.h"

namespace rules_test {

inline std::int32_t TwoDeckSuit(std::int32_t card, std::int32_t) {
  const std::int32_t c = card % 54;
  return c >= 52 ? 4 : c / 13;
}

inline std::int32_t TwoDeckRank(std::int32_t card, std::int32_t) {
  const std::int32_t c = card % 54;
  return c >= 52 ? c - 51 : c % 13 + 1;
}

// Rank numbers: 1 = two .. 4 = five .. 9 = ten .. 12 = king, 13 = ace.
constexpr std::int32_t kTwo = 1, kThree = 2, kFour = 3, kFive = 4, kSix = 5, kSeven = 6, kEight = 7, kNine = 8,
                       kTen = 9, kJack = 10, kQueen = 11, kKing = 12, kAce = 13;
constexpr std::int32_t kJokers = 4, kSmall = 1, kBig = 2;

// The id of a card (copy 0 or 1 of the two decks).
inline CardId Card(std::int32_t suit, std::int32_t rank, std::int32_t copy = 0) {
  return copy * 54 + (suit == kJokers ? 52 + rank - 1 : suit * 13 + rank - 1);
}

// The card index of a suit and rank.
inline std::int32_t Ix(std::int32_t suit, std::int32_t rank) { return suit * 14 + rank; }

// A count table: (index, count) pairs.
inline CountArray Counts(std::initializer_list<std::pair<std::int32_t, std::int32_t>> entries) {
  CountArray counts{};
  for (const auto& [index, count] : entries) counts[static_cast<std::size_t>(index)] += count;
  return counts;
}

// Both copies of each (suit, rank) as a pair; then single cards.
inline std::vector<CardId> Pairs(std::initializer_list<std::pair<std::int32_t, std::int32_t>> cards) {
  std::vector<CardId> ids;
  for (const auto& [suit, rank] : cards) {
    ids.push_back(Card(suit, rank, 0));
    ids.push_back(Card(suit, rank, 1));
  }
  return ids;
}

inline std::vector<CardId> Singles(std::initializer_list<std::pair<std::int32_t, std::int32_t>> cards) {
  std::vector<CardId> ids;
  for (const auto& [suit, rank] : cards) ids.push_back(Card(suit, rank));
  return ids;
}

inline std::vector<CardId> Join(std::vector<CardId> a, const std::vector<CardId>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::int32_t kGameRuns[RUN_TABLE_SIZE] = {0, 0, 2, 2};

struct TableParams {
  std::uint32_t options = 0;
  std::int32_t chairs = 4;
  std::int32_t scoreStep = 20;
  std::int32_t scoreThreshold = 80;
};

// A table with the game's parameters (108 cards, 2 decks, 4 bottom cards,
// 14 ranks per suit, runs of at least two pairs or triples).
template <typename Table = CCardTable>
std::unique_ptr<Table> MakeCardTable(TableParams p = {}) {
  return std::make_unique<Table>(-1, -1, 1, p.chairs, p.options, 0, 3, 108, 2, 30, 4, 64, 14, 17, kGameRuns, 25, 4, 2,
                                 400, 0, 100, 10, 10, 30, p.scoreStep, p.scoreThreshold, 1, 13, TwoDeckSuit,
                                 TwoDeckRank, DefaultCardOrder);
}

inline std::unique_ptr<CCardTable> MakeCardTable(std::uint32_t options) {
  TableParams p;
  p.options = options;
  return MakeCardTable(p);
}

// Keeps the process-wide card functions as they were before each test.
class CardTableTest : public TableTest {
 protected:
  CardTableTest() : saved_(CardFunctions) {}
  ~CardTableTest() override { CardFunctions = saved_; }

 private:
  CardFunctionTable saved_;
};

}  // namespace rules_test
