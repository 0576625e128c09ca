// The card rules take card ids from throws and hands as they come (a throw
// record from a player, a trump suit and rank from a table record): whatever
// the ids, the rule bits, the trump suit and the trump rank, the analysis,
// lead and follow checks and the follow choice must stay inside their arrays.
//
// Input: option word (4 bytes), trump suit (4), trump rank (4), the lengths
// of the lead, the hand and the follow (1 byte each), then 16-bit card ids.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "rules/card_table.h"
#include "rules/pemk_table.h"

namespace {

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(sizeof value, size);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

std::vector<CardId> TakeIds(const std::uint8_t*& data, std::size_t& size, std::size_t count, std::size_t places) {
  std::vector<CardId> ids(std::max(count, places), -1);
  for (std::size_t i = 0; i < count && size > 0; ++i) ids[i] = Take<std::int16_t>(data, size);
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!data) return 0;
  const auto options = Take<std::uint32_t>(data, size);
  const auto ts = Take<std::int32_t>(data, size);
  const auto tr = Take<std::int32_t>(data, size);
  const std::size_t leadCount = Take<std::uint8_t>(data, size) % (THROW_CARDS + 1);
  const std::size_t handCount = Take<std::uint8_t>(data, size) % 31;
  const std::size_t followCount = Take<std::uint8_t>(data, size) % (THROW_CARDS + 1);
  const std::size_t n = std::max({leadCount, handCount, followCount, std::size_t{1}});
  std::vector<CardId> lead = TakeIds(data, size, leadCount, THROW_CARDS);
  std::vector<CardId> hand = TakeIds(data, size, handCount, n);
  std::vector<CardId> follow = TakeIds(data, size, followCount, THROW_CARDS);
  const auto ln = static_cast<std::int32_t>(leadCount);
  const auto hn = static_cast<std::int32_t>(handCount);
  const auto fn = static_cast<std::int32_t>(followCount);
  const auto nn = static_cast<std::int32_t>(n);

  // A table built afresh for every input, in the same place: a new block of
  // the table's size for each input costs more than the checks. The slot
  // outlives the program's statics (it is never destroyed): a table's end
  // reads the clock, which may already be gone at exit.
  static auto* const slot = new std::optional<CCardTable>;
  CCardTable& table = slot->emplace(PeMkTableSetup(-1, -1, options));
  table.m_nTrumpSuit = ts;
  table.m_nTrumpRank = tr;

  const std::int32_t kind = table.ClassifyCards(lead.data(), ln, ts, tr);
  ThrowAnalysis leadAnalysis{}, followAnalysis{};
  table.AnalyseThrow(0, lead.data(), ln, &leadAnalysis, COMB_ALL_KINDS | COMB_MIXED);
  table.CheckFirstThrow(&leadAnalysis);
  table.AnalyseThrow(0, follow.data(), fn, &followAnalysis, COMB_ALL_KINDS | COMB_MIXED);
  table.CheckFollowThrow(&leadAnalysis.entries[0], &followAnalysis);

  table.CheckLead(lead.data(), ln, ts, tr);
  table.CheckLeadAgainstOthers(hand.data(), lead.data(), nn, ts, tr);
  const std::int32_t suitClass = table.FindFollowCards(lead.data(), ln, ts, tr);
  table.CheckFollow(hand.data(), hn, follow.data(), fn, suitClass, ln, lead.data(), ts, tr);
  std::vector<CardId> out(n, -1);
  table.ChooseFollowCards(hand.data(), hn, out.data(), suitClass, ln, lead.data(), ts, tr);
  table.ChooseFollowCardsEx(hand.data(), hn, out.data(), suitClass, ln, lead.data(), ts, tr, 1);

  CountCardsBySuit(hand.data(), hn, table.m_nHandCounts[0], CARD_INDEX_COUNT, 0);
  CountCardsBySuit(follow.data(), fn, table.m_nHandCounts[1], CARD_INDEX_COUNT, 0);
  CardId resolved[THROW_CARDS];
  table.ResolveMixedLeadIds(lead.data(), 0, table.m_nHandCounts, 0, resolved, ts, tr);
  table.ResolveMixedLeadIds(lead.data(), 0, table.m_nHandCounts, 1, resolved, ts, tr);

  const std::int32_t both = std::max(ln, fn);
  CardCountTable answer;
  std::int32_t answerKind = 0;
  table.AnalyseMixedLead(both, lead.data(), 0, follow.data(), 0, answer, answerKind, ts, tr);
  table.CompareThrowSets(both, lead.data(), kind, follow.data(), table.ClassifyCards(follow.data(), fn, ts, tr), ts,
                         tr);

  CardCountTable counts = {};
  CountCardsBySuit(hand.data(), hn, counts, CARD_INDEX_COUNT, 0);
  SuitCombinationMap map;
  table.BuildSuitCombinationMap(counts, suitClass, &map, ts, tr);
  table.CountMapCards(&map);
  return 0;
}
