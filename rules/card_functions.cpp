#include "rules/card_functions.h"

#include <utility>

constinit CardFunctionTable CardFunctions = {
    DefaultCardIndex, DefaultCardSuit, DefaultCardRank, DefaultCardPoints, DefaultCardOrder, DefaultCardMapValue,
};

std::int32_t DefaultCardIndex(std::int32_t card, std::int32_t options) {
  return CardSuit(card, options) * 14 + CardRank(card, options);
}

std::int32_t DefaultCardSuit(std::int32_t, std::int32_t) { return 0; }

// Wraps at the top of the range (no card id is near it; a peer's id may be).
std::int32_t DefaultCardRank(std::int32_t card, std::int32_t) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(card) + 1u);
}

std::int32_t DefaultCardPoints(std::int32_t card, std::int32_t options) {
  std::int32_t rank = CardRank(card, options);
  if (rank == 4) return 5;                 // fives
  if (rank == 9 || rank == 12) return 10;  // tens and kings
  return 0;
}

std::int32_t DefaultCardMapValue(std::int32_t rank, std::int32_t trumpRank, std::int32_t) {
  if (rank == 14) return 21;  // small joker
  if (rank == 15) return 22;  // big joker
  if (rank == trumpRank) return 20;
  return rank;
}

namespace {

// Id 234 stands for "the trump card" of the installed model: its suit and
// rank are taken as the trump suit and trump rank.
constexpr std::int32_t kTrumpProbeCard = 234;

// The block a suit sorts in, given the trump suit: the trump suit always
// becomes 3 and neighbouring blocks alternate between even and odd suits.
std::int32_t SuitBlock(std::int32_t suit, std::int32_t trumpSuit) {
  static const std::int32_t kBlocks[4][4] = {
      {3, 0, 1, 2},  // trump suit 0
      {0, 3, 2, 1},  // trump suit 1: 1 <-> 3
      {1, 0, 3, 2},  // trump suit 2: 0 <-> 1, 2 <-> 3
      {0, 1, 2, 3},  // trump suit 3
  };
  if (trumpSuit < 0 || trumpSuit > 3 || suit < 0 || suit > 3) return suit;
  return kBlocks[trumpSuit][suit];
}

}  // namespace

std::int32_t DefaultCardOrder(std::int32_t card, std::int32_t, std::int32_t options) {
  const std::int32_t s = CardSuit(card, options);
  const std::int32_t r = CardRank(card, options);
  const std::int32_t ts = CardSuit(kTrumpProbeCard, 0);
  const std::int32_t tr = CardRank(kTrumpProbeCard, 0);
  if (s == 4 && r == 2) return 108;
  if (s == 4 && r == 1) return 107;
  if (s == ts && r == 2) return 106;
  if ((s + ts) % 2 == 0 && r == 2) return 105;
  if (s == ts && r == tr) return 104;
  if (r == tr && ts >= 0 && ts <= 3 && s >= 0 && s <= 3 && s != ts) {
    // The three other suits in ascending suit number get 101, 102, 103.
    std::int32_t place = s < ts ? s : s - 1;
    return 101 + place;
  }
  return SuitBlock(s, ts) * 13 + r;
}

void InstallCardFunctions(CardPropertyFn suit, CardPropertyFn rank, CardTrumpFn order) {
  CardFunctions.pfnSuit = suit;
  CardFunctions.pfnRank = rank;
  CardFunctions.pfnOrder = order;
}

std::int32_t CountCardsBySuit(const CardId* cards, std::int32_t n, std::int32_t* counts, std::int32_t limit,
                              std::int32_t options) {
  std::int32_t valid = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    std::int32_t k = CardIndex(cards[i], options);
    if (k >= 0 && k < limit) ++counts[k];  // an index below 0 would write before the table
    ++valid;
  }
  return valid;
}

namespace {

// The exchange sort shared by the three sorts; `before(a, b)` is true when
// a value a at position i and b at a later position must be exchanged.
template <typename OutOfOrder>
void ExchangeSort(std::int32_t* keys, CardId* cards, std::int32_t n, OutOfOrder outOfOrder) {
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    for (std::int32_t j = i + 1; j < n; ++j) {
      if (!outOfOrder(keys[i], keys[j])) continue;
      std::swap(keys[i], keys[j]);
      if (cards) std::swap(cards[i], cards[j]);
    }
  }
}

}  // namespace

void SortInts(std::int32_t* values, std::int32_t n) {
  ExchangeSort(values, nullptr, n, [](std::int32_t a, std::int32_t b) { return a > b; });
}

void SortCardsByKey(CardId* cards, std::int32_t* keys, std::int32_t n) {
  ExchangeSort(keys, cards, n, [](std::int32_t a, std::int32_t b) { return a > b; });
}

void SortCardsByKeyDesc(CardId* cards, std::int32_t* keys, std::int32_t n) {
  ExchangeSort(keys, cards, n, [](std::int32_t a, std::int32_t b) { return a < b; });
}
