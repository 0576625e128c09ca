// CCardTable: throw analysis. A set of thrown cards is classified as one
// combination kind, or read in up to five ways (a ThrowAnalysis), each
// reading with a value that compares it with readings of the same kind. The
// card layer's first-throw and follow checks rest on those readings.
#include <algorithm>
#include <vector>

#include "rules/card_table.h"

namespace {

// Turns thrown cards into combination kinds in two ways. ClassifyCards names a single kind by a
// fixed order of tests, while AnalyseThrow appends readings to a ThrowAnalysis: each Add step
// checks the card count, AddReading lends the next free entry, and a Match step fills it or
// refuses. CheckFirstThrow and CheckFollowThrow run afterwards and move a winning reading into the
// first entry. New readings go in at nCount, which AnalyseThrow does not reset, so the caller must
// set it beforehand. ClassifyCards takes the trump as arguments, but the run matches use the trump
// suit and rank stored in the table.
constexpr std::int32_t kFiveRank = 4;
// Ranks are one below the face value, so ten is 9 and a king, counted as thirteen, is 12.
constexpr std::int32_t kTenRank = 9;
constexpr std::int32_t kKingRank = 12;

// Values of readings compare as unsigned 32-bit numbers.
bool Above(std::int32_t value, std::int32_t threshold) {
  // A negative value stands above every non-negative one: -1 compares as 4294967295.
  return static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(threshold);
}

// The best reading takes the first place; its card count stays as it was.
void CopyReading(ThrowCombination& dst, const ThrowCombination& src) {
  // std::copy does not allow its destination to start inside the source range, so copying an entry
  // onto itself must stop here.
  if (&dst == &src) return;
  dst.nKind = src.nKind;
  dst.nMask = src.nMask;
  dst.nValue = src.nValue;
  std::copy(std::begin(src.nCards), std::end(src.nCards), dst.nCards);
}

}  // namespace

// ---- classification ----

std::int32_t CCardTable::ClassifyCards(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr) {
  CardCountTable counts;
  if (CountIds(ids, n, counts) == 0) return 0;
  // The order of the tests settles the kind. Groups of equal cards come first, so a lone pair is
  // named a pair whatever minimum length runs have.
  if (IsUniformGroup(counts, 1)) return COMB_SINGLE;
  if (IsUniformGroup(counts, 2)) return COMB_PAIR;
  if (IsUniformGroup(counts, 3)) return COMB_TRIPLE;
  if ((m_dwOptions & RULE_FIVE_TEN_KING) && IsFiveTenKing(counts)) return COMB_FIVE_TEN_KING;
  if (IsRunCombination(counts, RunMinimum(2), 2, ts, tr)) return COMB_PAIR_RUN;
  if (IsRunCombination(counts, RunMinimum(3), 3, ts, tr)) return COMB_TRIPLE_RUN;
  return COMB_NONE;
}

// A total of k together with one index holding k leaves no room for other cards. Two different
// single cards have total 2 but no index with 2, so they are not a pair.
std::int32_t CCardTable::IsUniformGroup(const std::int32_t* counts, std::int32_t k) {
  if (SumIndexCounts(counts) != k) return 0;
  for (std::int32_t i = 1; i < CARD_INDEX_COUNT; ++i)
    if (counts[i] == k) return 1;
  return 0;
}

std::int32_t CCardTable::IsFiveTenKing(const std::int32_t* counts) {
  const std::int32_t total = SumIndexCounts(counts);
  if (total < 3 || total % 3 != 0) return 0;
  // Each of the three ranks must hold a third of all cards, in one suit. Six cards need two of
  // each, and as the three counts then add up to the total, no foreign card can be present.
  const std::int32_t each = total / 3;
  for (std::int32_t s = 0; s < 4; ++s) {
    const std::int32_t five = IndexOf(s, kFiveRank), ten = IndexOf(s, kTenRank), king = IndexOf(s, kKingRank);
    // A negative index means the suit has no place for one of the ranks; it must not reach the
    // table.
    if (five < 0 || ten < 0 || king < 0) continue;
    if (counts[five] == each && counts[ten] == each && counts[king] == each) return 1;
  }
  return 0;
}

std::int32_t CCardTable::IsFiveTenKingSet(const std::int32_t* counts, std::int32_t, std::int32_t) {
  return IsFiveTenKing(counts);
}

std::int32_t CCardTable::IsJokerCard(CardId card) { return CardSuit(card, 0) == 4 ? 1 : 0; }

std::int32_t CCardTable::RunKindOfGroupSize(std::int32_t g) {
  if (g == 2) return COMB_PAIR_RUN;
  return g == 3 ? COMB_TRIPLE_RUN : 0;
}

std::int32_t CCardTable::KindOfGroupSize(std::int32_t g) {
  if (g == 2) return COMB_PAIR;
  return g == 3 ? COMB_TRIPLE : 0;
}

// The first row that shares a bit with kindBits decides, so the row order matters: COMB_PAIR
// together with COMB_PAIR_RUN gives 2, not 32.
std::int32_t CCardTable::GetOptionValue(std::int32_t kindBits) {
  static const std::int32_t kValues[][2] = {
      {COMB_SINGLE, 1},  {COMB_PAIR, 2},      {COMB_TRIPLE, 20},    {8, 8},
      {COMB_FIVE_TEN_KING, 20}, {COMB_PAIR_RUN, 32}, {COMB_TRIPLE_RUN, 64}, {COMB_NONE, 256},
  };
  for (const auto& [bit, value] : kValues)
    if (kindBits & bit) return value;
  return 0;
}

std::int32_t CCardTable::GetIndexCount(const CardId* ids, std::int32_t n, std::int32_t index) {
  CardCountTable counts;
  CountIds(ids, n, counts);
  // An index outside the table counts as not held, so callers need no range check of their own.
  return index >= 0 && index < CARD_INDEX_COUNT ? counts[index] : 0;
}

// ---- analysis ----

std::int32_t CCardTable::AnalyseThrow(std::int32_t, const CardId* ids, std::int32_t n, ThrowAnalysis* analysis,
                                      std::int32_t request) {
  // The cards are counted once, and each Add step uses that number to refuse sets of the wrong
  // size early. The calls below also fix the order of the entries, and CheckFirstThrow starts its
  // comparison from the first one.
  const std::int32_t count = GetCardCount(ids, n);
  if (request & COMB_SINGLE) AddSingles(ids, n, count, analysis);
  if (request & COMB_PAIR) AddPairs(ids, n, count, analysis);
  if (request & COMB_FIVE_TEN_KING) AddFiveTenKing(ids, n, count, analysis);
  if (request & COMB_TRIPLE) AddThreeOfAKind(ids, n, count, analysis);
  if (request & COMB_PAIR_RUN) AddPairRuns(ids, n, count, analysis);
  if (request & COMB_TRIPLE_RUN) AddTripleRuns(ids, n, count, analysis);
  if (request & COMB_MIXED) AddMixedThrow(ids, n, count, analysis);
  // Entries that were in the analysis before the call count as well.
  return analysis->nCount >= 1 ? 1 : 0;
}

// The place is taken only after match succeeds. A refused match may leave the entry half written,
// because nCount has not moved and the next reading clears the same entry again. A full analysis,
// or a negative nCount, refuses without calling match.
template <typename Match>
std::int32_t CCardTable::AddReading(ThrowAnalysis* analysis, Match match) {
  if (analysis->nCount < 0 || analysis->nCount >= THROW_READINGS) return 0;
  ThrowCombination& entry = analysis->entries[analysis->nCount];
  entry = ThrowCombination{};
  FillInvalid(entry.nCards, THROW_CARDS);
  if (!match(&entry)) return 0;
  ++analysis->nCount;
  return 1;
}

// The count table is built inside the inner function, so no counting is done when the analysis has
// no free place.
template <typename Match>
std::int32_t CCardTable::AddCountedReading(const CardId* ids, std::int32_t n, ThrowAnalysis* analysis, Match match) {
  return AddReading(analysis, [&](ThrowCombination* entry) {
    CardCountTable counts = {};
    CountCardsBySuit(ids, n, counts, CARD_INDEX_COUNT, 0);
    return match(counts, entry);
  });
}

std::int32_t CCardTable::AddSingles(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis) {
  // Testing n first keeps the read of ids[0] within the array. The card must stand in the first
  // place: an empty place followed by one card is refused, which fits MatchSingle, whose search
  // ends at the first -1.
  if (n < 1 || count != 1 || ids[0] < 0 || ids[0] >= m_nCardCount) return 0;
  return AddReading(analysis, [&](ThrowCombination* entry) { return MatchSingle(ids, n, entry); });
}

std::int32_t CCardTable::AddPairs(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis) {
  if (n < 1 || count != 2) return 0;
  return AddCountedReading(ids, n, analysis, [&](const std::int32_t* counts, ThrowCombination* entry) {
    return MatchPairs(ids, n, counts, CARD_INDEX_COUNT, entry);
  });
}

std::int32_t CCardTable::AddFiveTenKing(const CardId* ids, std::int32_t n, std::int32_t count,
                                        ThrowAnalysis* analysis) {
  // Six or nine cards pass as well, though the reading that MatchFiveTenKing writes names three
  // cards.
  if (n < 1 || count % 3 != 0) return 0;
  return AddCountedReading(ids, n, analysis, [&](const std::int32_t* counts, ThrowCombination* entry) {
    return MatchFiveTenKing(ids, n, counts, CARD_INDEX_COUNT, entry);
  });
}

std::int32_t CCardTable::AddThreeOfAKind(const CardId* ids, std::int32_t n, std::int32_t count,
                                         ThrowAnalysis* analysis) {
  if (n < 1 || count != 3) return 0;
  return AddCountedReading(ids, n, analysis, [&](const std::int32_t* counts, ThrowCombination* entry) {
    return MatchTriples(ids, n, counts, CARD_INDEX_COUNT, entry);
  });
}

std::int32_t CCardTable::AddPairRuns(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis) {
  // Two pairs are the shortest set let through. Six cards go on as three pairs, and whether they
  // are consecutive is left to the match step.
  if (n < 1 || count < 4 || count % 2 != 0) return 0;
  return AddCountedReading(ids, n, analysis, [&](const std::int32_t* counts, ThrowCombination* entry) {
    return MatchPairRuns(ids, n, counts, CARD_INDEX_COUNT, entry, count / 2);
  });
}

std::int32_t CCardTable::AddTripleRuns(const CardId* ids, std::int32_t n, std::int32_t count,
                                       ThrowAnalysis* analysis) {
  if (n < 1 || count < 6 || count % 3 != 0) return 0;
  return AddCountedReading(ids, n, analysis, [&](const std::int32_t* counts, ThrowCombination* entry) {
    return MatchTripleRuns(ids, n, counts, CARD_INDEX_COUNT, entry, count / 3);
  });
}

// There is no count test, so this reading is added whenever a place is free. Its mask covers
// COMB_ALL_KINDS, which lets it stand against those kinds in the later checks.
std::int32_t CCardTable::AddMixedThrow(const CardId* ids, std::int32_t n, std::int32_t count,
                                       ThrowAnalysis* analysis) {
  return AddReading(analysis, [&](ThrowCombination* entry) {
    FillFromThrowEntry(entry, COMB_MIXED, COMB_ALL_KINDS, 1, ids, n, count);
    return 1;
  });
}

void CCardTable::FillFromThrowEntry(ThrowCombination* entry, std::int32_t kind, std::int32_t mask, std::int32_t value,
                                    const CardId* ids, std::int32_t n, std::int32_t count) {
  entry->nKind = kind;
  entry->nMask = mask;
  entry->nValue = value;
  // Keeps the full count even when it exceeds THROW_CARDS, while the list below is cut to that
  // size. Code that walks nCards must not rely on nCount alone.
  entry->nCount = count;
  // The first `count` cards of the throw, in their order (empty places skipped).
  FillInvalid(entry->nCards, THROW_CARDS);
  std::int32_t placed = 0;
  for (std::int32_t i = 0; i < n && placed < std::min(count, THROW_CARDS); ++i)
    if (ids[i] >= 0) entry->nCards[placed++] = ids[i];
}

// ---- match steps ----

std::int32_t CCardTable::MatchSingle(const CardId* ids, std::int32_t n, ThrowCombination* entry) {
  const auto options = static_cast<std::int32_t>(m_dwOptions);
  CardId best = -1;
  std::int32_t bestOrder = 0;
  // Looks for the weakest card that still beats the value in the entry. With value 10 and orders
  // 8, 15 and 12, the 8 is passed over, 15 is taken first and 12 then replaces it. A -1 ends the
  // search; other negative ids are skipped.
  for (std::int32_t i = 0; i < n && ids[i] != -1; ++i) {
    if (ids[i] < 0) continue;
    const std::int32_t order = CardOrder(ids[i], GetTrumpRank(), options);
    if (!Above(order, entry->nValue)) continue;
    if (best == -1 || Above(bestOrder, order)) {
      best = ids[i];
      bestOrder = order;
    }
  }
  if (best == -1) return 0;
  entry->nKind = COMB_SINGLE;
  entry->nMask = COMB_SINGLE;
  entry->nValue = bestOrder;
  entry->nCount = 1;
  FillInvalid(entry->nCards, THROW_CARDS);
  entry->nCards[0] = best;
  return 1;
}

namespace {

// A group of g equal cards: the reading takes two or three cards of the best
// index above the entry's value.
template <typename Table>
std::int32_t MatchGroup(Table& table, const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                        ThrowCombination* entry, std::int32_t g, std::int32_t kind, std::int32_t mask) {
  // The lowest index value above the entry's is chosen, so a strong group is not taken where a
  // weaker one is enough. Groups of two and three carry no extra weight in that search, so the
  // value stored below is the one that was compared.
  const std::int32_t k = table.FindBestGroupWeighted(counts, m, g, entry->nValue);
  if (k == -1) return 0;
  entry->nKind = kind;
  entry->nMask = mask;
  entry->nValue = CardMapValue(k, table.GetTrumpRank(), 0);
  entry->nCount = g;
  FillInvalid(entry->nCards, THROW_CARDS);
  // PickCardsOfIndex blanks the places it takes from, so it works on a copy and the caller's throw
  // stays as it is. A negative n gives an empty copy.
  std::vector<CardId> source(ids, ids + std::max(n, 0));
  table.PickCardsOfIndex(entry->nCards, THROW_CARDS, source.data(), n, k, g, -1);
  return 1;
}

}  // namespace

std::int32_t CCardTable::MatchPairs(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                                    ThrowCombination* entry) {
  return MatchGroup(*this, ids, n, counts, m, entry, 2, COMB_PAIR, COMB_PAIR);
}

std::int32_t CCardTable::MatchTriples(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                                      ThrowCombination* entry) {
  // The mask also names COMB_FIVE_TEN_KING, so a triple can answer that kind in the checks;
  // MatchFiveTenKing sets the same mask for the opposite case.
  return MatchGroup(*this, ids, n, counts, m, entry, 3, COMB_TRIPLE, COMB_TRIPLE | COMB_FIVE_TEN_KING);
}

std::int32_t CCardTable::MatchFiveTenKing(const CardId* ids, std::int32_t n, const std::int32_t*, std::int32_t,
                                          ThrowCombination* entry) {
  auto valid = [&](std::int32_t i) { return ids[i] >= 0 && ids[i] < m_nCardCount; };
  // A card of the rank and suit at another place than `not`, or -1.
  auto find = [&](std::int32_t rank, std::int32_t suit, std::int32_t other) {
    for (std::int32_t j = 0; j < n; ++j)
      if (j != other && valid(j) && CardRank(ids[j], 0) == rank && CardSuit(ids[j], 0) == suit) return j;
    return -1;
  };
  // The first five that has a ten and a king of its own suit gives the reading. Empty or
  // out-of-range ids are rejected before their rank is read.
  for (std::int32_t i = 0; i < n; ++i) {
    if (!valid(i) || CardRank(ids[i], 0) != kFiveRank) continue;
    const std::int32_t suit = CardSuit(ids[i], 0);
    const std::int32_t ten = find(kTenRank, suit, i);
    if (ten < 0) continue;
    const std::int32_t king = find(kKingRank, suit, i);
    if (king < 0) continue;
    entry->nKind = COMB_FIVE_TEN_KING;
    entry->nMask = COMB_TRIPLE | COMB_FIVE_TEN_KING;
    // Suits 0 to 3 become values 1 to 4, so a set of suit 0 still stands above an entry value of
    // 0.
    entry->nValue = suit + 1;
    entry->nCount = 3;
    FillInvalid(entry->nCards, THROW_CARDS);
    entry->nCards[0] = ids[i];
    entry->nCards[1] = ids[ten];
    entry->nCards[2] = ids[king];
    return 1;
  }
  return 0;
}

std::int32_t CCardTable::MatchPairRuns(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t,
                                       ThrowCombination* entry, std::int32_t pairs) {
  if (pairs < 2) return 0;
  // An entry that already holds a pair run accepts only a run of the same length.
  if (entry->nKind == COMB_PAIR_RUN && entry->nCount != 2 * pairs) return 0;
  if (!IsRunCombination(counts, RunMinimum(2), 2, m_nTrumpSuit, m_nTrumpRank)) return 0;
  const CardId first = FirstValidId(ids, n);
  // The value is the index of the first valid card as thrown, so the order of ids matters here.
  // The cards are also stored in that order.
  FillFromThrowEntry(entry, COMB_PAIR_RUN, COMB_PAIR_RUN, CardIndex(first, 0), ids, n, 2 * pairs);
  return 1;
}

std::int32_t CCardTable::MatchTripleRuns(const CardId* ids, std::int32_t n, const std::int32_t* counts,
                                         std::int32_t, ThrowCombination* entry, std::int32_t triples) {
  if (triples < 2) return 0;
  if (entry->nKind == COMB_TRIPLE_RUN && entry->nCount != 3 * triples) return 0;
  // The old value is a bar to beat only if the entry already holds a triple run; the value of
  // another kind is on a different scale and is ignored.
  const std::int32_t threshold = entry->nKind == COMB_TRIPLE_RUN ? entry->nValue : 0;
  // The whole set must be one run of exactly that many triples; its value
  // grows with the length and with the order of its lowest card.
  if (SumIndexCounts(counts) != 3 * triples) return 0;
  if (!IsRunCombination(counts, RunMinimum(3), 3, m_nTrumpSuit, m_nTrumpRank)) return 0;
  const CardId lowest = FindLowestCard(ids, n, 1, m_nTrumpSuit, m_nTrumpRank);
  // Three triples whose lowest card has order 40 give 3040, and two with order 90 give 2090.
  // Length outweighs card order as long as orders stay below 1000.
  const std::int32_t value =
      triples * 1000 + CardOrder(lowest, GetTrumpRank(), static_cast<std::int32_t>(m_dwOptions));
  if (!Above(value, threshold)) return 0;
  entry->nKind = COMB_TRIPLE_RUN;
  entry->nMask = COMB_TRIPLE_RUN;
  entry->nValue = value;
  entry->nCount = 3 * triples;
  FillInvalid(entry->nCards, THROW_CARDS);
  std::vector<CardId> source(ids, ids + std::max(n, 0));
  // OrderedIndexes ascends and each pick appends after the last, so nCards lists the run from its
  // lowest triple up.
  for (std::int32_t k : OrderedIndexes(counts, 3, 0, true, m_nTrumpSuit, m_nTrumpRank))
    PickCardsOfIndex(entry->nCards, THROW_CARDS, source.data(), n, k, 3, -1);
  return 1;
}

// ---- helpers of the match steps ----

std::int32_t CCardTable::FindBestIndexWithCount(const std::int32_t* counts, std::int32_t m, std::int32_t g) {
  // Takes the strongest index with at least g cards, the lower index on equal values.
  // FindBestGroupWeighted does the opposite and takes the weakest one above a threshold.
  std::int32_t best = -1;
  std::int32_t bestValue = 0;
  for (std::int32_t k = 0; k < std::min(m, CARD_INDEX_COUNT); ++k) {
    if (counts[k] < g) continue;
    const std::int32_t value = CardMapValue(k, GetTrumpRank(), 0);
    if (best == -1 || value > bestValue) {
      best = k;
      bestValue = value;
    }
  }
  return best;
}

std::int32_t CCardTable::FindBestGroupWeighted(const std::int32_t* counts, std::int32_t m, std::int32_t g,
                                               std::int32_t threshold) {
  // Groups above four cards gain 10000 for each extra card, so g of 6 adds 20000. The sum is kept
  // in 64 bits because a large g would overflow 32.
  const std::int64_t weight = g > 4 ? static_cast<std::int64_t>(g - 4) * 10000 : 0;
  std::int32_t best = -1;
  std::int64_t bestValue = 0;
  for (std::int32_t k = 0; k < std::min(m, CARD_INDEX_COUNT); ++k) {
    if (counts[k] < g) continue;
    const std::int64_t value = CardMapValue(k, GetTrumpRank(), 0) + weight;
    // This is a signed comparison, unlike Above, so a negative threshold lets every non-negative
    // value through. If nothing lies above the threshold the result is -1.
    if (value <= threshold) continue;
    if (best == -1 || value < bestValue) {
      best = k;
      bestValue = value;
    }
  }
  return best;
}

// Appends at the first -1 in dst, so the caller must have filled the unused places with -1. A suit
// of -1 accepts cards of any suit.
std::int32_t CCardTable::PickCardsOfIndex(CardId* dst, std::int32_t dstSize, CardId* src, std::int32_t srcSize,
                                          std::int32_t index, std::int32_t m, std::int32_t suit) {
  std::int32_t at = 0;
  while (at < dstSize && dst[at] != -1) ++at;
  const std::int32_t first = at;
  std::int32_t moved = 0;
  for (std::int32_t i = 0; i < srcSize && moved < m && at < dstSize; ++i) {
    const CardId id = src[i];
    if (id == -1 || CardIndex(id, 0) != index) continue;
    if (suit != -1 && CardSuit(id, 0) != suit) continue;
    dst[at++] = id;
    // Blanking the place keeps a second pick from the same source from taking this card again.
    src[i] = -1;
    // Only the cards added by this call are sorted, and only once all m are found. With three
    // cards already in dst, a new triple is ordered within places 3 to 5; a shorter pick keeps the
    // source order.
    if (++moved == m) SortInts(dst + first, m);
  }
  return moved;
}

// ---- checks on the readings ----

std::int32_t CCardTable::CheckFirstThrow(ThrowAnalysis* analysis) {
  if (analysis->nCount <= 1) return 1;
  const std::int32_t count = std::min(analysis->nCount, THROW_READINGS);
  std::int32_t best = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    const ThrowCombination& entry = analysis->entries[i];
    const ThrowCombination& current = analysis->entries[best];
    // A reading can replace the current best only if its mask covers that kind. A different kind
    // then wins without regard to value, as the scales differ, while the same kind needs a higher
    // value.
    if (!(entry.nMask & current.nKind)) continue;
    if (entry.nKind != current.nKind || Above(entry.nValue, current.nValue)) best = i;
  }
  // If the first entry holds its ground, the analysis is left as it was, with its other readings.
  if (best != 0) {
    CopyReading(analysis->entries[0], analysis->entries[best]);
    analysis->nCount = 1;
  }
  return 1;
}

std::int32_t CCardTable::CheckFollowThrow(const ThrowCombination* lead, ThrowAnalysis* analysis) {
  // The lead is the first mark to beat, and each accepted reading becomes the next. Against a pair
  // of value 30, a pair reading of 30 fails and one of 31 passes.
  std::int32_t bestKind = lead->nKind;
  std::int32_t bestValue = lead->nValue;
  std::int32_t chosen = -1;
  // nCount bounds the array access, so a negative or oversized number is brought into range first.
  const std::int32_t count = std::clamp(analysis->nCount, 0, THROW_READINGS);
  for (std::int32_t i = 0; i < count; ++i) {
    const ThrowCombination& entry = analysis->entries[i];
    if (!(entry.nMask & bestKind)) continue;
    if (entry.nKind == bestKind && !Above(entry.nValue, bestValue)) continue;
    chosen = i;
    bestKind = entry.nKind;
    bestValue = entry.nValue;
  }
  // No reading beats the lead, and the analysis is returned unchanged. On success the chosen
  // reading goes to the first entry, whose own nCount is kept by CopyReading.
  if (chosen == -1) return 0;
  CopyReading(analysis->entries[0], analysis->entries[chosen]);
  analysis->nCount = 1;
  return 1;
}

std::int32_t CCardTable::ValidateThrow(const CardsThrow*, CardId*) { return 1; }
