// CPeMkConnection: the game's connection to its server, the socket object
// itself. It adds the failure log of the game's requests, the table-data
// request (its answer replaces the game data's table record) and the card
// list request. Every request goes through ProcoessRequest.
//
// A game request that fails is logged with its request id and response id
// and answers 0, also when it was sent without waiting for a reply.
//
// Sections: requests / the game's requests / transport.
#pragma once

#include <cstdint>
#include <string>

#include "platform/game_connection.h"

class CPeMkGameData;

// The request that asks for the whole table record: the table identity and
// 16 zero bytes.
constexpr std::uint32_t PEMK_TABLE_INFO_REQUEST_SIZE = 32;
// The card list request: the table identity.
constexpr std::uint32_t PEMK_CARD_LIST_REQUEST_SIZE = 16;
// Request ids above this are the game's (5 s time-out).
constexpr std::uint32_t PEMK_GAME_REQUEST_BASE = 220000;

class CPeMkConnection : public CGameConnection {
 public:
  static constexpr const char* kFailureFormat = "ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld";

  CPeMkConnection() = default;
  ~CPeMkConnection() override = default;

  // Where the table record of a table-data answer goes.
  void SetGameData(CPeMkGameData* data) { gameData_ = data; }

  // ---- requests ----
  // Framework requests as the framework sends them. A game request answers
  // 1 when it went out (and, waiting, was answered); on failure it writes
  // the failure line and answers 0.
  int ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength, const void* data,
                      std::uint32_t* responseCode, std::uint8_t** responseData, int waitFlag) override;

  // ---- the game's requests ----
  // Asks for the table record and waits: 1 when an accepted answer with a
  // whole record came and replaced the game data's; otherwise 0 and the
  // game data stays as it was.
  int RequestTableData();
  // Asks for the card lists (GM_CARD_SYNC) without waiting; the result of
  // ProcoessRequest.
  int RequestCardList();

 protected:
  // ---- transport ----
  // The framework's request path (a test replaces it with a scripted one).
  virtual int SendToServer(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength, const void* data,
                           std::uint32_t* responseCode, std::uint8_t** responseData, int waitFlag);

 private:
  CPeMkGameData* gameData_ = nullptr;
};
