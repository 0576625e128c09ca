// CCardTable: the lead check and mixed leads. A mixed lead is several
// combinations of one suit class thrown together; it stands only when no
// other card could beat any of its parts. Its parts (components) are taken
// out in a fixed order: runs first, by group size from the number of decks
// down to 2, each time the highest run; then groups, by group size from the
// number of decks down to 1, each time the highest group.
#include <algorithm>

#include "rules/card_table.h"

namespace {

void Clear(std::int32_t* counts) { std::fill(counts, counts + CARD_INDEX_COUNT, 0); }

// Takes b's cards out of a at every index where a holds at least as many.
void TakeOutWhereHeld(std::int32_t* a, const std::int32_t* b) {
  for (std::int32_t k = 0; k < CARD_INDEX_COUNT; ++k)
    if (b[k] != 0 && a[k] >= b[k]) a[k] -= b[k];
}

}  // namespace

std::int32_t CCardTable::CheckLead(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr) {
  const std::int32_t kind = ClassifyCards(ids, n, ts, tr);
  if (kind == 0 || kind != COMB_NONE) return kind;
  if (!(m_dwOptions & RULE_SUITED_MIXED_LEAD)) return 0;
  CardCountTable counts;
  CountIds(ids, n, counts);
  return GetSingleSuitClass(counts, ts, tr) != -1 ? COMB_NONE : 0;
}

bool CCardTable::ComponentLoses(std::int32_t g, bool run, const std::int32_t* part, const std::int32_t* hand,
                                std::int32_t suitClass, std::int32_t ts, std::int32_t tr) {
  CardCountTable copy, best = {};
  std::copy(hand, hand + CARD_INDEX_COUNT, copy);
  if (run) {
    std::int32_t want = 0;
    return FindRunFrom(RunMinimum(g), g, copy, suitClass, best, 0, want, ts, tr) &&
           CompareCounts(part, best, ts, tr) < 0;
  }
  return FindHighestGroup(g, copy, suitClass, best, 0, ts, tr) && CompareFirstIndex(part, best, ts, tr) < 0;
}

// Takes the thrown cards apart, in component order, and hands each component
// to visit(g, run, part); stops and answers false as soon as visit does.
template <typename Visit>
bool CCardTable::ForEachComponent(std::int32_t* thrown, std::int32_t suitClass, std::int32_t ts, std::int32_t tr,
                                  Visit visit) {
  CardCountTable part;
  for (std::int32_t g = LargestGroup(); g >= 2; --g) {
    for (;;) {
      std::int32_t want = 0;
      if (!FindRunFrom(RunMinimum(g), g, thrown, suitClass, part, 1, want, ts, tr)) break;
      if (!visit(g, true, part)) return false;
    }
  }
  for (std::int32_t g = LargestGroup(); g >= 1; --g) {
    for (;;) {
      Clear(part);
      if (!FindHighestGroup(g, thrown, suitClass, part, 1, ts, tr)) break;
      if (!visit(g, false, part)) return false;
    }
  }
  return true;
}

std::int32_t CCardTable::CheckLeadAgainstOthers(const CardId* others, const CardId* thrown, std::int32_t n,
                                                std::int32_t ts, std::int32_t tr) {
  const std::int32_t result = CheckLead(thrown, n, ts, tr);
  if (result != COMB_NONE || (m_dwOptions & RULE_SKIP_LEADER_HAND)) return result;
  CardCountTable rest, lead;
  CountIds(others, n, rest);
  CountIds(thrown, n, lead);
  const std::int32_t c = GetSingleSuitClass(lead, ts, tr);
  TakeOutWhereHeld(rest, lead);
  const bool stands = ForEachComponent(lead, c, ts, tr, [&](std::int32_t g, bool run, const std::int32_t* part) {
    return !ComponentLoses(g, run, part, rest, c, ts, tr);
  });
  return stands ? result : 0;
}

std::int32_t CCardTable::ResolveMixedLead(const std::int32_t* thrownCounts, std::int32_t chair,
                                          const CardCountTable* hands, std::int32_t resolve, CardId* out,
                                          std::int32_t ts, std::int32_t tr) {
  const std::int32_t c = GetSingleSuitClass(thrownCounts, ts, tr);
  if (c == -1) return 0;
  CardCountTable thrown;
  std::copy(thrownCounts, thrownCounts + CARD_INDEX_COUNT, thrown);
  CardCountTable handCopies[MAX_CHAIRS];
  for (std::int32_t i = 0; i < MAX_CHAIRS; ++i) std::copy(hands[i], hands[i] + CARD_INDEX_COUNT, handCopies[i]);
  if (InChairArray(chair)) TakeOutWhereHeld(handCopies[chair], thrown);

  auto present = [](const std::int32_t* counts, std::int32_t k) { return counts[k] != 0; };
  // Whether some card of the class in the hands (the leader's own skipped
  // when asked) beats index k.
  auto beaten = [&](std::int32_t k, bool skipLeader) {
    for (std::int32_t i = 0; i < m_nChairCount; ++i) {
      if (skipLeader && i == chair) continue;
      for (std::int32_t j = 1; j < CARD_INDEX_COUNT; ++j)
        if (present(handCopies[i], j) && GetIndexSuitClass(j, ts, tr) == c && CompareCards(k, j, 1, 0, ts, tr) < 0)
          return true;
    }
    return false;
  };
  auto componentLoses = [&](std::int32_t g, bool run, const std::int32_t* part, bool skipLeader) {
    for (std::int32_t i = 0; i < m_nChairCount; ++i) {
      if (skipLeader && i == chair) continue;
      if (ComponentLoses(g, run, part, handCopies[i], c, ts, tr)) return true;
    }
    return false;
  };

  if (!resolve) {
    const bool skipLeader = (m_dwOptions & RULE_SKIP_LEADER_HAND) != 0;
    if (m_dwOptions & RULE_MIXED_LEAD_BY_CARD) {
      for (std::int32_t k = 1; k < CARD_INDEX_COUNT; ++k)
        if (present(thrown, k) && beaten(k, skipLeader)) return 0;
      return 1;
    }
    const bool stands = ForEachComponent(thrown, c, ts, tr, [&](std::int32_t g, bool run, const std::int32_t* part) {
      return !componentLoses(g, run, part, skipLeader);
    });
    return stands ? 1 : 0;
  }

  if (m_dwOptions & RULE_RESOLVE_BY_CARD) {
    std::int32_t taken = -1;
    for (std::int32_t k = 1; k < CARD_INDEX_COUNT; ++k) {
      if (!present(thrown, k) || !beaten(k, false)) continue;
      bool take = true;
      if (taken != -1 && (m_dwOptions & RULE_FORCE_BIGGEST_GROUP))
        take = thrown[k] > thrown[taken] ||
               (thrown[k] == thrown[taken] && CompareCards(taken, k, 1, 0, ts, tr) < 0);
      else if (taken != -1 && (m_dwOptions & RULE_FORCE_LOWEST_CARD))
        take = CompareCards(k, taken, 1, 0, ts, tr) < 0;
      if (!take) continue;
      taken = k;
      CardCountTable one = {};
      one[k] = 1;
      CountsToCards(one, out, chair);
    }
    return 1;
  }

  // Every losing component becomes what is played; the last one stays.
  std::int32_t played = 0;
  ForEachComponent(thrown, c, ts, tr, [&](std::int32_t g, bool run, const std::int32_t* part) {
    if (componentLoses(g, run, part, false)) {
      played = CountsToCards(part, out, chair);
    }
    return true;
  });
  if (played == 0) {
    // Nothing loses: the lowest thrown index with all its thrown copies.
    const std::int32_t lowest = FindLowestIndex(thrownCounts, 0, ts, tr);
    CardCountTable one = {};
    one[lowest] = thrownCounts[lowest];
    CountsToCards(one, out, chair);
  }
  return 1;
}

std::int32_t CCardTable::ResolveMixedLeadIds(const CardId* thrown, std::int32_t chair, const CardCountTable* hands,
                                             std::int32_t resolve, CardId* out, std::int32_t ts, std::int32_t tr) {
  CardCountTable counts;
  CountIds(thrown, THROW_CARDS, counts);
  return ResolveMixedLead(counts, chair, hands, resolve, out, ts, tr);
}

std::int32_t CCardTable::AnalyseMixedLead(std::int32_t n, const CardId* lead, std::int32_t, const CardId* follow,
                                          std::int32_t, std::int32_t* out, std::int32_t& kind, std::int32_t ts,
                                          std::int32_t tr) {
  Clear(out);
  kind = 0;
  const std::int32_t leadClass = GetCardSuitClass(FirstValidId(lead, n), ts, tr);
  if (leadClass == ts) return 1;
  if (CountBySuitClass(follow, n, ts, tr) >= 2 || GetCardSuitClass(FirstValidId(follow, n), ts, tr) != ts) return 1;

  CardCountTable leadCounts, answerCounts, part, answer;
  CountIds(lead, n, leadCounts);
  CountIds(follow, n, answerCounts);
  // Every part of the lead must find the same shape among the trumps.
  for (std::int32_t g = LargestGroup(); g >= 2; --g) {
    for (;;) {
      std::int32_t want = 0;
      if (!FindRunFrom(RunMinimum(g), g, leadCounts, leadClass, part, 1, want, ts, tr)) break;
      if (!FindRunFrom(RunMinimum(g), g, answerCounts, ts, answer, 1, want, ts, tr)) return 1;
      if (kind == 0) {
        kind = RunKindOfGroupSize(g);
        std::copy(answer, answer + CARD_INDEX_COUNT, out);
      }
    }
  }
  for (std::int32_t g = LargestGroup(); g >= 2; --g) {
    for (;;) {
      Clear(part);
      if (!FindHighestGroup(g, leadCounts, leadClass, part, 1, ts, tr)) break;
      Clear(answer);
      if (!FindHighestGroup(g, answerCounts, ts, answer, 1, ts, tr)) return 1;
      if (kind == 0) {
        kind = KindOfGroupSize(g);
        std::copy(answer, answer + CARD_INDEX_COUNT, out);
      }
    }
  }
  if (kind == 0) {
    kind = COMB_SINGLE;
    const std::int32_t highest = FindHighestIndex(answerCounts, 0, ts, tr);
    if (highest >= 0) out[highest] = 1;
  }
  return -1;
}
