// CPeMkConnection: the game's connection to its server, the socket object
// itself and the application's one connection: the card layer's requests
// (CCardConnection) and the game's own go through it. It adds the game's
// failure line, the table-data request (its answer replaces the game data's
// table record) and the card list request. Every request goes through
// ProcoessRequest.
//
// A game request that fails is logged once, with its request id and
// response id, and answers 0, also when it was sent without waiting.
//
// Sections: requests / the game's requests.
#pragma once

#include <cstdint>
#include <string>

#include "cardtable/card_connection.h"

class CPeMkGameData;

// The request that asks for the whole table record: the table identity and
// 16 zero bytes.
constexpr std::uint32_t PEMK_TABLE_INFO_REQUEST_SIZE = 32;
// The card list request: the table identity.
constexpr std::uint32_t PEMK_CARD_LIST_REQUEST_SIZE = 16;
// Request ids above this are the game's (5 s time-out).
constexpr std::uint32_t PEMK_GAME_REQUEST_BASE = 220000;

class CPeMkConnection : public CCardConnection {
 public:
  static constexpr const char* kFailureFormat = "ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld";

  CPeMkConnection() = default;
  ~CPeMkConnection() override = default;

  // Where the table record of a table-data answer goes.
  void SetGameData(CPeMkGameData* data) { gameData_ = data; }

  // ---- the game's requests ----
  // Asks for the table record and waits: 1 when an accepted answer with a
  // whole record came and replaced the game data's; otherwise 0 and the
  // game data stays as it was.
  int RequestTableData();
  // Asks for the card lists (GM_CARD_SYNC) without waiting; the result of
  // ProcoessRequest.
  int RequestCardList();

 protected:
  // ---- requests ----
  // The game's failure line.
  void LogRequestFailure(std::uint32_t requestId, std::uint32_t responseCode) override;

 private:
  CPeMkGameData* gameData_ = nullptr;
};
