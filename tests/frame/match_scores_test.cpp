// The match scores the boards show, taken from the ordered ranking: the
// table's players in chair order when each of them has a row, otherwise the
// own row alone.
#include "frame/match_scores.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A ranking with rows {user, score}; count overrides the row count.
MatchRanking Ranking(const std::vector<std::pair<std::int32_t, std::int32_t>>& rows, std::int32_t count = -1) {
  MatchRanking ranking{};
  ranking.entryCount = count >= 0 ? count : static_cast<std::int32_t>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ranking.entries[i].userId = rows[i].first;
    ranking.entries[i].carried4[0] = rows[i].second;
    ranking.entries[i].sortKey = static_cast<std::int32_t>(i + 1);
  }
  return ranking;
}

TEST(MatchScores, FromTheRankingByTheTablesChairs) {
  using Rows = std::vector<std::pair<std::int32_t, std::int32_t>>;
  const struct {
    const char* what;
    MatchRanking ranking;
    std::vector<std::int32_t> table;  // user per chair, 0 free
    std::int32_t flag;
    Rows entries;  // the entries that are filled, the rest stay zero
  } cases[] = {
      {"every player ranked: chair order, not ranking order", Ranking({{55, 300}, {57, 10}, {56, -20}, {58, 0}, {90, 7}}),
       {56, 57, 55, 58}, 1, {{56, -20}, {57, 10}, {55, 300}, {58, 0}}},
      {"a free chair is skipped", Ranking({{55, 300}, {56, 40}}), {56, 0, 55, 0}, 1, {{56, 40}, {55, 300}}},
      {"a player without a row: the own row alone", Ranking({{55, 300}, {56, 40}}), {56, 57, 55, 0}, 0, {{55, 300}}},
      {"neither the table nor the own user ranked", Ranking({{90, 1}}), {56, 0, 0, 0}, 0, {}},
      {"an empty table", Ranking({{55, 300}}), {0, 0, 0, 0}, 0, {{55, 300}}},
      {"rows past the count are not read", Ranking({{56, 1}, {55, 300}}, 1), {56, 0, 55, 0}, 0, {}},
      {"a count of zero reads no row", Ranking({{55, 300}}, 0), {55, 0, 0, 0}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MatchScoreRecord r =
        BuildMatchScores(c.ranking, c.table.data(), static_cast<std::int32_t>(c.table.size()), 55);
    EXPECT_EQ(r.flag, c.flag);
    EXPECT_EQ(r.common, 0);
    for (std::int32_t i = 0; i < MatchScoreRecord::kMaxEntries; ++i) {
      const std::pair<std::int32_t, std::int32_t> want = i < static_cast<std::int32_t>(c.entries.size())
                                                             ? c.entries[static_cast<std::size_t>(i)]
                                                             : std::pair<std::int32_t, std::int32_t>{0, 0};
      EXPECT_EQ(r.entries[i].userId, want.first) << i;
      EXPECT_EQ(r.entries[i].score, want.second) << i;
    }
  }
}

TEST(MatchScores, OutOfRangeCountsAndChairsAreBounded) {
  MatchRanking ranking = Ranking({{55, 9}});
  ranking.entryCount = 1000;  // as a peer may send it: no row past the last is read
  const std::int32_t table[MatchScoreRecord::kMaxEntries] = {55};
  EXPECT_EQ(BuildMatchScores(ranking, table, 50, 55).flag, 1);
  ranking.entryCount = -3;
  EXPECT_EQ(BuildMatchScores(ranking, table, 1, 55).flag, 0);
  EXPECT_EQ(BuildMatchScores(ranking, nullptr, 4, 55).entries[0].score, 0);
}

}  // namespace
