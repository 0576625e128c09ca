// Shared set-up of the card-table tests: the game's two-deck card model (ids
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
#include "two_deck_model.h"

namespace rules_test {

using two_deck::Card;

// Rank numbers: 1 = two .. 4 = five .. 9 = ten .. 12 = king, 13 = ace.
constexpr std::int32_t kTwo = 1, kThree = 2, kFour = 3, kFive = 4, kSix = 5, kSeven = 6, kEight = 7, kNine = 8,
                       kTen = 9, kJack = 10, kQueen = 11, kKing = 12, kAce = 13;
constexpr std::int32_t kJokers = 4, kSmall = 1, kBig = 2;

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

inline std::int32_t Size(const std::vector<CardId>& ids) { return static_cast<std::int32_t>(ids.size()); }

// Pads a list with -1 to n places.
inline std::vector<CardId> Padded(std::vector<CardId> ids, std::size_t n) {
  if (ids.size() < n) ids.resize(n, -1);
  return ids;
}

// The card layer's own settlement counts level steps in score steps; the
// game's table sets no step (its settlement is its own), so the card-table
// tests build the game's table values with steps of 20 points unless a test
// asks otherwise.
struct TableParams {
  std::uint32_t options = 0;
  std::int32_t scoreStep = 20;
};

template <typename Table = CCardTable>
std::unique_ptr<Table> MakeCardTable(TableParams p = {}) {
  CardTableSetup setup = PeMkTableSetup(-1, -1, p.options);
  setup.scoreStep = p.scoreStep;
  return std::make_unique<Table>(setup);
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
