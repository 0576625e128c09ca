// CCardTable: follow rules. A follow plays as many cards as were led, of the
// led suit class as far as the hand holds them, and under RULE_MIXED_LEAD
// copies the lead's pairs and runs as far as the hand allows. The structure
// matching works on suit combination maps: the cards of one class taken
// apart into runs, groups and single cards.
#include <algorithm>

#include "rules/card_table.h"

namespace {

// The group size of a combination in its bucket (a single card's is 1).
std::int32_t GroupSize(const CountArray& comb, std::int32_t bucket) {
  // The bucket number is the number of groups in a run, so dividing gives the copies per index:
  // three pairs in bucket 3 hold 6 cards, 6 / 3 = 2. In bucket 1 the total itself is the group
  // size.
  std::int32_t total = 0;
  for (std::int32_t i = 1; i < CARD_INDEX_COUNT; ++i) total += comb[i];
  return bucket >= 1 ? total / bucket : total;
}

std::int32_t Total(const std::int32_t* counts) { return SumArray(counts + 1, CARD_INDEX_COUNT - 1); }

}  // namespace

// ---- maps ----

std::int32_t CCardTable::BuildSuitCombinationMap(std::int32_t* counts, std::int32_t suitClass,
                                                 SuitCombinationMap* map, std::int32_t ts, std::int32_t tr) {
  // New combinations are appended and the map is not emptied first; TakeCombination relies on this
  // when it puts a remainder back. The cards found are taken out of counts, which is what ends the
  // loops, so callers pass a scratch copy.
  CountArray found{};
  // Within one group size the runs go before the loose groups, otherwise the groups would use up
  // the cards a run is made of.
  for (std::int32_t g = LargestGroup(); g >= 2; --g) {
    for (;;) {
      std::int32_t want = 0;
      if (!FindRunFrom(RunMinimum(g), g, counts, suitClass, found.data(), 1, want, ts, tr)) break;
      // A run is filed by its length in groups: 6 cards found with g = 2 go to bucket 3.
      const std::int32_t bucket = std::clamp(Total(found.data()) / g, 1, SuitCombinationMap::kBuckets - 1);
      map->buckets[bucket].push_back(found);
    }
    for (;;) {
      found.fill(0);
      if (!FindHighestGroup(g, counts, suitClass, found.data(), 1, ts, tr)) break;
      map->buckets[1].push_back(found);
    }
  }
  // What is left after the groups goes to bucket 0 card by card, apart from bucket 1, so that the
  // matching can pass over single cards.
  for (;;) {
    found.fill(0);
    if (!FindHighestGroup(1, counts, suitClass, found.data(), 1, ts, tr)) break;
    map->buckets[0].push_back(found);
  }
  return 1;
}

void CCardTable::FreeSuitCombinationMap(SuitCombinationMap* map) {
  // Swapping with an empty vector also releases the storage, which clear() would keep. The map can
  // be filled again afterwards.
  for (auto& bucket : map->buckets) std::vector<CountArray>().swap(bucket);
}

std::int32_t CCardTable::HasCombination(const SuitCombinationMap* map, std::int32_t bucket, std::int32_t g) {
  // Longer runs also answer the request, because a part can be cut from them, but the group size
  // must be equal: a triple does not count as a pair here.
  for (std::int32_t b = std::max(bucket, 0); b < SuitCombinationMap::kBuckets; ++b)
    for (const CountArray& comb : map->buckets[b])
      if (GroupSize(comb, b) == g) return 1;
  return 0;
}

// Moves a run of bucket groups of size g from the map to out. The bucket must be at least 1, since
// it is passed on as k, and k = 0 makes TakeCombination read out instead of filling it.
std::int32_t CCardTable::TakeCombinationOf(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                           std::int32_t* out, std::int32_t suitClass, std::int32_t ts,
                                           std::int32_t tr) {
  // The search goes upwards from the wanted length, so an exact fit is used before a longer run is
  // broken up.
  for (std::int32_t b = std::max(bucket, 0); b < SuitCombinationMap::kBuckets; ++b) {
    const auto& list = map->buckets[b];
    for (std::size_t e = 0; e < list.size(); ++e)
      if (GroupSize(list[e], b) == g)
        return TakeCombination(map, b, g, static_cast<std::int32_t>(e), bucket, out, suitClass, ts, tr);
  }
  return 0;
}

// Takes the given cards out of the first combination, from this bucket up, that holds them all.
// Cards spread over two combinations are not found; the answer is then 0 and the map is unchanged.
std::int32_t CCardTable::RemoveCombinationCovering(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                                   const std::int32_t* cards, std::int32_t suitClass,
                                                   std::int32_t ts, std::int32_t tr) {
  for (std::int32_t b = std::max(bucket, 0); b < SuitCombinationMap::kBuckets; ++b) {
    const auto& list = map->buckets[b];
    for (std::size_t e = 0; e < list.size(); ++e) {
      if (!HasAllCounts(list[e].data(), cards, CARD_INDEX_COUNT)) continue;
      CardCountTable taken;
      std::copy(cards, cards + CARD_INDEX_COUNT, taken);
      return TakeCombination(map, b, g, static_cast<std::int32_t>(e), 0, taken, suitClass, ts, tr);
    }
  }
  return 0;
}

// With k = 0, out is input: the exact cards to remove from the combination. With k above 0, out
// receives k groups of g cards.
std::int32_t CCardTable::TakeCombination(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                         std::int32_t element, std::int32_t k, std::int32_t* out,
                                         std::int32_t suitClass, std::int32_t ts, std::int32_t tr) {
  if (bucket < 0 || bucket >= SuitCombinationMap::kBuckets) return 0;
  auto& list = map->buckets[bucket];
  if (element < 0 || element >= static_cast<std::int32_t>(list.size())) return 0;
  // Copied before the erase, because the element is gone afterwards and the rebuild below may push
  // into the same bucket.
  CountArray comb = list[static_cast<std::size_t>(element)];
  list.erase(list.begin() + element);
  if (k == 0) {
    if (HasAllCounts(comb.data(), out, CARD_INDEX_COUNT)) SubtractCounts(comb.data(), out, CARD_INDEX_COUNT);
  } else {
    MoveCounts(comb.data(), out, k, g, CARD_INDEX_COUNT);
  }
  // What is left of the combination is split into the map again.
  if (Total(comb.data()) > 0) BuildSuitCombinationMap(comb.data(), suitClass, map, ts, tr);
  return 1;
}

// Adds to whatever out already holds, and the sum returned includes it. Callers that want the
// map's cards alone start from zeros; MatchLeadCombination uses the adding to complete a partly
// chosen follow.
std::int32_t CCardTable::CollectMapCards(const SuitCombinationMap* map, std::int32_t* out) {
  for (const auto& list : map->buckets)
    for (const CountArray& comb : list) AddCounts(out, comb.data(), CARD_INDEX_COUNT);
  return SumIndexCounts(out);
}

std::int32_t CCardTable::CountMapCards(const SuitCombinationMap* map) {
  CardCountTable all = {};
  return CollectMapCards(map, all);
}

// Counts indexes with at least g copies, so a run of three pairs gives 3 for g = 2, and a triple
// also counts as a pair.
std::int32_t CCardTable::CountGroupsInMap(const SuitCombinationMap* map, std::int32_t g) {
  std::int32_t groups = 0;
  for (const auto& list : map->buckets)
    for (const CountArray& comb : list)
      for (std::int32_t i = 1; i < CARD_INDEX_COUNT; ++i)
        if (comb[i] != 0 && comb[i] >= g) ++groups;
  return groups;
}

std::int32_t CCardTable::MapHasCards(const SuitCombinationMap* map, const std::int32_t* cards) {
  CardCountTable all = {};
  CollectMapCards(map, all);
  return HasAllCounts(all, cards, CARD_INDEX_COUNT);
}

// The cards may lie across several combinations, so the whole map is pooled, reduced and built
// anew. It must be emptied before the rebuild, which only appends.
std::int32_t CCardTable::RemoveCardsFromMap(SuitCombinationMap* map, const std::int32_t* cards,
                                            std::int32_t suitClass, std::int32_t ts, std::int32_t tr) {
  CardCountTable rest = {};
  CollectMapCards(map, rest);
  SubtractCounts(rest, cards, CARD_INDEX_COUNT);
  FreeSuitCombinationMap(map);
  BuildSuitCombinationMap(rest, suitClass, map, ts, tr);
  return 1;
}

// ---- structure matching ----

std::int32_t CCardTable::MatchLeadCombination(SuitCombinationMap& handMap, SuitCombinationMap& followMap,
                                              std::int32_t* follow, std::int32_t b, std::int32_t g,
                                              std::int32_t& remaining, std::int32_t mode, std::int32_t suitClass,
                                              std::int32_t ts, std::int32_t tr, bool& stop) {
  // Counts the groups of the lead combination matched so far, out of b. It is kept when g drops,
  // so groups already matched are not asked for again.
  std::int32_t covered = 0;
  for (;;) {
    // The longest pieces of the lead combination the hand still holds.
    for (std::int32_t k = b - covered; k >= 1;) {
      // For a lead of three paired groups and a hand with a run of two pairs and a loose pair, k =
      // 3 fails, k = 2 is taken, and k becomes 3 - 2 = 1 for the loose pair.
      if (!HasCombination(&handMap, k, g)) {
        --k;
        continue;
      }
      if (mode == 0) {
        // The hand could supply this piece, so a follow without one is refused: stop makes the 0
        // the final answer.
        if (!HasCombination(&followMap, k, g)) {
          stop = true;
          return 0;
        }
        CardCountTable played = {};
        TakeCombinationOf(&followMap, k, g, played, suitClass, ts, tr);
        // The matched piece leaves the hand's map too, so the same cards are not demanded again
        // for a later part of the lead.
        RemoveCombinationCovering(&handMap, k, g, played, suitClass, ts, tr);
      } else {
        TakeCombinationOf(&handMap, k, g, follow, suitClass, ts, tr);
      }
      covered += k;
      remaining -= k * g;
      k = b - covered;
    }
    if (covered >= b) return 1;

    // A hand left with no more cards of the class than the lead still asks
    // for gives them all.
    const std::int32_t left = CountMapCards(&handMap);
    if (left <= remaining) {
      stop = true;
      // When checking, the follow must still hold as many unmatched cards as the hand has left;
      // when choosing, they are all added.
      if (mode == 0) return CountMapCards(&followMap) >= left ? 1 : 0;
      CollectMapCards(&handMap, follow);
      return 1;
    }
    // Triples the hand no longer holds are matched by smaller groups; without
    // any group to match the combination is given up.
    if (g >= 3 && CountGroupsInMap(&handMap, g) == 0) {
      // If a triple is led and the hand has two pairs and a single card, 5 cards exceed the 3
      // asked for, so g drops to 2, one pair is matched and remaining falls to 1.
      --g;
      continue;
    }
    // Without stop, the caller goes on to the next combination of the lead.
    return 1;
  }
}

std::int32_t CCardTable::SplitIntoCombinations(const std::int32_t* lead, std::int32_t suitClass,
                                               const std::int32_t* hand, std::int32_t* follow, std::int32_t mode,
                                               std::int32_t ts, std::int32_t tr) {
  SuitCombinationMap leadMap, handMap, followMap;
  CardCountTable copy;
  // One scratch array serves all three maps, as each build uses up its counts.
  std::copy(lead, lead + CARD_INDEX_COUNT, copy);
  BuildSuitCombinationMap(copy, suitClass, &leadMap, ts, tr);
  std::copy(hand, hand + CARD_INDEX_COUNT, copy);
  BuildSuitCombinationMap(copy, suitClass, &handMap, ts, tr);
  std::copy(follow, follow + CARD_INDEX_COUNT, copy);
  BuildSuitCombinationMap(copy, suitClass, &followMap, ts, tr);

  // Covers the whole lead, single cards included, and is carried from one combination to the next,
  // so the hand's remainder is compared with everything still to be followed.
  std::int32_t remaining = SumIndexCounts(lead);
  // Single cards of the lead (bucket 0) ask for no structure.
  for (std::int32_t b = SuitCombinationMap::kBuckets - 1; b >= 1; --b) {
    for (const CountArray& comb : leadMap.buckets[b]) {
      bool stop = false;
      const std::int32_t result = MatchLeadCombination(handMap, followMap, follow, b, GroupSize(comb, b), remaining,
                                                       mode, suitClass, ts, tr, stop);
      if (stop) return result;
    }
  }
  return 1;
}

std::int32_t CCardTable::SplitCards(const CardId* lead, std::int32_t n, std::int32_t suitClass,
                                    const std::int32_t* hand, std::int32_t* follow, std::int32_t mode, std::int32_t ts,
                                    std::int32_t tr) {
  CardCountTable counts;
  CountIds(lead, n, counts);
  return SplitIntoCombinations(counts, suitClass, hand, follow, mode, ts, tr);
}

// ---- follows ----

std::int32_t CCardTable::CheckFollow(const CardId* hand, std::int32_t n, const CardId* follow,
                                     std::int32_t followCount, std::int32_t suitClass, std::int32_t leadCount,
                                     const CardId* lead, std::int32_t ts, std::int32_t tr) {
  if (followCount != leadCount) return 0;
  const std::int32_t held = CountIdsOfSuitClass(hand, n, suitClass, ts, tr);
  const std::int32_t given = CountIdsOfSuitClass(follow, followCount, suitClass, ts, tr);
  // With 4 cards led and 3 of the class held, exactly 3 must be given; with 6 held, all 4.
  if (given != std::min(held, leadCount)) return 0;
  if (!(m_dwOptions & RULE_MIXED_LEAD)) return 1;
  CardCountTable handCounts, followCounts;
  CountIds(hand, n, handCounts);
  CountIds(follow, followCount, followCounts);
  // The lead array holds the lead's cards: it is read as far as the lead goes.
  return SplitCards(lead, leadCount, suitClass, handCounts, followCounts, 0, ts, tr);
}

void CCardTable::ChooseStructure(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass,
                                 std::int32_t k, const CardId* lead, std::int32_t ts, std::int32_t tr) {
  // The matching adds to chosen, so it has to start empty.
  CardCountTable handCounts, chosen = {};
  CountIds(hand, n, handCounts);
  SplitCards(lead, k, suitClass, handCounts, chosen, 1, ts, tr);
  FilterCardsBySuit(chosen, hand, n, out);
  // A chosen index brings every copy the hand holds; no more than k are played.
  for (std::int32_t i = std::max(k, 0); i < n; ++i) out[i] = -1;
}

void CCardTable::TopUpFollow(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass, std::int32_t k,
                             bool withOthers, bool othersFromEnd, std::int32_t ts, std::int32_t tr) {
  const std::int32_t limit = std::min(k, n);
  // The count doubles as the next free place, so the valid ids in out must stand at the front
  // without gaps.
  std::int32_t placed = CountValidIds(out, n);
  for (std::int32_t i = 0; i < n && placed < limit; ++i) {
    const CardId id = hand[i];
    if (id >= 0 && GetCardSuitClass(id, ts, tr) == suitClass && !ContainsId(out, placed, id)) out[placed++] = id;
  }
  if (!withOthers) return;
  // No duplicate test is needed here: the callers that ask for other cards start with an empty
  // out, and the first loop adds only cards of the class.
  for (std::int32_t step = 0; step < n && placed < limit; ++step) {
    const CardId id = hand[othersFromEnd ? n - 1 - step : step];
    if (id >= 0 && GetCardSuitClass(id, ts, tr) != suitClass) out[placed++] = id;
  }
}

std::int32_t CCardTable::ChooseFollowCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass,
                                           std::int32_t k, const CardId* lead, std::int32_t ts, std::int32_t tr) {
  FillInvalid(out, n);
  const std::int32_t held = CountIdsOfSuitClass(hand, n, suitClass, ts, tr);
  // Only a hand with more than k cards of the class has a choice. With 2 held and k = 4, both go
  // in and two other cards fill up.
  if (held > k) {
    if (m_dwOptions & RULE_MIXED_LEAD) ChooseStructure(hand, n, out, suitClass, k, lead, ts, tr);
    TopUpFollow(hand, n, out, suitClass, k, false, false, ts, tr);
  } else {
    TopUpFollow(hand, n, out, suitClass, k, true, false, ts, tr);
  }
  return 1;
}

// Differs from ChooseFollowCards in taking the other cards from the end of the hand, and in
// letting flag ask for the lead's structure without RULE_MIXED_LEAD.
std::int32_t CCardTable::ChooseFollowCardsEx(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass,
                                             std::int32_t k, const CardId* lead, std::int32_t ts, std::int32_t tr,
                                             std::int32_t flag) {
  FillInvalid(out, n);
  const std::int32_t held = CountIdsOfSuitClass(hand, n, suitClass, ts, tr);
  if (held > k) {
    if (m_dwOptions & RULE_MIXED_LEAD) {
      ChooseStructure(hand, n, out, suitClass, k, lead, ts, tr);
      TopUpFollow(hand, n, out, suitClass, k, false, false, ts, tr);
    } else if (flag) {
      // There is no top-up on this path, so out may hold fewer than k cards, with -1 in the
      // remaining places.
      ChooseStructure(hand, n, out, suitClass, k, lead, ts, tr);
    }
  } else {
    TopUpFollow(hand, n, out, suitClass, k, true, true, ts, tr);
  }
  return 1;
}
