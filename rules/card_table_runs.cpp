// CCardTable: groups of equal cards and runs of consecutive groups (a run of
// pairs is a tractor). Consecutive and higher always mean IsSuccessorIndex
// and CompareCards with the run flag set.
#include <algorithm>

#include "rules/card_table.h"

// Candidate indexes 1..63 holding at least `least` cards (of the suit class
// unless anyClass), visited in index order, each inserted before the first
// listed index that is higher: the list ascends in card order. Two off-suit
// trump-rank cards both win against each other, so the one visited later
// stands lower.
std::vector<std::int32_t> CCardTable::OrderedIndexes(const std::int32_t* counts, std::int32_t least,
                                                     std::int32_t suitClass, bool anyClass, std::int32_t ts,
                                                     std::int32_t tr) {
  std::vector<std::int32_t> list;
  for (std::int32_t k = 1; k < CARD_INDEX_COUNT; ++k) {
    if (counts[k] < least || counts[k] == 0) continue;
    if (!anyClass && GetIndexSuitClass(k, ts, tr) != suitClass) continue;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](std::int32_t p) { return CompareCards(p, k, 0, 1, ts, tr) > 0; });
    list.insert(at, k);
  }
  return list;
}

bool CCardTable::AceTwoApplies(const std::int32_t* counts, std::int32_t suitClass, std::int32_t g, bool exactly,
                               std::int32_t tr) const {
  if (!(m_dwOptions & RULE_ACE_TWO_RUN) || suitClass < 0 || suitClass >= 4) return false;
  const std::int32_t two = IndexOf(suitClass, m_nLowestLevel);
  const std::int32_t ace = IndexOf(suitClass, m_nHighestLevel);
  if (two < 0 || ace < 0 || two == ace) return false;
  const bool holds = exactly ? counts[two] == g && counts[ace] == g : counts[two] >= g && counts[ace] >= g;
  if (!holds) return false;
  // When the two or the ace is the trump rank, only with the trump-rank card kept in its suit.
  if (m_nLowestLevel == tr || m_nHighestLevel == tr) return (m_dwOptions & RULE_TRUMP_RANK_IN_SUIT) != 0;
  return true;
}

std::int32_t CCardTable::IsConsecutiveGroups(const std::int32_t* counts, std::int32_t m, std::int32_t g,
                                             std::int32_t ts, std::int32_t tr) {
  if (g <= 0) return 0;
  const std::int32_t total = SumIndexCounts(counts);
  if (total < static_cast<std::int64_t>(m) * g || total % g != 0) return 0;
  for (std::int32_t k = 1; k < CARD_INDEX_COUNT; ++k)
    if (counts[k] != 0 && counts[k] != g) return 0;
  const std::vector<std::int32_t> list = OrderedIndexes(counts, 1, 0, true, ts, tr);
  if (static_cast<std::int32_t>(list.size()) < m) return 0;
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (!IsSuccessorIndex(list[i], list[i + 1], 1, ts, tr)) return 0;
  return 1;
}

std::int32_t CCardTable::IsRunCombination(const std::int32_t* counts, std::int32_t m, std::int32_t g, std::int32_t ts,
                                          std::int32_t tr) {
  if (m == 0) return 0;
  CardCountTable copy;
  std::copy(counts, counts + CARD_INDEX_COUNT, copy);
  const std::int32_t c = GetSingleSuitClass(copy, ts, tr);
  if (c == -1) return 0;
  if (AceTwoApplies(copy, c, g, true, tr)) {
    // The ace group stands below the two: it leaves the test, one group fewer is needed.
    copy[IndexOf(c, m_nHighestLevel)] = 0;
    --m;
  }
  return IsConsecutiveGroups(copy, m, g, ts, tr);
}

std::int32_t CCardTable::FindTractor(std::int32_t n, std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                     std::int32_t* out, std::int32_t take, std::int32_t& want, std::int32_t ts,
                                     std::int32_t tr) {
  std::fill(out, out + CARD_INDEX_COUNT, 0);
  if (g <= 0 || SumIndexCounts(counts) < static_cast<std::int64_t>(n) * g) return 0;
  const std::vector<std::int32_t> list = OrderedIndexes(counts, g, suitClass, false, ts, tr);
  const auto size = static_cast<std::int32_t>(list.size());
  if (size == 0 || size < n) return 0;

  // From the highest candidate down: a run grows while each next lower
  // candidate is the predecessor (until it has the wanted length); a broken
  // run starts again unless it is already long enough.
  out[list[size - 1]] = g;
  std::int32_t length = 1;
  for (std::int32_t i = size - 1; i >= 1 && (want == 0 || length < want); --i) {
    if (IsSuccessorIndex(list[i - 1], list[i], 1, ts, tr)) {
      out[list[i - 1]] = g;
      ++length;
      if (want != 0 && length >= want) break;
      continue;
    }
    if (length >= n) break;
    std::fill(out, out + CARD_INDEX_COUNT, 0);
    out[list[i - 1]] = g;
    length = 1;
  }
  if (length < n || (want != 0 && length < want)) {
    std::fill(out, out + CARD_INDEX_COUNT, 0);
    return 0;
  }
  if (want == 0) want = length;
  if (take) {
    for (std::int32_t k = 0; k < CARD_INDEX_COUNT; ++k)
      if (out[k] != 0 && counts[k] >= out[k]) counts[k] -= out[k];
  }
  return 1;
}

std::int32_t CCardTable::FindRunFrom(std::int32_t n, std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                     std::int32_t* out, std::int32_t take, std::int32_t& want, std::int32_t ts,
                                     std::int32_t tr) {
  // Under the ace-two rule the ace group is set aside and the rest searched
  // for a run one group shorter. The ace joins the run only when that run
  // reaches down to the two and, for a wanted length, makes it exactly that
  // long; otherwise the hand is searched again without the rule.
  if (want != 1 && AceTwoApplies(counts, suitClass, g, false, tr)) {
    CardCountTable copy;
    std::copy(counts, counts + CARD_INDEX_COUNT, copy);
    const std::int32_t ace = IndexOf(suitClass, m_nHighestLevel);
    const std::int32_t two = IndexOf(suitClass, m_nLowestLevel);
    copy[ace] -= g;
    std::int32_t rest = want == 0 ? 0 : want - 1;
    if (FindTractor(n - 1, g, copy, suitClass, out, take, rest, ts, tr) && out[two] != 0) {
      if (take) std::copy(copy, copy + CARD_INDEX_COUNT, counts);
      out[ace] += g;
      want = rest + 1;
      return 1;
    }
  }
  return FindTractor(n, g, counts, suitClass, out, take, want, ts, tr);
}

std::int32_t CCardTable::FindHighestGroup(std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                          std::int32_t* out, std::int32_t take, std::int32_t ts, std::int32_t tr) {
  if (g <= 0 || SumIndexCounts(counts) < g) return 0;
  CardCountTable marks = {};
  bool any = false;
  for (std::int32_t k = 1; k < CARD_INDEX_COUNT; ++k) {
    if (counts[k] < g || counts[k] == 0 || GetIndexSuitClass(k, ts, tr) != suitClass) continue;
    marks[k] = 1;
    any = true;
  }
  if (!any) return 0;
  const std::int32_t k = FindHighestIndex(marks, 0, ts, tr);
  out[k] = g;
  if (take) counts[k] -= g;
  return 1;
}
