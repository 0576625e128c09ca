#include "tools/game_server/server_session.h"

#include <cstring>
#include <vector>

#include "platform/game_connection.h"
#include "platform/ksl_codec_flags.h"
#include "platform/ksl_log.h"
#include "port/socket.h"

namespace {

// The raw greeting: u32 length, then the text with its NUL.
constexpr std::size_t kGreetingWireSize = 4 + KSL_GREETING_SIZE;

// The receive buffer of a session that stopped reading.
constexpr int kDeafReceiveBuffer = 4096;

// A notice frame with `n` bytes of segment (their content is never read:
// the frame is sent broken or in part).
void PlayFrame(std::size_t n, CKslBuffer& frame) {
  KslFrameHeader header{};
  header.kind = KSL_FRAME_REQUEST;
  header.serial = 1;
  header.requestId = 0x7FFFFFF0;
  header.segmentIndex = 1;
  header.lastSegment = 1;
  const std::vector<std::uint8_t> segment(n, 0x5A);
  KslBuildFrame(header, segment.data(), segment.size(), true, frame);
}

}  // namespace

ServerSession::ServerSession(const std::uint8_t* key, port::MessageTarget service, std::size_t messageLimit,
                             std::size_t sendQueueLimit)
    : CKslSocket(key, 128, KSL_CODEC_AES, 0, true, KSL_MAX_SEGMENT), service_(service) {
  SetMessageLimit(messageLimit);
  QueueSends(sendQueueLimit);
}

ServerSession::~ServerSession() { Close(); }  // OnRawData uses this object's members

bool ServerSession::Serve(port::SocketHandle accepted) {
  greeting_.clear();
  greetingState_ = kGreetingPending;
  bool ok = Attach(accepted, 0, service_, KSL_MODE_FIRST_MESSAGE, nullptr, 0, 0, "client", 0, 0);
  id_ = GetTag();
  return ok;
}

std::size_t ServerSession::OnRawData(KslConnection&, const std::uint8_t* bytes, std::size_t n) {
  int state = greetingState_.load();
  if (state == kGreetingGood) return 0;
  if (state == kGreetingBad) return n;  // nothing more is read from a refused client
  std::size_t taken = 0;
  while (taken < n && greeting_.size() < kGreetingWireSize) greeting_.push_back(bytes[taken++]);
  std::uint32_t length = KSL_GREETING_SIZE;
  if (greeting_.size() >= 4) std::memcpy(&length, greeting_.data(), 4);
  bool good = length == KSL_GREETING_SIZE;  // a wrong length is refused at once
  if (good && greeting_.size() < kGreetingWireSize) return taken;
  good = good && std::memcmp(greeting_.data() + 4, KSL_GREETING, KSL_GREETING_SIZE) == 0;
  greetingState_ = good ? kGreetingGood : kGreetingBad;
  if (good) return taken;
  KslLog("session %u: wrong greeting, connection refused", GetTag());
  port::PostMessage(service_, WM_SESSION_REJECTED, GetTag(), 0);
  return n;
}

void ServerSession::DeliverNotice(KslConnection& record, const std::uint8_t* joined, std::size_t size) {
  // Waits for the service thread to catch up; a closing session drops the rest.
  while (queuedRequests_.load() >= kMaxQueuedRequests)
    if (port::WaitForAny({&QuitEvent(), &requestTaken_}, port::kInfinite) == 0) return;
  CKslSocket::DeliverNotice(record, joined, size);
}

bool ServerSession::PostToOwner(KslPacketInfo* info, KslMessage* message) {
  bool request = info && info->requestId != 0;  // read before the blocks change owner
  if (request) ++queuedRequests_;
  bool posted = CKslSocket::PostToOwner(info, message);
  if (request && !posted) --queuedRequests_;
  return posted;
}

void ServerSession::RequestTaken() {
  --queuedRequests_;
  requestTaken_.Set();
}

bool ServerSession::SendNotice(std::uint32_t noticeId, const std::vector<std::uint8_t>& data) {
  if (stalled_) return true;  // taken, never sent
  KslPacketInfo info{GetSocket(), 0, 0, 0, {0, 0}};
  KslMessage notice{};
  notice.header.messageId = noticeId;
  notice.dataLength = static_cast<std::uint32_t>(data.size());
  notice.data = const_cast<std::uint8_t*>(data.data());  // read only
  return Request(&info, &notice, nullptr, nullptr, 0);
}

bool ServerSession::Respond(const KslPacketInfo& request, const KslMessage& response, bool forceCrc) {
  if (stalled_) return true;  // taken, never sent
  return CKslSocket::Respond(request, response, forceCrc);
}

bool ServerSession::TakesNotices() const { return !deaf_ && CKslSocket::TakesNotices(); }

bool ServerSession::StallMidFrame() {
  if (stalled_.exchange(true)) return true;
  CKslBuffer frame;
  PlayFrame(200, frame);
  KslLog("session %u: half a frame, then silence", GetTag());
  return SendBytes(frame.GetData(), frame.GetSize() / 2);
}

void ServerSession::StopReading() {
  if (deaf_.exchange(true)) return;
  port::SetReceiveBufferSize(GetSocket(), kDeafReceiveBuffer);
  KslLog("session %u: reads nothing more", GetTag());
}

bool ServerSession::SendBrokenFrame() {
  CKslBuffer frame;
  PlayFrame(200, frame);
  frame.GetData(0)[frame.GetSize() - 1] ^= 0xFF;  // a segment byte: the CRC no longer matches
  KslLog("session %u: a frame with a wrong CRC", GetTag());
  return SendBytes(frame.GetData(), frame.GetSize());
}
