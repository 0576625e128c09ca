// Launch data and the other platform records a peer sends: every reader
// takes any bytes without reading past them.
#include <cstddef>
#include <cstdint>

#include "platform/platform_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LobbyCommandLine line;
  line.userId = 55;
  line.chairNo = 2;
  CPlatformTables tables(line, 4, false);
  tables.ParseLaunchData(data, size);
  tables.ApplyTableInfo(data, size);
  tables.ApplyTableUpdate(data, size);
  tables.ApplyTablePlayers(data, size);
  tables.ApplyRoomRecord(data, size);
  tables.ApplyGameResult(data, size);
  tables.OnMatchData(data, size);
  tables.OnNotice211510(data, size);
  tables.OnNotice211600(data, size);
  tables.OnNotice211910(data, size);
  CPlatformTables match(line, 4, true);
  match.ParseMatchLaunchData(data, size);
  if (match.ApplyMatchTableBlock(data, size)) match.ApplyMatchTable();
  match.ApplyMatchWaitReply(data, size);
  match.ApplyGameResult(data, size);
  return 0;
}
