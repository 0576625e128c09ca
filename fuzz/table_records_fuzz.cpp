// The table takes records from its owner as they come: a table description,
// the chair lists shown to a viewer, and a result report to apply. Whatever
// their words hold (counts, presence flags, names without an end), the table
// must stay within its chairs and its buffers.
#include <cstdint>
#include <cstring>
#include <memory>

#include "rules/game_table.h"

namespace {

template <typename Record>
Record Take(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  Record record{};
  if (offset < size) std::memcpy(&record, data + offset, std::min(sizeof record, size - offset));
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!data) return 0;
  const std::int32_t chairs = size > 0 ? data[0] % 10 : 4;  // 0..9, also outside 1..8
  CGameTable table(1, 2, 1, chairs, size > 1 ? data[1] : 0, 0, 0);
  for (std::int32_t c = 0; c < table.m_nChairCount; c += 2) {
    auto* user = new TableUser;
    user->nUserID = 100 + c;
    user->nChairNO = c;
    if (table.AddPlayer(user) < 0) delete user;
  }

  ServerTableInfo info = Take<ServerTableInfo>(data, size, 2);
  table.SetTableInfo(&info);

  ChairInfoList list = Take<ChairInfoList>(data, size, 2);
  const std::int32_t viewer = size > 2 ? static_cast<std::int8_t>(data[2]) : 0;
  table.StoreChairList(&list);
  table.StoreChairMatrix(viewer, &list);
  table.SendToOthers(viewer, &list);
  for (std::int32_t k = 0; k < MAX_CHAIRS; ++k) table.FillRobotInfo(viewer, &list.info[k]);

  ResultReport report = Take<ResultReport>(data, size, 2);
  report.header.nCount = table.m_nChairCount;
  GameResultBase pending{};
  table.SetPendingResult(&pending, sizeof pending, 0);
  table.ApplyPendingResult(&report, nullptr);
  for (std::int32_t k = 0; k < MAX_CHAIRS; ++k) table.AddUserResult(&report.entries[k]);
  return 0;
}
