#include "platform/ksl_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/ksl_codec.h"
#include "platform/ksl_log.h"
#include "platform/ksl_utils.h"

namespace {

// Numbers the starts of all socket objects; each start takes a new tag
// (never 0, which means "closed").
std::atomic<std::uint32_t> g_startCounter{0};

std::uint32_t NextTag() {
  std::uint32_t tag;
  do {
    tag = ++g_startCounter;
  } while (tag == 0);
  return tag;
}

std::string ConnectionKey(const char* host, std::uint16_t port) {
  char key[160];
  std::snprintf(key, sizeof key, "%s:%d", host ? host : "", static_cast<int>(port));
  return key;
}

// Counts a request in flight for as long as it runs.
class InUse {
 public:
  explicit InUse(std::atomic<std::int32_t>& count) : count_(count) { ++count_; }
  ~InUse() { --count_; }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;

 private:
  std::atomic<std::int32_t>& count_;
};

constexpr std::uint32_t kSendWaitMs = 1000;
constexpr int kChunksPerRead = 64;  // 256 KB of 4096-byte chunks
constexpr int kReadyTries = 51;
constexpr std::uint32_t kReadyWaitMs = 100;
constexpr int kInUseChecks = 30;
constexpr auto kInUsePause = std::chrono::milliseconds(100);

}  // namespace

// ===========================================================================
// Construction and settings
// ===========================================================================

CKslSocket::CKslSocket(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                       std::uint32_t compressionFlags, bool crc, std::size_t segmentLimit)
    : codec_{key, keyBits, cipherFlags, compressionFlags},
      crc_(crc),
      segmentLimit_(segmentLimit == 0 || segmentLimit > KSL_MAX_SEGMENT ? KSL_MAX_SEGMENT : segmentLimit),
      reader_(*this, segmentLimit_) {}

CKslSocket::~CKslSocket() {
  if (worker_.joinable() || socket_.load() != port::kInvalidSocket) CKslSocket::Close();
  RemoveAllConnections();
}

int CKslSocket::SetCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                         std::uint32_t compressionFlags) {
  std::lock_guard<std::mutex> lock(codecLock_);
  codec_ = CodecSettings{key, keyBits, cipherFlags, compressionFlags};
  return 1;
}

void CKslSocket::SetMessageLimit(std::size_t limit) { reader_.SetMessageLimit(limit); }

void CKslSocket::QueueSends(std::size_t limit) { sendQueueLimit_ = limit; }

std::size_t CKslSocket::QueuedSendBytes() const {
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  return sendQueue_.size() - sendQueueFront_;
}

CKslSocket::CodecSettings CKslSocket::Codec() const {
  std::lock_guard<std::mutex> lock(codecLock_);
  return codec_;
}

bool CKslSocket::IsConnected() const { return IsSocketAlive(socket_.load()); }

// ===========================================================================
// Start and close
// ===========================================================================

bool CKslSocket::Create(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                        port::MessageTarget ownerWindow, port::MessageTarget ownerThread, int mode,
                        const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs) {
  port::SocketHandle s = port::OpenTcpSocket();
  if (s == port::kInvalidSocket) return false;
  return Start(s, ownerWindow, ownerThread, mode, firstMessage, firstLength, waitMs, host, port, connectSeconds,
               false);
}

bool CKslSocket::Attach(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                        int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                        const char* host, std::uint16_t port, std::uint32_t connectSeconds) {
  return Start(socket, ownerWindow, ownerThread, mode, firstMessage, firstLength, waitMs, host, port,
               connectSeconds, true);
}

bool CKslSocket::Start(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                       int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                       const char* host, std::uint16_t port, std::uint32_t connectSeconds, bool alreadyConnected) {
  if (worker_.joinable() || socket_.load() != port::kInvalidSocket) Close();
  mode_ = mode;
  ownerWindow_ = ownerWindow;
  ownerThread_ = ownerThread;
  quit_.Reset();
  ready_.Reset();
  wake_.Reset();
  socket_ = socket;
  tag_ = NextTag();

  if (!ConnectSocket(host, port, connectSeconds, alreadyConnected) || !AddConnection(host, port)) {
    Close();
    return false;
  }
  if (mode == KSL_MODE_FIRST_MESSAGE && firstMessage && !SendRaw(firstMessage, firstLength)) {
    Close();
    return false;
  }
  try {
    worker_ = std::thread([this] { ThreadProc(); });
  } catch (const std::system_error&) {
    Close();
    return false;
  }
  if (!WaitThreadReady()) {
    Close();
    return false;
  }
  if (mode == KSL_MODE_FIRST_MESSAGE) return true;
  return WaitConnectionEvent(waitMs, host, port);
}

bool CKslSocket::WaitThreadReady() {
  for (int i = 0; i < kReadyTries; ++i) {
    int got = port::WaitForAny({&quit_, &ready_}, kReadyWaitMs);
    if (got == 0) return false;
    if (got == 1) return true;
  }
  return false;
}

void CKslSocket::Close() {
  quit_.Set();
  wake_.Set();
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) {
      KslLog("socket closed from its own worker thread; close ignored");
      return;
    }
    worker_.join();
  }
  port::SocketHandle s = socket_.load();
  port::ShutdownSocket(s);  // a send in flight ends at once
  SetTag(0);
  bytesReceived_ = 0;
  readEvents_ = 0;
  MarkConnectionsClosed();
  for (int i = 0; i < kInUseChecks && inUse_.load() > 0; ++i) std::this_thread::sleep_for(kInUsePause);
  socket_ = port::kInvalidSocket;
  port::CloseSocket(s);
  RemoveAllConnections();
  inUse_ = 0;
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  sendQueue_.clear();
  sendQueue_.shrink_to_fit();
  sendQueueFront_ = 0;
}

bool CKslSocket::ConnectSocket(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                               bool alreadyConnected) {
  port::SocketHandle s = socket_.load();
  if (s == port::kInvalidSocket) return false;
  if (alreadyConnected) return port::SetNonBlocking(s, true);
  port::SocketAddress address;
  if (KslMakeSockAddr(host, port, &address) != 0) return false;
  return port::ConnectSocket(s, address, connectSeconds * 1000);
}

bool CKslSocket::BindSocket(const char* host, std::uint16_t port) {
  port::SocketAddress address;
  if (KslMakeSockAddr(host, port, &address) != 0) return false;
  return port::BindSocket(socket_.load(), address);
}

bool CKslSocket::WaitConnectionEvent(std::uint32_t waitMs, const char* host, std::uint16_t port) {
  ConnectionPtr record = PickConnection(host, port);
  if (!record) return false;
  bool came = record->responseEvent.Wait(waitMs);
  record->responseEvent.Reset();
  return came;
}

void CKslSocket::SignalHandshake(KslConnection& record) {
  if (mode_ != KSL_MODE_FIRST_MESSAGE) record.responseEvent.Set();
}

// ===========================================================================
// Requests
// ===========================================================================

bool CKslSocket::EncodeMessage(const KslMessage& message, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
                               CKslBuffer& segments) const {
  CodecSettings codec = Codec();
  CKslBuffer bytes;
  KslLayoutMessage(message, bytes);
  CPacketCodec coder(codec.key, codec.keyBits, cipherFlags ? cipherFlags : codec.cipherFlags,
                     compressionFlags ? compressionFlags : codec.compressionFlags);
  if (!coder.Process(bytes, KSL_CODEC_MODE_ENCODE)) return false;
  return KslComposeSegments(bytes.GetData(), bytes.GetSize(), segments, segmentLimit_) > 0;
}

bool CKslSocket::Request(KslPacketInfo* info, const KslMessage* request, KslMessage* response, bool* timedOut,
                         std::uint32_t waitMs, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
                         bool forceCrc, const char* host, std::uint16_t port) {
  InUse inUse(inUse_);
  if (!info || !request || quit_.IsSet()) return false;
  ConnectionPtr record = PickConnection(host, port);
  if (!record || record->closedCount.load() >= 1) return false;
  if (timedOut) *timedOut = false;

  CKslBuffer segments;
  if (!EncodeMessage(*request, cipherFlags, compressionFlags, segments)) return false;
  bool wanted = info->responseWanted != 0;
  if (!SendSegments(*record, segments, KSL_FRAME_REQUEST, 0, wanted, forceCrc)) return false;
  if (!wanted) {
    if (response) {
      KslMessage_Free(response);
      *response = KslMessage{};
    }
    return true;
  }

  if (port::WaitForAny({&quit_, &record->responseEvent}, waitMs) != 1) {
    if (timedOut) *timedOut = true;
    return false;
  }
  KslMessage taken{};
  record->TakeResponse(&taken);
  if (response) {
    KslMessage_Free(response);
    *response = taken;
  } else {
    KslMessage_Free(&taken);
  }
  return true;
}

bool CKslSocket::Respond(const KslPacketInfo& request, const KslMessage& response, bool forceCrc) {
  InUse inUse(inUse_);
  if (quit_.IsSet() || static_cast<std::int32_t>(request.requestId) <= 0) return false;
  ConnectionPtr record = PickConnection(nullptr, 0);
  if (!record || record->closedCount.load() >= 1) return false;
  CKslBuffer segments;
  if (!EncodeMessage(response, 0, 0, segments)) return false;
  return SendSegments(*record, segments, KSL_FRAME_RESPONSE, request.requestId, false, forceCrc);
}

// ===========================================================================
// Connection map
// ===========================================================================

CKslSocket::ConnectionPtr CKslSocket::AddConnection(const char* host, std::uint16_t port) {
  auto record = std::make_shared<KslConnection>();
  port::CriticalSectionLock lock(mapLock_);
  connections_[ConnectionKey(host, port)] = record;  // replaces any record of the same peer
  return record;
}

CKslSocket::ConnectionPtr CKslSocket::FindConnection(const char* host, std::uint16_t port, std::string* key) {
  std::string k = ConnectionKey(host, port);
  port::CriticalSectionLock lock(mapLock_);
  auto it = connections_.find(k);
  if (it == connections_.end()) return nullptr;
  if (key) *key = k;
  return it->second;
}

CKslSocket::ConnectionPtr CKslSocket::GetFirstConnection(std::string* key) {
  port::CriticalSectionLock lock(mapLock_);
  if (connections_.empty()) return nullptr;
  if (key) *key = connections_.begin()->first;
  return connections_.begin()->second;
}

void CKslSocket::SetConnection(const char* host, std::uint16_t port, ConnectionPtr record) {
  port::CriticalSectionLock lock(mapLock_);
  connections_[ConnectionKey(host, port)] = std::move(record);
}

void CKslSocket::MarkConnectionsClosed() {
  port::CriticalSectionLock lock(mapLock_);
  for (auto& [key, record] : connections_) ++record->closedCount;
}

void CKslSocket::RemoveAllConnections() {
  // A request still holding a record keeps it alive until it returns.
  port::CriticalSectionLock lock(mapLock_);
  connections_.clear();
}

CKslSocket::ConnectionPtr CKslSocket::PickConnection(const char* host, std::uint16_t port) {
  if (host || port) {
    if (ConnectionPtr record = FindConnection(host, port, nullptr)) return record;
  }
  return GetFirstConnection(nullptr);
}

// ===========================================================================
// Worker thread
// ===========================================================================

void CKslSocket::ThreadProc() {
  ready_.Set();
  bool watching = true;  // the socket is watched until it closes or fails
  for (;;) {
    port::SocketHandle s = watching ? socket_.load() : port::kInvalidSocket;
    bool queued = sendQueueLimit_.load() != 0;
    int found = port::PollSocket(s, true, queued && QueuedSendBytes() > 0, &wake_, port::kInfinite);
    if (found & port::kPollWoken) {
      if (!queued) break;
      // With queued sends the signal also tells of new bytes to write:
      // reset first, then look for Close (which sets quit before the signal).
      wake_.Reset();
      if (quit_.IsSet()) break;
    }
    if (watching && (found & port::kPollWritable) && !DrainSendQueue()) {
      OnSocketError();
      watching = false;
      continue;
    }
    if (!(found & (port::kPollReadable | port::kPollHangup | port::kPollError))) continue;
    ReadResult result = OnRead();
    if (result == ReadResult::kError) {
      OnSocketError();
      watching = false;
    } else if (result == ReadResult::kClosed) {
      OnSocketClose();
      watching = false;
    }
  }
}

CKslSocket::ReadResult CKslSocket::OnRead() {
  std::uint32_t events = ++readEvents_;
  ConnectionPtr record = GetFirstConnection(nullptr);  // a TCP socket has one peer
  if (!record) return ReadResult::kError;
  ReadResult received = ReceiveToBuffer(*record);
  if (events == 1 && mode_ != KSL_MODE_FIRST_MESSAGE) {
    SignalHandshake(*record);
    record->receiveBuffer.Clear();  // the peer's first data only opens the channel
    return received;
  }
  reader_.SetIdentity(socket_.load(), GetTag());
  if (!reader_.ProcessBuffered(*record)) {
    KslLog("protocol error on socket %d", static_cast<int>(socket_.load()));
    return ReadResult::kError;
  }
  return received;
}

CKslSocket::ReadResult CKslSocket::ReceiveToBuffer(KslConnection& record) {
  std::vector<std::uint8_t> chunk(GetRecvChunkSize());
  // A peer that sends without pause would keep this loop reading for ever:
  // after a bounded number of chunks, or once Close has been called, the
  // frames read so far are handled and the poll (which still reports the
  // rest) comes round again.
  for (int chunks = 0; chunks < kChunksPerRead && !quit_.IsSet(); ++chunks) {
    long got = port::ReceiveSome(socket_.load(), chunk.data(), chunk.size());
    if (got == port::kWouldBlock) return ReadResult::kOk;
    if (got == port::kSocketError) return ReadResult::kError;
    if (got == 0) return ReadResult::kClosed;
    auto n = static_cast<std::size_t>(got);
    bytesReceived_ += n;
    std::size_t taken = OnRawData(record, chunk.data(), n);
    if (taken < n) record.receiveBuffer.Append(chunk.data() + taken, n - taken);
  }
  return ReadResult::kOk;
}

std::size_t CKslSocket::OnRawData(KslConnection&, const std::uint8_t*, std::size_t) { return 0; }

void CKslSocket::DeliverNotice(KslConnection&, const std::uint8_t* joined, std::size_t size) {
  CodecSettings codec = Codec();
  KslPacketInfoPtr info;
  KslMessagePtr message;
  if (!KslUnpackMessage(joined, size, info, message, codec.key, codec.keyBits, codec.cipherFlags,
                        codec.compressionFlags, segmentLimit_, reader_.GetMessageLimit()))
    return;  // dropped (logged by the unpacker)
  PostToOwner(info.release(), message.release());
}

void CKslSocket::CompleteResponse(KslConnection& record, const std::uint8_t* joined, std::size_t size) {
  CodecSettings codec = Codec();
  KslPacketInfoPtr info;
  KslMessagePtr message;
  if (!KslUnpackMessage(joined, size, info, message, codec.key, codec.keyBits, codec.cipherFlags,
                        codec.compressionFlags, segmentLimit_, reader_.GetMessageLimit()))
    return;  // not completed: the waiting request ends by its time-out
  record.StoreResponse(*message);
  record.ResetPendingResponse(0);
  record.responseEvent.Set();
}

bool CKslSocket::PostToOwner(KslPacketInfo* info, KslMessage* message) {
  port::MessageTarget target = ownerWindow_ ? ownerWindow_ : ownerThread_;
  if (target && port::PostMessage(target, WM_KSL_NOTIFY, reinterpret_cast<std::uintptr_t>(info),
                                  reinterpret_cast<std::intptr_t>(message)))
    return true;
  KslFreeNotify(info, message);
  return false;
}

void CKslSocket::PostConnectionEvent(std::uint32_t event) {
  if (!ownerWindow_ && !ownerThread_) return;
  auto* info = new KslPacketInfo{socket_.load(), 0, 0, GetTag(), {0, 0}};
  KslMessage* message = KslNewMessage().release();
  message->header.messageId = event;
  PostToOwner(info, message);
}

void CKslSocket::OnSocketError() { PostConnectionEvent(KSL_EVENT_ERROR); }

void CKslSocket::OnSocketClose() { PostConnectionEvent(KSL_EVENT_CLOSED); }

// ===========================================================================
// Sending
// ===========================================================================

bool CKslSocket::SendSegments(KslConnection& record, const CKslBuffer& segments, std::uint32_t kind,
                              std::uint32_t requestId, bool responseWanted, bool forceCrc) {
  if (record.closedCount.load() >= 1 || socket_.load() == port::kInvalidSocket || !IsConnected()) return false;
  std::lock_guard<std::mutex> lock(sendLock_);
  KslFrameHeader header{};
  header.kind = kind;
  header.responseWanted = responseWanted ? 1 : 0;
  header.requestId = requestId ? requestId : ++record.requestCounter;
  if (kind == KSL_FRAME_REQUEST && responseWanted)
    record.BeginPendingResponse(static_cast<std::int32_t>(header.requestId));

  const std::uint8_t* p = segments.GetData();
  std::size_t left = segments.GetSize();
  while (left >= 4) {
    std::uint32_t n;
    std::memcpy(&n, p, 4);
    p += 4;
    left -= 4;
    if (n > left) return false;
    header.serial = ++record.frameCounter;
    ++header.segmentIndex;
    header.lastSegment = (left - n < 4) ? 1 : 0;
    if (!SendFrame(p, n, header, forceCrc)) return false;
    p += n;
    left -= n;
  }
  return true;
}

bool CKslSocket::SendFrame(const std::uint8_t* segment, std::size_t n, const KslFrameHeader& header, bool forceCrc) {
  CKslBuffer frame;
  KslBuildFrame(header, segment, n, forceCrc || crc_, frame);
  if (sendQueueLimit_.load() != 0) return EnqueueSend(frame.GetData(), frame.GetSize());
  return SendAll(frame.GetData(), frame.GetSize()) == frame.GetSize();
}

bool CKslSocket::SendRaw(const void* bytes, std::size_t n) {
  CKslBuffer raw;
  KslBuildRaw(bytes, n, raw);
  std::lock_guard<std::mutex> lock(sendLock_);
  if (sendQueueLimit_.load() != 0) return EnqueueSend(raw.GetData(), raw.GetSize());
  return SendAll(raw.GetData(), raw.GetSize()) == raw.GetSize();
}

bool CKslSocket::EnqueueSend(const std::uint8_t* bytes, std::size_t n) {
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(sendQueueLock_);
    std::size_t waiting = sendQueue_.size() - sendQueueFront_;
    if (n > sendQueueLimit_.load() - std::min(waiting, sendQueueLimit_.load())) {
      KslLog("send queue full on socket %d: %ld bytes wait, %ld more refused", static_cast<int>(socket_.load()),
             static_cast<long>(waiting), static_cast<long>(n));
      return false;
    }
    if (sendQueueFront_ > 0 && sendQueueFront_ >= waiting) {  // keep the written part from piling up
      sendQueue_.erase(sendQueue_.begin(), sendQueue_.begin() + static_cast<std::ptrdiff_t>(sendQueueFront_));
      sendQueueFront_ = 0;
    }
    wasEmpty = waiting == 0;
    sendQueue_.insert(sendQueue_.end(), bytes, bytes + n);
  }
  if (wasEmpty) wake_.Set();  // the worker now watches for room to write
  return true;
}

bool CKslSocket::DrainSendQueue() {
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  while (sendQueueFront_ < sendQueue_.size()) {
    long r = port::SendSome(socket_.load(), sendQueue_.data() + sendQueueFront_, sendQueue_.size() - sendQueueFront_);
    if (r == port::kWouldBlock) return true;
    if (r <= 0) return false;
    sendQueueFront_ += static_cast<std::size_t>(r);
  }
  sendQueue_.clear();
  sendQueueFront_ = 0;
  return true;
}

std::size_t CKslSocket::SendAll(const std::uint8_t* bytes, std::size_t n) {
  std::size_t sent = 0;
  while (sent < n) {
    long r = port::SendSome(socket_.load(), bytes + sent, n - sent);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      continue;
    }
    if (r != port::kWouldBlock) break;
    int found = port::PollSocket(socket_.load(), false, true, &wake_, kSendWaitMs);
    if ((found & port::kPollWoken) || !(found & port::kPollWritable)) break;
  }
  return sent;
}
