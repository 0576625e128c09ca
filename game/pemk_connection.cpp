#include "game/pemk_connection.h"

#include "game/pemk_game_data.h"
#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "platform/ksl_wire.h"
#include "rules/pemk_messages.h"

// ---- requests ---------------------------------------------------------------------------------------

int CPeMkConnection::ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength,
                                     const void* data, std::uint32_t* responseCode, std::uint8_t** responseData,
                                     int waitFlag) {
  std::uint32_t code = 0;
  std::uint32_t* codeOut = responseCode ? responseCode : &code;
  const int sent = SendToServer(text, requestId, dataLength, data, codeOut, responseData, waitFlag);
  if (requestId <= PEMK_GAME_REQUEST_BASE || sent) return sent;
  KslLog(kFailureFormat, static_cast<long>(requestId), static_cast<long>(*codeOut));
  return 0;
}

int CPeMkConnection::SendToServer(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength,
                                  const void* data, std::uint32_t* responseCode, std::uint8_t** responseData,
                                  int waitFlag) {
  return CGameConnection::ProcoessRequest(text, requestId, dataLength, data, responseCode, responseData, waitFlag);
}

// ---- the game's requests ------------------------------------------------------------------------------

int CPeMkConnection::RequestTableData() {
  RequestHost* app = GetApp();
  if (!app) return 0;
  RequestRecord record(PEMK_TABLE_INFO_REQUEST_SIZE);
  record.PutIdentity(*app);
  std::string text;
  std::uint32_t length = record.size();
  std::uint32_t code = 0;
  std::uint8_t* answer = nullptr;
  const int ok = ProcoessRequest(text, REQ_GET_TABLE_INFO, &length, record.data(), &code, &answer, 1);
  int taken = 0;
  if (ok && answer && code == RSP_ACCEPTED) {
    if (gameData_ && gameData_->SetTableData(answer, length))
      taken = 1;
    else
      KslLog("table data answer of %u bytes not taken", static_cast<unsigned>(length));
  }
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
