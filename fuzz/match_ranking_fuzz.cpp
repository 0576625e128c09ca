// The tournament list's reading of a ranking record from the server: any
// bytes give a view whose rows and counts stay inside the record and the
// ranking's 100 rows, whose names end inside their field, and whose rows
// all have a style; the same after the application kept (and sorted) the
// record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "panels/match_ranking.h"
#include "platform/platform_tables.h"

namespace {

void Check(const MatchRankView& view, std::size_t size) {
  const std::size_t held = size < sizeof(MatchRankHeader) ? 0 : (size - sizeof(MatchRankHeader)) / 64;
  if (view.rows.size() > 100 || view.rows.size() > held) std::abort();
  if (view.promotedCount < 0 || static_cast<std::size_t>(view.promotedCount) > view.rows.size()) std::abort();
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    if (std::memchr(view.rows[i].userName, 0, sizeof view.rows[i].userName) == nullptr) std::abort();
    const std::int32_t style = MatchRowStyle(view, static_cast<std::int32_t>(i));
    if (style < 1 || style > 5) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MatchRankView view;
  ReadMatchRanking(data, size, view);
  Check(view, size);

  LobbyCommandLine line;
  line.userId = 55;
  CPlatformTables tables(line, 4, true);
  if (tables.OnMatchData(data, size)) {
    ReadMatchRanking(&tables.ranking(), sizeof(MatchRanking), view);
    Check(view, sizeof(MatchRanking));
  }
  return 0;
}
