// A client of the game-server stand-in for its tests: the socket library's
// connection with the built-in channel key, asking requests and taking
// notices.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/game_connection.h"
#include "platform/ksl_channel_key.h"
#include "platform/ksl_codec_flags.h"
#include "platform/ksl_socket.h"
#include "tests/platform/wire_test_support.h"
#include "tools/game_server/table_requests.h"

namespace server_test {

class Client {
 public:
  static constexpr std::uint32_t kWaitMs = 5000;

  Client() = default;
  ~Client() {
    socket_.Close();
    wire_test::FreeLeftNotifies(owner_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connect(std::uint16_t port, const void* greeting = KSL_GREETING, std::size_t length = KSL_GREETING_SIZE) {
    return socket_.Create("127.0.0.1", port, 2, 0, owner_.handle(), KSL_MODE_FIRST_MESSAGE, greeting, length, 0);
  }

  struct Outcome {
    bool ok = false;
    bool timedOut = false;
    std::uint32_t code = 0;
    wire_test::Bytes data;
  };
  Outcome Ask(std::uint32_t id, const wire_test::Bytes& data, bool wanted = true, std::uint32_t waitMs = kWaitMs) {
    wire_test::OwnedMessage request(id, data);
    wire_test::OwnedMessage response;
    KslPacketInfo info{socket_.GetSocket(), 0, wanted ? 1u : 0u, 0, {0, 0}};
    Outcome o;
    o.ok = socket_.Request(&info, request.get(), response.get(), &o.timedOut, waitMs, 0, 0, true);
    o.code = (*response).header.messageId;
    o.data = response.data();
    return o;
  }

  bool TakeNotice(wire_test::Notify& n, std::uint32_t timeoutMs = kWaitMs) {
    return wire_test::TakeNotify(owner_, n, timeoutMs);
  }
  port::SocketHandle handle() const { return socket_.GetSocket(); }

 private:
  // The built-in channel key (the socket keeps a pointer to it).
  const std::uint8_t* key_ = KSL_KEY_TABLE;
  CKslSocket socket_{key_, 128, KSL_CODEC_AES, 0, true, KSL_MAX_SEGMENT};
  port::MessageReceiver owner_;
};

// A request of `size` bytes with 32-bit words at the given offsets.
inline wire_test::Bytes Words(std::size_t size, std::initializer_list<std::pair<std::size_t, std::int32_t>> words) {
  wire_test::Bytes b(size, 0);
  for (auto [at, value] : words) std::memcpy(b.data() + at, &value, 4);
  return b;
}

// The 32-bit word at a byte offset (0 past the end).
inline std::int32_t WordOf(const wire_test::Bytes& b, std::size_t at) {
  std::int32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The enter request of a user at table 3: its chair, or the chair it
// watches when looking on.
inline wire_test::Bytes EnterTable(std::int32_t user, std::int32_t chair, bool lookOn = false) {
  return Words(ENTER_REQUEST_SIZE, {{0, user}, {16, 3}, {20, chair}, {56, lookOn ? 1 : 0}});
}

}  // namespace server_test
