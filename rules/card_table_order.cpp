// CCardTable: card order under a trump suit and a trump rank. Trump
// membership, comparison of cards and of card sets, the successor relation of
// runs, extremes of a count table, and suit classes.
//
// The order, highest first, for a trump suit 0..3: big joker, small joker,
// the trump suit's trump-rank card, the other trump-rank cards (equal among
// themselves: the first compared wins), the other trump-suit cards by rank,
// then the plain suits by rank. Under the run flag with
// RULE_TRUMP_RANK_IN_SUIT the trump suit's trump-rank card stands in its
// suit at its own rank. The run chain from the top of the trump suit is:
// highest plain trump, an off-suit trump-rank card, the trump suit's
// trump-rank card, small joker, big joker.
#include "rules/card_table.h"

namespace {

// Ranks two cards given by index: CompareCards separates trumps from plain cards, then fixed
// trumps (jokers and trump-rank cards) from the rest of the trump suit, and hands each case to its
// own helper. IsSuccessorIndex makes the same splits to tell whether the second card stands
// directly above the first, so a change to the order touches both. The searches for extremes
// reduce a count table or id list to one card with CompareCards, and the set comparisons then
// compare one card from each side. Trump suit and rank arrive as arguments, while rule options and
// suit sizes are read from the table.
constexpr std::int32_t kJokerSuit = 4;
constexpr std::int32_t kSmallJoker = 1;
constexpr std::int32_t kBigJoker = 2;

bool IsBigJoker(std::int32_t suit, std::int32_t rank) { return suit == kJokerSuit && rank == kBigJoker; }
bool IsSmallJoker(std::int32_t suit, std::int32_t rank) { return suit == kJokerSuit && rank == kSmallJoker; }

}  // namespace

// ---- trump membership ----

std::int32_t CCardTable::IsFixedTrump(std::int32_t suit, std::int32_t rank, std::int32_t runFlag, std::int32_t ts,
                                      std::int32_t tr) {
  if (suit == kJokerSuit) return 1;
  // With trump suit 1 and trump rank 5, the rank 5 card of suit 1 is not fixed here, while that of
  // suit 0 still is. Trump suit 4 matches none of the four suits, so their trump-rank cards all
  // stay fixed.
  if (runFlag && (m_dwOptions & RULE_TRUMP_RANK_IN_SUIT)) return suit != ts && rank == tr ? 1 : 0;
  return rank == tr ? 1 : 0;
}

// Asks with run flag 0, so membership does not depend on the run flag: a trump-rank card that has
// moved back into the trump suit is a trump either way.
std::int32_t CCardTable::IsTrump(std::int32_t suit, std::int32_t rank, std::int32_t ts, std::int32_t tr) {
  return IsFixedTrump(suit, rank, 0, ts, tr) || suit == ts ? 1 : 0;
}

// The joker test is needed because jokers carry ranks 1 and 2: under trump rank 1 the small joker
// would otherwise pass as an off-suit trump-rank card.
std::int32_t CCardTable::IsOffSuitTrumpRank(std::int32_t suit, std::int32_t rank, std::int32_t runFlag,
                                            std::int32_t ts, std::int32_t tr) {
  return IsFixedTrump(suit, rank, runFlag, ts, tr) && suit != ts && suit != kJokerSuit && rank == tr ? 1 : 0;
}

// ---- comparison of cards ----

std::int32_t CCardTable::CompareCards(std::int32_t a, std::int32_t b, std::int32_t holding, std::int32_t runFlag,
                                      std::int32_t ts, std::int32_t tr) {
  const std::int32_t sa = SuitOf(a), ra = RankOf(a), sb = SuitOf(b), rb = RankOf(b);
  // Equal suit and rank give 0 before holding is looked at. From here on the cards differ, and
  // holding settles plain cards of two different suits in favour of a.
  if (sa == sb && ra == rb) return 0;
  const bool ta = IsTrump(sa, ra, ts, tr) != 0;
  const bool tb = IsTrump(sb, rb, ts, tr) != 0;
  if (!(ta && tb)) {
    if (ta) return 1;
    if (tb) return -1;
    return CompareSuitRank(sa, ra, sb, rb, holding, ts, tr);
  }
  // Both cards are trumps here. If neither is fixed, both belong to the trump suit, which is why
  // CompareRanks can leave the suits out.
  const bool fa = IsFixedTrump(sa, ra, runFlag, ts, tr) != 0;
  const bool fb = IsFixedTrump(sb, rb, runFlag, ts, tr) != 0;
  if (fa && fb) return CompareFixedTrumps(sa, ra, sb, rb, holding, runFlag, ts, tr);
  if (fa) return 1;
  if (fb) return -1;
  return CompareRanks(sa, ra, sb, rb, holding, runFlag, ts, tr);
}

std::int32_t CCardTable::CompareCardIds(CardId a, CardId b, std::int32_t holding, std::int32_t runFlag,
                                        std::int32_t ts, std::int32_t tr) {
  return CompareCards(GetCardIndexOf(a), GetCardIndexOf(b), holding, runFlag, ts, tr);
}

// Sorts with run flag and holding at 0. The suit index decides only when CompareCardIds gives 0,
// that is for two ids of the same suit and rank.
std::int32_t CCardTable::CompareCardIdsForSort(CardId a, CardId b, std::int32_t ts, std::int32_t tr) {
  const std::int32_t order = CompareCardIds(a, b, 0, 0, ts, tr);
  if (order != 0) return order;
  return CompareValues(GetCardSuitIndex(a), GetCardSuitIndex(b));
}

// Walks down from the big joker, so each test may assume that a is none of the cards above it. The
// result -2 means the pair has no place in this order; callers that test for below zero read it as
// lower.
std::int32_t CCardTable::CompareFixedTrumps(std::int32_t sa, std::int32_t ra, std::int32_t sb, std::int32_t rb,
                                            std::int32_t holding, std::int32_t runFlag, std::int32_t ts,
                                            std::int32_t tr) {
  if (sa == sb && ra == rb) return holding ? 1 : 0;
  if (IsBigJoker(sa, ra)) return 1;
  if (IsSmallJoker(sa, ra)) return IsBigJoker(sb, rb) ? -1 : 1;
  if (ra == tr && sa != kJokerSuit) {
    if (sb == kJokerSuit) return -1;
    const bool inSuitRuns = runFlag && (m_dwOptions & RULE_TRUMP_RANK_IN_SUIT);
    // In-suit runs leave only off-suit trump-rank cards among the fixed ones, so a meets another
    // of its own standing and wins as the first compared.
    if (inSuitRuns) return sa != ts || ts == kJokerSuit ? 1 : -2;
    if (ts == kJokerSuit) return 1;
    // With trump suit 1 and trump rank 5, suit 1 beats suit 0 here. Suit 0 against suit 2 gives 1
    // in both directions, so a caller must not expect swapped arguments to swap the sign.
    if (sa == ts) return 1;
    // An off-suit trump-rank card loses only to the trump suit's own.
    return sb == ts && rb == tr ? -1 : 1;
  }
  return -2;
}

// Under in-suit runs the trump suit's trump-rank card is compared here too: with trump rank 5 it
// loses to rank 6 and beats rank 4.
std::int32_t CCardTable::CompareRanks(std::int32_t, std::int32_t ra, std::int32_t, std::int32_t rb,
                                      std::int32_t holding, std::int32_t, std::int32_t, std::int32_t) {
  if (ra == rb) return holding ? 1 : 0;
  return ra > rb ? 1 : -1;
}

// Plain cards of different suits cannot beat each other in play, so holding keeps a ahead. Without
// holding the higher suit number wins, which gives searches and sorting a definite answer across
// suits.
std::int32_t CCardTable::CompareSuitRank(std::int32_t sa, std::int32_t ra, std::int32_t sb, std::int32_t rb,
                                         std::int32_t holding, std::int32_t, std::int32_t) {
  if (sa == sb) return CompareValues(ra, rb);
  if (holding) return 1;
  return sa > sb ? 1 : -1;
}

std::int32_t CCardTable::CompareValues(std::int32_t a, std::int32_t b) {
  if (a < b) return -1;
  return a > b ? 1 : 0;
}

// ---- successors ----

std::int32_t CCardTable::IsSuccessorIndex(std::int32_t a, std::int32_t b, std::int32_t runFlag, std::int32_t ts,
                                          std::int32_t tr) {
  if (a == b) return 0;
  const std::int32_t sa = SuitOf(a), ra = RankOf(a), sb = SuitOf(b), rb = RankOf(b);
  const bool ta = IsTrump(sa, ra, ts, tr) != 0;
  const bool tb = IsTrump(sb, rb, ts, tr) != 0;
  // A run never crosses between plain cards and trumps, so a mixed pair ends here.
  if (ta != tb) return 0;
  if (!ta) return IsNextPlainCard(sa, ra, sb, rb, ts, tr);
  const bool fa = IsFixedTrump(sa, ra, runFlag, ts, tr) != 0;
  const bool fb = IsFixedTrump(sb, rb, runFlag, ts, tr) != 0;
  if (fa && fb) return IsNextFixedTrump(sa, ra, sb, rb, runFlag, ts, tr);
  // A fixed trump is never followed by an ordinary trump-suit card, as the chain leaves the suit
  // at its top and does not come back.
  if (fa) return 0;
  if (fb) {
    // From the top of the trump suit on to an off-suit trump-rank card.
    if (m_dwOptions & RULE_NO_FIXED_TRUMP_RUN) return 0;
    return a == GetHighestPlainTrumpIndex(runFlag, ts, tr) && IsOffSuitTrumpRank(sb, rb, runFlag, ts, tr) ? 1 : 0;
  }
  return IsNextTrumpSuitCard(sa, ra, sb, rb, runFlag, ts, tr);
}

std::int32_t CCardTable::IsNextPlainCard(std::int32_t sa, std::int32_t ra, std::int32_t sb, std::int32_t rb,
                                         std::int32_t ts, std::int32_t tr) {
  if (sa != sb) return 0;
  // This test must come before the index search. NextPlainIndexInSuit skips the trump rank by
  // itself, so without it RULE_NO_RUN_ACROSS_TRUMP_RANK would have no effect. With trump rank 7,
  // the step from 6 to 8 is decided here and the step from 8 to 9 below.
  if (IsAcrossTrumpRank(sa, ra, sb, rb, ts, tr)) return (m_dwOptions & RULE_NO_RUN_ACROSS_TRUMP_RANK) ? 0 : 1;
  return NextPlainIndexInSuit(sa * m_nRanksPerSuit + ra, ts, tr) == sb * m_nRanksPerSuit + rb ? 1 : 0;
}

std::int32_t CCardTable::IsNextTrumpSuitCard(std::int32_t sa, std::int32_t ra, std::int32_t sb, std::int32_t rb,
                                             std::int32_t runFlag, std::int32_t ts, std::int32_t tr) {
  if (sa != sb) return 0;
  if (IsAcrossTrumpRank(sa, ra, sb, rb, ts, tr)) return (m_dwOptions & RULE_NO_RUN_ACROSS_TRUMP_RANK) ? 0 : 1;
  // Under in-suit runs the trump-rank card is not fixed, so the search stops on it: with trump
  // rank 7, rank 6 leads to 7 and 7 to 8.
  return NextPlainTrumpIndex(sa * m_nRanksPerSuit + ra, runFlag, ts, tr) == sb * m_nRanksPerSuit + rb ? 1 : 0;
}

std::int32_t CCardTable::IsAcrossTrumpRank(std::int32_t, std::int32_t ra, std::int32_t, std::int32_t rb,
                                           std::int32_t, std::int32_t tr) {
  // The trump rank may come from a record: its neighbours are taken wide.
  const std::int64_t rank = tr;
  // Looks at ranks alone; both callers have already made sure that the suits are equal. In 32
  // bits, one step past the largest or smallest trump rank would overflow.
  return ra == rank - 1 && rb == rank + 1 ? 1 : 0;
}

// For trump suit 2 and trump rank 5 the steps are suit 0 rank 5, suit 2 rank 5, small joker, big
// joker. Two off-suit trump-rank cards do not follow each other, so a run can hold just one of
// them.
std::int32_t CCardTable::IsNextFixedTrump(std::int32_t sa, std::int32_t ra, std::int32_t sb, std::int32_t rb,
                                          std::int32_t runFlag, std::int32_t ts, std::int32_t tr) {
  if (sa == sb && ra == rb) return 0;
  if (IsBigJoker(sa, ra)) return 0;
  // Placed before the option test, so small joker to big joker remains a step even under
  // RULE_NO_FIXED_TRUMP_RUN.
  if (IsSmallJoker(sa, ra)) return IsBigJoker(sb, rb) ? 1 : 0;
  if (m_dwOptions & RULE_NO_FIXED_TRUMP_RUN) return 0;
  if (ra != tr || sa == kJokerSuit) return 0;
  const bool inSuitRuns = runFlag && (m_dwOptions & RULE_TRUMP_RANK_IN_SUIT);
  if (inSuitRuns || ts == kJokerSuit) {
    // The trump suit's own trump-rank card has left the chain (or there is none).
    if (sa == ts && ts != kJokerSuit) return 0;
    return IsSmallJoker(sb, rb) ? 1 : 0;
  }
  if (sa == ts) return IsSmallJoker(sb, rb) ? 1 : 0;
  return sb == ts && rb == tr ? 1 : 0;
}

// Gives -1 at the end of the suit, which equals no real index, so the caller's comparison fails
// there. In the trump suit every card is a trump and the answer is also -1.
std::int32_t CCardTable::NextPlainIndexInSuit(std::int32_t index, std::int32_t ts, std::int32_t tr) {
  const std::int32_t end = (SuitOf(index) + 1) * m_nRanksPerSuit;
  for (std::int32_t i = index + 1; i < end; ++i)
    if (!IsTrump(SuitOf(i), RankOf(i), ts, tr)) return i;
  return -1;
}

// The search ends with the trump suit, not with the suit of index, so index must lie in the trump
// suit.
std::int32_t CCardTable::NextPlainTrumpIndex(std::int32_t index, std::int32_t runFlag, std::int32_t ts,
                                             std::int32_t tr) {
  if (ts < 0 || ts >= kJokerSuit) return -1;  // no trump suit (4), or none of the four
  const std::int32_t end = (ts + 1) * m_nRanksPerSuit;
  for (std::int32_t i = index + 1; i < end; ++i)
    if (!IsFixedTrump(SuitOf(i), RankOf(i), runFlag, ts, tr)) return i;
  return -1;
}

std::int32_t CCardTable::GetHighestPlainTrumpIndex(std::int32_t runFlag, std::int32_t ts, std::int32_t tr) {
  if (ts < 0 || ts >= kJokerSuit) return -1;  // no trump suit (4), or none of the four
  // Stops before rank 0, which holds no card. With 14 ranks per suit and trump suit 1 it tries 27
  // down to 15; a fixed trump-rank card at 27 makes 26 the top.
  for (std::int32_t i = (ts + 1) * m_nRanksPerSuit - 1; i > ts * m_nRanksPerSuit; --i)
    if (!IsFixedTrump(SuitOf(i), RankOf(i), runFlag, ts, tr)) return i;
  return -1;
}

// ---- extremes ----

std::int32_t CCardTable::FindHighestIndex(const std::int32_t* counts, std::int32_t runFlag, std::int32_t ts,
                                          std::int32_t tr) {
  std::int32_t best = FirstUsedIndex(counts);
  if (best < 0) return -1;
  // Off-suit trump-rank cards win against each other, so among several the one with the last index
  // is kept. FindLowestIndex keeps the first of them if nothing lower is present.
  for (std::int32_t k = best + 1; k < CARD_INDEX_COUNT; ++k)
    if (counts[k] != 0 && CompareCards(k, best, 0, runFlag, ts, tr) > 0) best = k;
  return best;
}

std::int32_t CCardTable::FindLowestIndex(const std::int32_t* counts, std::int32_t runFlag, std::int32_t ts,
                                         std::int32_t tr) {
  std::int32_t best = FirstNonZeroIndex(counts, CARD_INDEX_COUNT);
  // An empty table never enters the comparison, so the result is then whatever FirstNonZeroIndex
  // gave.
  for (std::int32_t k = 0; k < CARD_INDEX_COUNT; ++k)
    if (counts[k] != 0 && CompareCards(k, best, 0, runFlag, ts, tr) < 0) best = k;
  return best;
}

CardId CCardTable::FindLowestCard(const CardId* ids, std::int32_t n, std::int32_t runFlag, std::int32_t ts,
                                  std::int32_t tr) {
  CardId best = FirstValidId(ids, n);
  for (std::int32_t i = 0; i < n; ++i) {
    // Empty places must be passed over before the index lookup. Equal cards do not replace best,
    // so the earliest id of the lowest card is returned.
    if (ids[i] < 0) continue;
    if (CompareCards(GetCardIndexOf(ids[i]), GetCardIndexOf(best), 0, runFlag, ts, tr) < 0) best = ids[i];
  }
  return best;
}

// ---- comparison of card sets ----

std::int32_t CCardTable::CompareCounts(const std::int32_t* a, const std::int32_t* b, std::int32_t ts,
                                       std::int32_t tr) {
  // The card total decides only in favour of a. Otherwise the highest cards are compared in run
  // order, and holding lets a win against a plain card of another suit.
  if (SumIndexCounts(a) > SumIndexCounts(b)) return 1;
  return CompareCards(FindHighestIndex(a, 1, ts, tr), FindHighestIndex(b, 1, ts, tr), 1, 1, ts, tr);
}

// Takes the first used place by index, not the lowest card in trump order, so it suits tables in
// which one index stands for the whole set.
std::int32_t CCardTable::CompareFirstIndex(const std::int32_t* a, const std::int32_t* b, std::int32_t ts,
                                           std::int32_t tr) {
  return CompareCards(FirstUsedIndex(a), FirstUsedIndex(b), 1, 0, ts, tr);
}

std::int32_t CCardTable::CompareCombinations(const std::int32_t* a, std::int32_t kindA, const std::int32_t* b,
                                             std::int32_t kindB, std::int32_t ts, std::int32_t tr) {
  // The same run flag must serve the search and the comparison; otherwise a trump-rank card could
  // be found at its in-suit place and compared as a fixed trump. Holding is set, so b must really
  // be higher to beat a.
  auto lowest = [&](std::int32_t runFlag) {
    return CompareCards(FindLowestIndex(a, runFlag, ts, tr), FindLowestIndex(b, runFlag, ts, tr), 1, runFlag, ts, tr);
  };
  switch (kindA) {
    case COMB_SINGLE:
      return lowest(0);
    case COMB_PAIR:
    case COMB_TRIPLE:
      // A pair or triple stays ahead of any other kind without a look at the cards. A plain pair
      // of suit 0 also stays ahead of a higher plain pair of suit 1.
      return kindB == kindA ? lowest(0) : 1;
    case COMB_FIVE_TEN_KING:
      if (!(m_dwOptions & RULE_FIVE_TEN_KING)) return -2;
      if (kindB == COMB_FIVE_TEN_KING) return lowest(0);
      return kindB == COMB_TRIPLE ? -1 : 1;
    case COMB_PAIR_RUN:
    case COMB_TRIPLE_RUN:
      return kindB == kindA ? lowest(1) : 1;
    default:
      return -2;
  }
}

// One length serves both sides, so each array must have n places.
std::int32_t CCardTable::CompareThrowSets(std::int32_t n, const CardId* a, std::int32_t kindA, const CardId* b,
                                          std::int32_t kindB, std::int32_t ts, std::int32_t tr) {
  CardCountTable countsA, countsB;
  CountIds(a, n, countsA);
  CountIds(b, n, countsB);
  return CompareCombinations(countsA, kindA, countsB, kindB, ts, tr);
}

// ---- suit classes ----

std::int32_t CCardTable::GetIndexSuitClass(std::int32_t index, std::int32_t ts, std::int32_t tr) {
  // Run flag 0 is enough, since the trump suit's own trump-rank card falls into class ts either
  // way. With trump suit 2 and trump rank 5, suit 0 rank 5 belongs to class 2; under trump suit 4
  // the fixed trumps form class 4.
  return IsFixedTrump(SuitOf(index), RankOf(index), 0, ts, tr) ? ts : SuitOf(index);
}

std::int32_t CCardTable::GetCardSuitClass(CardId card, std::int32_t ts, std::int32_t tr) {
  return GetIndexSuitClass(GetCardIndexOf(card), ts, tr);
}

std::int32_t CCardTable::CountOfSuitClass(const std::int32_t* counts, std::int32_t suitClass, std::int32_t ts,
                                          std::int32_t tr) {
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < m_nIndexCount; ++i) {
    if (RankOf(i) == 0 || counts[i] == 0) continue;
    // Plain trump-suit cards count for the trump class through their suit.
    if (IsFixedTrump(SuitOf(i), RankOf(i), 0, ts, tr) ? suitClass == ts : SuitOf(i) == suitClass) total += counts[i];
  }
  return total;
}

std::int32_t CCardTable::CountIdsOfSuitClass(const CardId* ids, std::int32_t n, std::int32_t suitClass,
                                             std::int32_t ts, std::int32_t tr) {
  CardCountTable counts;
  CountIds(ids, n, counts);
  return CountOfSuitClass(counts, suitClass, ts, tr);
}

std::int32_t CCardTable::CountBySuitClass(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr) {
  // Classes 0..4, and one more place for any class outside them (a trump
  // suit the table holds as -1 puts the fixed trumps there).
  std::int32_t seen[6] = {};
  for (std::int32_t i = 0; i < n; ++i) {
    if (ids[i] < 0) continue;
    const std::int32_t c = GetCardSuitClass(ids[i], ts, tr);
    // Under trump suit 1 and trump rank 5, suit 0 rank 3, suit 1 rank 4 and a joker fill places 0,
    // 1 and 1, so the answer is two classes.
    ++seen[c >= 0 && c <= kJokerSuit ? c : 5];
  }
  std::int32_t classes = 0;
  for (std::int32_t count : seen)
    if (count != 0) ++classes;
  return classes;
}

std::int32_t CCardTable::GetSingleSuitClass(const std::int32_t* counts, std::int32_t ts, std::int32_t tr) {
  std::int32_t classes = 0;
  for (std::int32_t c = 0; c <= kJokerSuit; ++c)
    if (CountOfSuitClass(counts, c, ts, tr) != 0) ++classes;
  // Mixed sets and empty tables both give -1, so a caller must take -1 as no single class.
  // Otherwise the first used index speaks for the whole set.
  if (classes >= 2) return -1;
  for (std::int32_t i = 1; i < CARD_INDEX_COUNT; ++i)
    if (counts[i] != 0) return GetIndexSuitClass(i, ts, tr);
  return -1;
}
