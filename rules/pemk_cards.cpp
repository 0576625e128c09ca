/*
 * Works out a card's suit, rank and strength by plain arithmetic on its id, and builds counting,
 * moving and lowest-rank helpers on such answers. Strength calls the suit and rank functions here
 * directly, while the sort key and the helpers that take card ids go through CardSuit and
 * CardRank. The counting helpers only add to the caller's table, so several lists can be summed in
 * one.
 */
#include "rules/pemk_cards.h"

#include <algorithm>

std::int32_t IsValidChair(std::int32_t chair) { return chair >= 0 && chair < PEMK_CHAIRS ? 1 : 0; }

std::int32_t PeMkCardSuit(std::int32_t id, std::int32_t) {
  // The two decks fold together: ids 6 and 60 both give 6, so suit 0 and, in PeMkCardRank, rank 7.
  const std::int32_t c = id % 54;
  return c >= 52 ? PEMK_JOKER_SUIT : c / 13;
}

std::int32_t PeMkCardRank(std::int32_t id, std::int32_t) {
  const std::int32_t c = id % 54;
  return c >= 52 ? c - 51 : c % 13 + 1;
}

std::int32_t PeMkCardSortKey(CardId id) { return CardSuit(id, 0) * 15 + CardRank(id, 0); }

namespace {

// The band of a plain suit under each trump suit 0..3; without a trump suit
// every suit is its own band.
std::int32_t PlainBand(std::int32_t suit, std::int32_t trumpSuit) {
  static constexpr std::int32_t kBands[4][4] = {
      {-1, 0, 1, 2},  // trump suit 0
      {0, -1, 2, 1},  // trump suit 1
      {1, 0, -1, 2},  // trump suit 2
      {0, 1, 2, -1},  // trump suit 3
  };
  if (trumpSuit < 0 || trumpSuit > 3 || suit < 0 || suit > 3) return suit;
  return kBands[trumpSuit][suit];
}

}  // namespace

std::int32_t PeMkCardStrength(CardId id, std::int32_t levelRank, std::int32_t trumpSuit) {
  // The game's own suit and rank, which its table installs for every caller:
  // asked directly, as every throw check and hint asks this many times.
  const std::int32_t s = PeMkCardSuit(id, 0);
  const std::int32_t r = PeMkCardRank(id, 0);
  // A value outside 0..3 names no suit: only the permanent trumps and the
  // level cards are trumps then.
  const std::int32_t t = trumpSuit >= 0 && trumpSuit <= 3 ? trumpSuit : -1;
  // The level rank is tested first, so a five under level rank 4 gets 200 or 199, not 180 or 179.
  // Jokers are kept out because their ranks 1 and 2 are also those of the two and the three.
  if (r == levelRank && s != PEMK_JOKER_SUIT) return s == t ? 200 : 199;
  if (r == 2) return s == PEMK_JOKER_SUIT ? 190 : (s == t ? 170 : 169);
  if (r == 1) return s == PEMK_JOKER_SUIT ? 189 : (s == t ? 160 : 159);
  if (r == 4) return s == t ? 180 : 179;
  if (s == t) return r + 100;
  // Steps of 14 keep the bands apart, as plain ranks end at 13: under trump suit 1, an ace of suit
  // 3 is 13 + 14 * 1 = 27, and suit 2 starts above 28.
  return r + 14 * PlainBand(s, t);
}

std::int32_t PeMkCardOrder(std::int32_t id, std::int32_t levelRank, std::int32_t trumpSuit) {
  return PeMkCardStrength(id, levelRank, trumpSuit);
}

void CountCardsByIndex(const CardId* cards, std::int32_t n, std::int32_t* table) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const std::int32_t index = CardIndex(cards[i], 0);
    if (index >= 0 && index < CARD_INDEX_COUNT) ++table[index];
  }
}

void CountCardsBySuitRank(const CardId* cards, std::int32_t n, std::int32_t* table) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const std::int32_t s = CardSuit(cards[i], 0);
    const std::int32_t r = CardRank(cards[i], 0);
    const std::int32_t place = s * 15 + r;
    if (place < 0 || place >= SORT_KEY_COUNT) continue;
    ++table[place];
    if (r == 13) ++table[s * 15];
  }
}

std::int32_t MoveCardsWithKey(CardId* dest, std::int32_t destCapacity, CardId* source, std::int32_t sourceCount,
                              std::int32_t key) {
  // Key 30 becomes 43, the ace of suit 2.
  const std::int32_t k = key % 15 == 0 ? key + 13 : key;
  // The first invalid id ends the prefix; whatever lies behind it may be overwritten.
  std::int32_t end = 0;
  while (end < destCapacity && IsValidCardId(dest[end])) ++end;
  std::int32_t moved = 0;
  for (std::int32_t i = 0; i < sourceCount && end < destCapacity; ++i) {
    if (!IsValidCardId(source[i]) || PeMkCardSortKey(source[i]) != k) continue;
    dest[end++] = source[i];
    source[i] = -1;
    ++moved;
  }
  return moved;
}

std::int32_t LeastInEachSuit(const std::int32_t* t, std::int32_t rank) {
  std::int32_t least = t[rank];
  // Each suit takes 14 places here, not the 15 of the sort keys: rank 5 is read at 5, 19, 33 and
  // 47.
  for (std::int32_t s = 1; s < 4; ++s) least = std::min(least, t[rank + 14 * s]);
  return least;
}

bool HeldInEachSuit(const std::int32_t* t, std::int32_t rank, std::int32_t copies) {
  for (std::int32_t s = 0; s < 4; ++s)
    if (t[rank + 14 * s] != copies) return false;
  return true;
}

std::int32_t GetLowestRank(const CardId* cards, std::int32_t n) {
  if (n < 1) return -1;
  std::int32_t lowest = -1;
  bool ace = false;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const std::int32_t r = CardRank(cards[i], 0);
    const std::int32_t value = CardSuit(cards[i], 0) == PEMK_JOKER_SUIT ? r + 13 : r;
    if (r == 13 && CardSuit(cards[i], 0) != PEMK_JOKER_SUIT) ace = true;
    if (lowest == -1 || value < lowest) lowest = value;
  }
  // An ace lowers only a two: two and ace give 0, three and ace give 2.
  return lowest == 1 && ace ? 0 : lowest;
}
