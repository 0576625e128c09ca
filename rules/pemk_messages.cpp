/*
 * Judges the players' moves in a round: burying cards, exchanging with the bottom, and showing
 * jokers with pairs for a trump suit. The checks keep no state; each answers from its arguments
 * alone. PeMkMayBuryFrom chooses between the strict bury rule and a looser one by counting the
 * hand. PeMkShowBeats only compares two shows, so PeMkIsWellFormedShow has to judge the new one
 * separately.
 */
#include "rules/pemk_messages.h"

#include <algorithm>

// ---- the bury ----

bool PeMkMayBury(CardId card, std::int32_t levelRank) {
  if (!IsValidCardId(card)) return false;
  const std::int32_t rank = PeMkCardRank(card, 0);
  if (rank == levelRank) return false;
  return rank != 1 && rank != 2 && rank != 4 && rank != 9 && rank != 12;
}

bool PeMkIsValidBury(const CardId* cards, std::int32_t n, std::int32_t levelRank) {
  if (!cards || n != 4) return false;
  // Each card is searched for among those before it, so a repeated id fails at its second place.
  // The two copies of a card, such as 5 and 59, are different ids and may go together.
  for (std::int32_t i = 0; i < n; ++i)
    if (!PeMkMayBury(cards[i], levelRank) || std::find(cards, cards + i, cards[i]) != cards + i) return false;
  return true;
}

std::int32_t PeMkCountBuryable(const CardId* hand, std::int32_t handCount, std::int32_t levelRank) {
  if (!hand || handCount <= 0) return 0;
  return static_cast<std::int32_t>(
      std::count_if(hand, hand + handCount, [levelRank](CardId id) { return PeMkMayBury(id, levelRank); }));
}

bool PeMkMayBuryFrom(const CardId* hand, std::int32_t handCount, const CardId* cards, std::int32_t n,
                     std::int32_t levelRank) {
  // With only three cards that may go, a strict bury of four could never be made, so kings, fives
  // and other barred cards are then let through.
  if (PeMkCountBuryable(hand, handCount, levelRank) >= 4) return PeMkIsValidBury(cards, n, levelRank);
  if (!cards || n != 4) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (!IsValidCardId(cards[i]) || std::find(cards, cards + i, cards[i]) != cards + i) return false;
  return true;
}

// ---- the bottom pick ----

namespace {

bool IsTrumpSuitCard(CardId card, std::int32_t trumpSuit) {
  return IsValidCardId(card) && trumpSuit >= 0 && trumpSuit < PEMK_JOKER_SUIT && PeMkCardSuit(card, 0) == trumpSuit;
}

}  // namespace

bool PeMkBottomHasTrumpSuit(const CardId* bottom, std::int32_t trumpSuit) {
  return bottom && std::any_of(bottom, bottom + 4, [&](CardId id) { return IsTrumpSuitCard(id, trumpSuit); });
}

bool PeMkIsValidPick(const CardId* given, std::int32_t n, const CardId* bottom, std::int32_t trumpSuit,
                     std::int32_t levelRank, CardId* taken) {
  if (!given || !bottom || n < 1 || n > 4) return false;
  bool used[4] = {};
  for (std::int32_t i = 0; i < n; ++i) {
    const CardId card = given[i];
    if (!IsValidCardId(card) || std::find(given, given + i, card) != given + i) return false;
    // A plain card reaches at most 55 and the weakest trump is 103, so one comparison separates
    // them.
    if (PeMkCardStrength(card, levelRank, trumpSuit) > PEMK_TRUMP_STRENGTH) return false;
    std::int32_t match = -1;
    // Taking the first free match cannot spoil a later one: only rank counts, so bottom cards of
    // the same rank serve equally well and those of other ranks are left alone.
    for (std::int32_t k = 0; k < 4 && match < 0; ++k)
      if (!used[k] && IsTrumpSuitCard(bottom[k], trumpSuit) && PeMkCardRank(bottom[k], 0) == PeMkCardRank(card, 0))
        match = k;
    if (match < 0) return false;
    used[match] = true;
    // Written as matches are found, so after a refusal the array may be partly filled.
    if (taken) taken[i] = bottom[match];
  }
  return true;
}

// ---- trump shows ----

TrumpShowRecord EmptyTrumpShow() {
  TrumpShowRecord show{};
  show.nChairNO = -1;
  show.nSuit = -1;
  std::fill(std::begin(show.anJokers), std::end(show.anJokers), -1);
  std::fill(std::begin(show.anCards), std::end(show.anCards), -1);
  return show;
}

namespace {

// Whether every present rank of the suit is held exactly twice and the
// ranks follow each other, the ace counted above the king or below the two.
bool IsPairRun(const std::int32_t (&count)[14]) {
  auto run = [&](bool aceLow) {
    std::int32_t first = -1, last = -1, ranks = 0;
    for (std::int32_t r = 1; r <= 13; ++r) {
      if (count[r] == 0) continue;
      if (count[r] != 2) return false;
      const std::int32_t place = aceLow && r == 13 ? 0 : r;
      first = first < 0 ? place : std::min(first, place);
      last = std::max(last, place);
      ++ranks;
    }
    // Ranks are consecutive when their span equals their number: pairs of ace, two and three lie
    // at 0, 1 and 2 with the ace low, but span 13 places with it high.
    return ranks > 0 && last - first + 1 == ranks;
  };
  return run(false) || run(true);
}

bool Holds(const CardId* hand, std::int32_t n, CardId card) {
  return std::find(hand, hand + n, card) != hand + n;
}

}  // namespace

bool PeMkIsWellFormedShow(const TrumpShowRecord& show, const CardId* hand, std::int32_t handCount) {
  if (show.nSuit < 0 || show.nSuit >= PEMK_JOKER_SUIT) return false;
  if (show.nJokerCount < 1 || show.nJokerCount > 2) return false;
  if (show.nCardCount < 2 || show.nCardCount > 26 || show.nCardCount % 2) return false;
  if (!hand || handCount < 0) return false;
  // Room for 2 jokers and 26 suit cards, the most that the count checks above let through.
  CardId seen[28];
  std::int32_t n = 0;
  auto take = [&](CardId card) {
    if (!IsValidCardId(card) || Holds(seen, n, card) || !Holds(hand, handCount, card)) return false;
    seen[n++] = card;
    return true;
  };
  // Ids 52 and 106 are one kind; 52 and 53 are not.
  const CardId jokerKind = show.anJokers[0] % 54;
  for (std::int32_t i = 0; i < show.nJokerCount; ++i)
    if (!take(show.anJokers[i]) || show.anJokers[i] % 54 != jokerKind || jokerKind < 52) return false;
  std::int32_t count[14] = {};
  for (std::int32_t i = 0; i < show.nCardCount; ++i) {
    const CardId card = show.anCards[i];
    if (!take(card) || PeMkCardSuit(card, 0) != show.nSuit) return false;
    ++count[PeMkCardRank(card, 0)];
  }
  return IsPairRun(count);
}

bool PeMkShowBeats(const TrumpShowRecord& show, const TrumpShowRecord& standing) {
  if (standing.nChairNO < 0) return true;
  const bool more = show.nJokerCount > standing.nJokerCount || show.nCardCount > standing.nCardCount;
  const bool least = show.nJokerCount >= standing.nJokerCount && show.nCardCount >= standing.nCardCount;
  // A gain on one count cannot pay for a loss on the other: two jokers with one pair do not beat
  // one joker with two pairs.
  if (!more || !least) return false;
  if (show.nChairNO != standing.nChairNO) return true;
  // Strengthening the own show: the same suit and kind, every card kept.
  if (show.nSuit != standing.nSuit || show.anJokers[0] % 54 != standing.anJokers[0] % 54) return false;
  // Ids are compared, so the other copy of a card does not stand in for it.
  for (std::int32_t i = 0; i < standing.nJokerCount; ++i)
    if (!Holds(show.anJokers, show.nJokerCount, standing.anJokers[i])) return false;
  for (std::int32_t i = 0; i < standing.nCardCount; ++i)
    if (!Holds(show.anCards, show.nCardCount, standing.anCards[i])) return false;
  return true;
}
