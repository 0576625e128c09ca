// Helpers shared by the game connection's tests: a connection whose
// time-outs and proxy wait a test can shorten, and one call that runs a
// request through ProcoessRequest and keeps everything it handed back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_connection.h"

namespace conn_test {

class TestConnection : public CGameConnection {
 public:
  using CGameConnection::proxyWaitSeconds_;
  // Seconds every request waits; 0 keeps the table's.
  int timeoutOverride = 0;

  int GetRequestTimeout(std::uint32_t requestId) const override {
    return timeoutOverride ? timeoutOverride : CGameConnection::GetRequestTimeout(requestId);
  }
};

struct Answer {
  int result = -1;
  std::string text;
  std::uint32_t code = 0;
  std::uint32_t length = 0;
  std::vector<std::uint8_t> data;
  bool dataWasNull = true;
};

// One request through ProcoessRequest; the text starts as `text` and the
// response code as `code`.
inline Answer Ask(CGameConnection& conn, std::uint32_t requestId, const std::vector<std::uint8_t>& request,
                  int waitFlag, const std::string& text = "", std::uint32_t code = 0) {
  Answer a;
  a.text = text;
  a.code = code;
  a.length = static_cast<std::uint32_t>(request.size());
  std::uint8_t* data = nullptr;
  a.result = conn.ProcoessRequest(a.text, requestId, &a.length, request.empty() ? nullptr : request.data(), &a.code,
                                  &data, waitFlag);
  a.dataWasNull = data == nullptr;
  if (data) a.data.assign(data, data + a.length);
  KslMessage_FreeData(data);
  return a;
}

}  // namespace conn_test
