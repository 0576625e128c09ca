/*
 * Sends the game's two requests, each opening with the table identity: one waits for a whole table
 * record and hands it to the game data, the other returns without waiting for the card lists.
 */
#include "game/pemk_connection.h"

#include "game/pemk_game_data.h"
#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "platform/ksl_wire.h"
#include "rules/pemk_messages.h"

// ---- requests ---------------------------------------------------------------------------------------

void CPeMkConnection::LogRequestFailure(std::uint32_t requestId, std::uint32_t responseCode) {
  KslLog(kFailureFormat, static_cast<long>(requestId), static_cast<long>(responseCode));
}

// ---- the game's requests ------------------------------------------------------------------------------

int CPeMkConnection::RequestTableData() {
  RequestHost* app = GetApp();
  if (!app) return 0;
  RequestRecord record(PEMK_TABLE_INFO_REQUEST_SIZE);
  record.PutIdentity(*app);
  std::string text;
  // Holds the request's size going in and is read as the answer's size afterwards.
  std::uint32_t length = record.size();
  std::uint32_t code = 0;
  std::uint8_t* answer = nullptr;
  const int ok = ProcoessRequest(text, REQ_GET_TABLE_INFO, &length, record.data(), &code, &answer, 1);
  int taken = 0;
  // An answer that arrives with another response code is not stored.
  if (ok && answer && code == RSP_ACCEPTED) {
    if (gameData_ && gameData_->SetTableData(answer, length))
      taken = 1;
    else
      KslLog("table data answer of %u bytes not taken", static_cast<unsigned>(length));
  }
  // Runs on refusal too; SetTableData has copied the bytes by now, so nothing still points into
  // the answer.
  KslMessage_FreeData(answer);
  return taken;
}

int CPeMkConnection::RequestCardList() {
  RequestHost* app = GetApp();
  if (!app) return 0;
  RequestRecord record(PEMK_CARD_LIST_REQUEST_SIZE);
  record.PutIdentity(*app);
  std::string text;
  std::uint32_t length = record.size();
  std::uint32_t code = 0;
  return ProcoessRequest(text, GM_CARD_SYNC, &length, record.data(), &code, nullptr, 0);
}
