// One client connection of the game-server stand-in: the serving end of the
// socket library's connection. It takes the client's 25-byte greeting (the
// raw first message) before any frame, and refuses the connection when the
// greeting is wrong. Frames are cut, checked and joined by the socket
// library; complete requests and connection events reach the server's
// service thread as WM_KSL_NOTIFY messages.
//
// One peer cannot hold the server up: replies and notices go into the
// session's bounded send queue, which its worker writes as the client
// reads; and at most kMaxQueuedRequests of its requests wait for the
// service thread at a time (its worker stops reading until the service
// thread has taken one, so a flood stays in the network).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/ksl_socket.h"
#include "port/message_queue.h"
#include "port/sync.h"

// Posted to the service thread when a session's greeting is wrong: wParam
// is the session's tag.
constexpr std::uint32_t WM_SESSION_REJECTED = 0x8601;

// Where a session sits. The server assigns it when the session enters a
// table; ids that arrive in a message are checked against it and never
// taken from the message.
struct SessionSeat {
  std::int32_t userId = 0;
  std::int32_t tableNo = -1;
  std::int32_t chairNo = -1;  // an onlooker's: the chair it watches
  bool lookOn = false;
};

class ServerSession : public CKslSocket {
 public:
  static constexpr std::int32_t kMaxQueuedRequests = 64;

  // key: the channel key (must outlive the session). messageLimit: the most
  // one request may join to; sendQueueLimit: the most that may wait unsent.
  ServerSession(const std::uint8_t* key, port::MessageTarget service, std::size_t messageLimit,
                std::size_t sendQueueLimit);
  ~ServerSession() override;

  // Starts serving an accepted socket (the session owns it from now on).
  bool Serve(port::SocketHandle accepted);

  // The session's id: its connection tag, which every message it delivers carries.
  std::uint32_t id() const { return id_; }
  bool GreetingAccepted() const { return greetingState_.load() == kGreetingGood; }
  SessionSeat& seat() { return seat_; }

  // Sends a notice (a message that wants no response).
  bool SendNotice(std::uint32_t noticeId, const std::vector<std::uint8_t>& data);

  // The service thread has taken one of this session's requests.
  void RequestTaken();

  // ---- misbehaving on purpose (misbehaviour.h) ----
  // Sends the first half of a frame and then nothing more: later replies
  // and notices are dropped. It still reads.
  bool StallMidFrame();
  // Reads nothing more, with a small receive buffer, so that what the
  // client sends soon stays with the client.
  void StopReading();
  // Sends one frame whose CRC does not match its bytes.
  bool SendBrokenFrame();
  bool Respond(const KslPacketInfo& request, const KslMessage& response, bool forceCrc = false) override;

 protected:
  std::size_t OnRawData(KslConnection& record, const std::uint8_t* bytes, std::size_t n) override;
  void DeliverNotice(KslConnection& record, const std::uint8_t* joined, std::size_t size) override;
  bool PostToOwner(KslPacketInfo* info, KslMessage* message) override;
  bool TakesNotices() const override;

 private:
  enum : int { kGreetingPending, kGreetingGood, kGreetingBad };

  port::MessageTarget service_;
  std::uint32_t id_ = 0;
  std::vector<std::uint8_t> greeting_;  // worker thread only
  std::atomic<int> greetingState_{kGreetingPending};
  SessionSeat seat_;
  std::atomic<std::int32_t> queuedRequests_{0};  // posted, not yet taken
  port::Event requestTaken_{false, false};
  std::atomic<bool> stalled_{false};
  std::atomic<bool> deaf_{false};
};
