/*
 * Routes one deciphered lobby record to the matching call of the host and reports what became of
 * it. A case that cannot read its record leaves the switch by break, and so ends in the same log
 * line and kMalformed as an unknown type.
 */
#include "platform/lobby_records.h"

#include "platform/ksl_log.h"

LobbyRecordResult DispatchLobbyRecord(const LobbyInbound& record, LobbyRecordHost& host) {
  switch (record.type) {
    case COPYDATA_LAUNCH:
      // The length is the bytes the lobby sent; plain can be longer, since it holds whole cipher
      // blocks.
      host.OnLaunchRecord(record.plain.data(), record.length);
      return LobbyRecordResult::kHandled;
    case COPYDATA_LOOKER_ENTER:
    case COPYDATA_SHOW_PLAYER: {
      UserInfo user;
      if (!ReadLobbyUser(record, user)) break;
      if (record.type == COPYDATA_LOOKER_ENTER)
        host.OnLookerRecord(user);
      else
        host.OnShowPlayerRecord(user);
      return LobbyRecordResult::kHandled;
    }
    case COPYDATA_201120: {
      LobbySeatRecord seat;
      if (!ReadLobbySeat(record, seat)) break;
      // One mismatch is enough to drop the record, and the host then hears nothing of it.
      if (!host.IsCloseAllowed() || seat.tableNo != host.OwnTableNo() || seat.lobbyWindow != host.LobbyWindow()) {
        KslLog("player-left record for table %d from window %u ignored", seat.tableNo, seat.lobbyWindow);
        return LobbyRecordResult::kIgnored;
      }
      host.OnPlayerLeftRecord(seat);
      return LobbyRecordResult::kHandled;
    }
    case COPYDATA_GAME_HOOK:
      return LobbyRecordResult::kIgnored;
    default:
      break;
  }
  KslLog("lobby record of type %u and %zu bytes not taken", record.type, record.length);
  return LobbyRecordResult::kMalformed;
}
