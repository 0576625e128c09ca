// What the main window does with the records the lobby sends it: the launch
// data, a looker who came to the table, a player to show, a player who left
// the table, and the hook record, which is deciphered and dropped. The
// records arrive deciphered and length-checked (DecodeLobbyCopyData); the
// rules of each type are here, what they change is the host's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/lobby_messages.h"
#include "platform/platform_records.h"

class LobbyRecordHost {
 public:
  virtual ~LobbyRecordHost() = default;
  // The launch data (COPYDATA_LAUNCH).
  virtual void OnLaunchRecord(const void* data, std::size_t length) = 0;
  // A looker came to the table (COPYDATA_LOOKER_ENTER).
  virtual void OnLookerRecord(const UserInfo& user) = 0;
  // The lobby asks to show a player (COPYDATA_SHOW_PLAYER).
  virtual void OnShowPlayerRecord(const UserInfo& user) = 0;
  // A player left the own table and the record passed the checks below.
  virtual void OnPlayerLeftRecord(const LobbySeatRecord& seat) = 0;

  // What the checks of a player-left record ask.
  virtual bool IsCloseAllowed() const = 0;
  virtual std::int32_t OwnTableNo() const = 0;
  virtual std::uint32_t LobbyWindow() const = 0;
};

enum class LobbyRecordResult {
  kHandled,
  kIgnored,   // a record the rules drop (the hook record, a player-left record that fails its checks)
  kMalformed  // a type the client does not take, or too short for its record
};

// Hands a deciphered record to the host by its type. A player-left record
// counts only while closing is allowed, for the own table, and when it
// names the lobby's own window.
LobbyRecordResult DispatchLobbyRecord(const LobbyInbound& record, LobbyRecordHost& host);
