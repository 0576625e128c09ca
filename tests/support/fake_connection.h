// A game connection without a network: FakeConnection<Base> puts itself
// under any connection class (the framework's, the card layer's, the
// game's), so that the class's own request logic runs and only the socket's
// transport is replaced. Every request is recorded with its id, bytes, wait
// flag and the milliseconds it was given; replies are scripted one per
// request in order (an answer with a response id and data, a time-out, a
// failed send), and the connection can be "not connected". Without a
// script a waiting request is accepted (RSP_ACCEPTED, no data) and one sent
// without waiting goes out.
//
// FixedRequestHost answers the identity the request builders read: user 55
// in room 7 at table 3 on chair 2, not looking on.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/framework_requests.h"
#include "platform/game_codes.h"
#include "platform/ksl_wire.h"

namespace testing_support {

struct SentRequest {
  std::uint32_t id = 0;
  std::vector<std::uint8_t> bytes;
  bool wait = false;
  std::uint32_t waitMs = 0;
  // Word n of the request (0 past its end).
  std::int32_t Word(std::size_t n) const {
    if (4 * n + 4 > bytes.size()) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[4 * n + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
};

struct ScriptedReply {
  enum class Kind { kAnswer, kTimeOut, kSendFails };
  Kind kind = Kind::kAnswer;
  std::uint32_t code = RSP_ACCEPTED;
  std::vector<std::uint8_t> data;

  static ScriptedReply Answer(std::uint32_t code, std::vector<std::uint8_t> data = {}) {
    return {Kind::kAnswer, code, std::move(data)};
  }
  static ScriptedReply TimeOut() { return {Kind::kTimeOut, 0, {}}; }
  static ScriptedReply SendFails() { return {Kind::kSendFails, 0, {}}; }
};

template <typename Base>
class FakeConnection : public Base {
 public:
  bool IsConnected() const override { return connected; }

  bool Request(KslPacketInfo* info, const KslMessage* request, KslMessage* response, bool* timedOut,
               std::uint32_t waitMs, std::uint32_t, std::uint32_t, bool, const char*, std::uint16_t) override {
    SentRequest sent;
    sent.id = request->header.messageId;
    if (request->data && request->dataLength) sent.bytes.assign(request->data, request->data + request->dataLength);
    sent.wait = info->responseWanted != 0;
    sent.waitMs = waitMs;
    requests.push_back(sent);
    ScriptedReply reply;
    if (!replies.empty()) {
      reply = replies.front();
      replies.pop_front();
    }
    switch (reply.kind) {
      case ScriptedReply::Kind::kTimeOut:
        if (timedOut) *timedOut = true;
        return false;
      case ScriptedReply::Kind::kSendFails: return false;
      case ScriptedReply::Kind::kAnswer: break;
    }
    if (!sent.wait) return true;
    response->header.messageId = reply.code;
    response->dataLength = static_cast<std::uint32_t>(reply.data.size());
    response->data = nullptr;
    if (!reply.data.empty()) {
      response->data = KslMessage_AllocData(reply.data.size());
      std::copy(reply.data.begin(), reply.data.end(), response->data);
    }
    return true;
  }

  void Script(ScriptedReply reply) { replies.push_back(std::move(reply)); }
  const SentRequest& Last() const { return requests.back(); }

  bool connected = true;
  std::vector<SentRequest> requests;
  std::deque<ScriptedReply> replies;
};

class FixedRequestHost : public RequestHost {
 public:
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetRoomID() const override { return roomId; }
  std::int32_t GetTableNO() const override { return tableNo; }
  std::int32_t GetChairNO() const override { return chairNo; }
  std::int32_t GetGameID() const override { return 30; }
  bool IsLookOn() const override { return lookOn; }
  std::int32_t GetMatchID() const override { return 0; }
  std::int32_t GetRoomConfigs() const override { return 0; }
  std::int32_t GetRoomWord74() const override { return 0; }
  std::int32_t GetRoomWord76() const override { return 0; }
  std::string GetTitleText() const override { return {}; }
  const UserInfo* FindOwnUser() const override { return nullptr; }
  std::int32_t GetUserChairNO(std::int32_t) const override { return -1; }
  void ConvertUserRecord(ServerPlayerRecord&, const UserInfo&) const override {}
  bool HasRoomConfigBit24() const override { return false; }
  bool IsRandomTableRoom() const override { return false; }

  std::int32_t userId = 55, roomId = 7, tableNo = 3, chairNo = 2;
  bool lookOn = false;
};

}  // namespace testing_support
