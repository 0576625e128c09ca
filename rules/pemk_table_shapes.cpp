// CPeMkTable: shape classification, the suit of a set of cards, the check
// that a follow has the lead's shape, and the strength number of a throw.
//
// Shapes are read from a count table of card indexes (suit * 14 + rank;
// jokers 57 and 58). Index suit * 14 is never used, so runs never cross from
// one suit into the next; a run that starts at a two may take the ace below
// it.
#include <algorithm>

#include "rules/pemk_table.h"

namespace {

// The run walk of straights (g = 1) and pair runs (g = 2): from the first
// used index, every index must hold exactly g cards; an ace held below a
// starting two counts once. Answers the number of cards the run covers.
std::int32_t RunWalk(const std::int32_t* t, std::int32_t g) {
  std::int32_t count = 0;
  bool started = false;
  bool aceUsed = false;
  for (std::int32_t p = 0; p < CARD_INDEX_COUNT; ++p) {
    if (!started) {
      if (t[p] == 0) continue;
      if (t[p] != g) break;
      started = true;
      count = g;
      if (p % 14 == 1 && p + 12 < CARD_INDEX_COUNT && t[p + 12] == g) {
        count += g;
        aceUsed = true;
      }
      continue;
    }
    if (t[p] != g) break;
    if (p % 14 == 13 && aceUsed) continue;
    count += g;
  }
  return count;
}

// The first id that names a card, or -1.
CardId FirstCard(const CardId* cards, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (IsValidCardId(cards[i])) return cards[i];
  return -1;
}

}  // namespace

std::int32_t IsStraightShape(const std::int32_t* t, std::int32_t n) {
  return n >= 5 && RunWalk(t, 1) == n ? 1 : 0;
}

std::int32_t CPeMkTable::IsTrumpRank(std::int32_t rank) {
  return rank == m_nLevelRank || rank == 1 || rank == 2 || rank == 4 ? 1 : 0;
}

std::int32_t CPeMkTable::IsSingleShape(const std::int32_t*, std::int32_t n) { return n == 1 ? 1 : 0; }

std::int32_t CPeMkTable::IsPairShape(const std::int32_t* t, std::int32_t n) {
  if (n != 2) return 0;
  return std::any_of(t, t + CARD_INDEX_COUNT, [](std::int32_t c) { return c == 2; }) ? 1 : 0;
}

std::int32_t CPeMkTable::IsPairRunShape(const std::int32_t* t, std::int32_t n) {
  return n >= 4 && n % 2 == 0 && RunWalk(t, 2) == n ? 1 : 0;
}

std::int32_t CPeMkTable::IsFourSuitsShape(const std::int32_t* t, std::int32_t n, std::int32_t trump) {
  if (n != 4) return 0;
  for (std::int32_t r = 0; r <= 13; ++r)
    if (OfKind(r, trump) && HeldInEachSuit(t, r, 1)) return 1;
  return 0;
}

std::int32_t CPeMkTable::IsFourPairsShape(const std::int32_t* t, std::int32_t n, std::int32_t trump) {
  if (n != 8) return 0;
  for (std::int32_t r = 0; r <= 13; ++r)
    if (OfKind(r, trump) && HeldInEachSuit(t, r, 2)) return 1;
  return 0;
}

std::int32_t CPeMkTable::IsFourSuitsRunShape(const std::int32_t* t, std::int32_t n, std::int32_t trump) {
  if (n <= 0 || n % 4 != 0) return 0;
  const bool trumps = trump != 0;
  std::int32_t count = 0;
  bool started = false;
  bool plainRank = false;  // some rank of the run is not a trump rank
  for (std::int32_t r = 0; r <= 13; ++r) {
    const bool trumpRank = IsTrumpRank(r) != 0;
    if (trumps && !trumpRank) {
      if (started) break;
      continue;
    }
    if (!started) {
      if (!HeldInEachSuit(t, r, 1)) continue;
      started = true;
      count = 4;
      plainRank = !trumpRank;
      if (r == 1 && OfKind(13, trumps) && HeldInEachSuit(t, 13, 1)) {
        count += 4;
        plainRank = plainRank || IsTrumpRank(13) == 0;
      }
      continue;
    }
    if (!HeldInEachSuit(t, r, 1)) break;
    count += 4;
    plainRank = plainRank || !trumpRank;
  }
  if (count != n) return 0;
  return trumps || plainRank ? 1 : 0;
}

std::int32_t CPeMkTable::ClassifyShape(const CardId* cards, std::int32_t n) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  const std::int32_t m = SumIndexCounts(t);
  if (m == 0) return 0;
  if (IsSingleShape(t, m)) return SHAPE_SINGLE;
  if (IsPairShape(t, m)) return SHAPE_PAIR;
  if (IsFourSuitsShape(t, m, 0)) return SHAPE_FOUR_SUITS;
  if (IsPairRunShape(t, m)) return SHAPE_PAIR_RUN;
  if (IsFourSuitsRunShape(t, m, 0)) return SHAPE_FOUR_SUITS_RUN;
  if (IsStraightShape(t, m)) return SHAPE_STRAIGHT;
  if (IsFourSuitsShape(t, m, 1)) return SHAPE_TRUMP_FOUR_SUITS;
  if (IsFourSuitsRunShape(t, m, 1)) return SHAPE_TRUMP_FOUR_SUITS_RUN;
  if (IsFourPairsShape(t, m, 0)) return SHAPE_FOUR_PAIRS;
  if (IsFourPairsShape(t, m, 1)) return SHAPE_TRUMP_FOUR_PAIRS;
  return 0;
}

std::int32_t CPeMkTable::IsValidShape(const CardId* cards, std::int32_t n) { return ClassifyShape(cards, n) != 0 ? 1 : 0; }

std::int32_t CPeMkTable::GetCardsSuit(const CardId* cards, std::int32_t n) {
  if (n < 1) return -1;
  std::int32_t noted = -1;
  std::int32_t changes = 0;
  bool trumpSeen = false;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    if (GetCardStrength(cards[i]) > PEMK_TRUMP_STRENGTH) {
      trumpSeen = true;
      continue;
    }
    const std::int32_t suit = SuitOfCard(cards[i]);
    if (changes == 0 || suit != noted) {
      noted = suit;
      ++changes;
    }
  }
  if (changes == 1) return noted;
  if (changes == 0 && trumpSeen) return m_nTrumpSuit;
  return -1;
}

std::int32_t CPeMkTable::CheckFollowShape(const CardId* cards, std::int32_t n, const ThrowBlock& lead) {
  const std::int32_t shape = ClassifyShape(cards, n);
  if (shape != lead.nShape) return SHAPE_UNMATCHED;
  switch (shape) {
    case SHAPE_SINGLE:
    case SHAPE_PAIR:
    case SHAPE_STRAIGHT:
    case SHAPE_PAIR_RUN: {
      const std::int32_t suit = GetCardsSuit(cards, n);
      if (suit == GetCardsSuit(lead.nCards, std::clamp(lead.nCount, 0, THROW_CARDS))) return shape;
      return suit == m_nTrumpSuit ? shape : SHAPE_UNMATCHED;
    }
    default:
      return shape;
  }
}

std::int32_t CPeMkTable::GetShapeOrder(const CardId* cards, std::int32_t n, std::int32_t shape) {
  const std::int32_t low = std::max(GetLowestRank(cards, n), 0);
  switch (shape) {
    case SHAPE_SINGLE:
    case SHAPE_PAIR: {
      const CardId first = FirstCard(cards, n);
      return first < 0 ? 0 : GetCardStrength(first);
    }
    case SHAPE_TRUMP_FOUR_SUITS: {
      std::int32_t lowest = -1;
      for (std::int32_t i = 0; i < n; ++i) {
        if (!IsValidCardId(cards[i])) continue;
        const std::int32_t s = GetCardStrength(cards[i]);
        if (lowest == -1 || s < lowest) lowest = s;
      }
      return std::max(lowest, 0);
    }
    case SHAPE_STRAIGHT:
      return GetCardsSuit(cards, n) == m_nTrumpSuit ? low + 100 : low;
    case SHAPE_PAIR_RUN: {
      if (GetCardsSuit(cards, n) != m_nTrumpSuit) return low;
      const CardId first = FirstCard(cards, n);
      const bool firstOfTrumpSuit = first >= 0 && CardSuit(first, 0) == m_nTrumpSuit;
      return (low * 5 + 500) * 2 + (firstOfTrumpSuit ? 1 : 0);
    }
    case SHAPE_FOUR_SUITS:
    case SHAPE_FOUR_SUITS_RUN:
    case SHAPE_TRUMP_FOUR_SUITS_RUN:
    case SHAPE_FOUR_PAIRS:
    case SHAPE_TRUMP_FOUR_PAIRS:
      return low;
    default:
      return 0;
  }
}
