/*
 * Runs one TCP connection from start to close around a single worker thread. Start puts the state
 * in place before the worker exists: socket, tag, notice budget, connection record and any first
 * message. The worker then loops over held notices, buffered frames, liveness limits and one poll,
 * while calling threads encode messages and either write them directly under sendLock_ or queue
 * them for the worker. Both sides meet in the connection record, whose event carries a response
 * back to the waiting caller, and in the quit, ended and wake signals. Close sets quit first,
 * joins the worker, and only then tears down what the two shared.
 */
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
#include "port/message_loop.h"

namespace {

// Numbers the starts of all socket objects; each start takes a new tag
// (never 0, which means "closed").
std::atomic<std::uint32_t> g_startCounter{0};

std::uint32_t NextTag() {
  std::uint32_t tag;
  // The counter is unsigned and wraps: after 4294967295 the increment gives 0, which the loop
  // skips, so the next tag is 1.
  do {
    tag = ++g_startCounter;
  } while (tag == 0);
  return tag;
}

std::string ConnectionKey(const char* host, std::uint16_t port) {
  char key[160];
  // A null host with port 0 gives the key ":0". The text is cut to 159 characters plus the
  // terminator, so keys never overrun the buffer.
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
// Together with the 100 ms wait this gives a new worker about 5.1 s (51 x 100 ms) to report itself
// up.
constexpr int kReadyTries = 51;
constexpr std::uint32_t kReadyWaitMs = 100;
// Close gives the requests still in flight at most about 3 s (30 x 100 ms) to return before it
// closes the socket.
constexpr int kInUseChecks = 30;
constexpr auto kInUsePause = std::chrono::milliseconds(100);
// How often the worker looks whether sent bytes have moved, at most.
constexpr std::uint32_t kSendCheckMs = 1000;
// How often a flush looks whether the queue has gone out.
constexpr std::uint32_t kFlushLookMs = 5;

// Milliseconds from `since` to `since + limit`, 0 when that has passed.
std::uint32_t Remaining(std::uint32_t now, std::uint32_t since, std::uint32_t limit) {
  // Unsigned subtraction stays right across the wrap of the tick: since 4294967290 and now 10 give
  // 16 elapsed, so a limit of 100 leaves 84.
  const std::uint32_t elapsed = now - since;
  return elapsed >= limit ? 0 : limit - elapsed;
}

// A limit as the log tells it: whole seconds, or tenths below ten.
std::string SecondsText(std::uint32_t ms) {
  char text[32];
  // 3000 gives "3 s" and 2500 gives "2.5 s"; from ten seconds on the rest is dropped, so 12500
  // gives "12 s".
  if (ms % 1000 == 0 || ms >= 10000)
    std::snprintf(text, sizeof text, "%u s", ms / 1000);
  else
    std::snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
  return text;
}

// Milliseconds of real time (never a test's clock), never 0 (0 marks "not
// started").
std::uint32_t NonZeroTick() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits, which wrap after about 49.7 days. Only differences between two ticks
  // mean anything, and Remaining takes them modulo 2^32.
  const auto now = static_cast<std::uint32_t>(ms);
  return now ? now : 1;
}

}  // namespace

// Restarts the clock when a wait begins or its progress count changes, and otherwise lets it run.
// With a limit of 5000, a wait begun at 1000 has 3000 left at 3000; progress seen at 4000 sets it
// back to the full 5000.
std::uint32_t CKslSocket::StallWatch::Update(std::uint32_t now, bool waitingNow, std::uint64_t progressNow,
                                             std::uint32_t limit) {
  if (!waitingNow) {
    waiting = false;
  } else if (!waiting || progressNow != progress) {
    waiting = true;
    since = now;
  }
  // Stored even while nothing waits, so that the next call compares with the latest count.
  progress = progressNow;
  return waiting ? Remaining(now, since, limit) : port::kInfinite;
}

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
  // Either test alone calls for a Close: a worker must be joined and a socket must be closed.
  // After a derived destructor has already called Close both are false and it is not repeated. The
  // call names this class because overrides no longer apply in a base destructor.
  if (worker_.joinable() || socket_.load() != port::kInvalidSocket) CKslSocket::Close();
  RemoveAllConnections();
}

int CKslSocket::SetCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                         std::uint32_t compressionFlags) {
  // Codec() copies all four settings under the same lock, so a message is coded with one matching
  // set even when another thread replaces them. A message that has already taken its copy finishes
  // with the old set.
  std::lock_guard<std::mutex> lock(codecLock_);
  codec_ = CodecSettings{key, keyBits, cipherFlags, compressionFlags};
  return 1;
}

void CKslSocket::SetMessageLimit(std::size_t limit) { reader_.SetMessageLimit(limit); }

void CKslSocket::QueueSends(std::size_t limit) { sendQueueLimit_ = limit; }

bool CKslSocket::FlushSends(std::uint32_t waitMs) {
  // A steady clock keeps the deadline right when the system time is changed. With waitMs 0 the
  // call only tells whether the queue is empty now.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (QueuedSendBytes() > 0) {
    // Without a worker nobody would empty the queue, so waiting would be pointless.
    if (!worker_.joinable() || std::chrono::steady_clock::now() >= end) return false;
    if (port::WaitForAny({&ended_, &quit_}, kFlushLookMs) != port::kWaitTimeout) return false;
  }
  // An empty queue means the system has taken the bytes, not that the peer has received them.
  return true;
}

std::size_t CKslSocket::QueuedSendBytes() const {
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  // Bytes before sendQueueFront_ are already written but not yet erased, so they do not count as
  // waiting.
  return sendQueue_.size() - sendQueueFront_;
}

CKslSocket::CodecSettings CKslSocket::Codec() const {
  std::lock_guard<std::mutex> lock(codecLock_);
  return codec_;
}

// ended_ comes first because the socket stays open after an end from the inside, until Close.
bool CKslSocket::IsConnected() const { return !ended_.IsSet() && IsSocketAlive(socket_.load()); }

std::shared_ptr<const CKslNoticeBudget> CKslSocket::NoticeBudget() const {
  std::lock_guard<std::mutex> lock(budgetLock_);
  return budget_;
}

std::size_t CKslSocket::NoticeHoldLimit() const {
  constexpr std::size_t kHoldTimes = 8;
  // A byte limit of 1000000 allows 8000000 held bytes. When only the number of notices is limited,
  // the message limit takes the place of the byte limit.
  return kHoldTimes * (noticeLimits_.bytes ? noticeLimits_.bytes : reader_.GetMessageLimit());
}

// Takes budgetLock_, which is not recursive, so it must not be called by code that already holds
// it.
bool CKslSocket::TakesNotices() const {
  std::lock_guard<std::mutex> lock(budgetLock_);
  // Held notices close the way even when the budget has room again: they must be posted before any
  // newer one, which PostHeldNotices does at the top of the worker's next round.
  if (!budget_ || (held_.empty() && budget_->HasRoom())) return true;
  // An answer may wait behind the notices: read on, holding them.
  return waitingRequests_.load() > 0 && heldBytes_.load() < NoticeHoldLimit();
}

// Moves notices out one at a time and looks at the budget again before each, so posting stops as
// soon as the budget is spent.
void CKslSocket::PostHeldNotices() {
  for (;;) {
    KslPacketInfo* info = nullptr;
    KslMessage* message = nullptr;
    {
      std::lock_guard<std::mutex> lock(budgetLock_);
      if (held_.empty() || !budget_ || !budget_->HasRoom()) return;
      // The minimum keeps the unsigned count from wrapping below zero.
      heldBytes_ -= std::min(heldBytes_.load(), KslNoticeCost(*held_.front().second));
      info = held_.front().first.release();
      message = held_.front().second.release();
      held_.pop_front();
      // Charged before the post, because the owner may free the notice, and so give its cost back,
      // as soon as it is posted.
      KslChargeNotice(*budget_, *info, *message);
    }
    // Outside the lock: PostToOwner can be overridden, and it frees both blocks itself when the
    // post fails.
    PostToOwner(info, message);
  }
}

// ===========================================================================
// Start and close
// ===========================================================================

bool CKslSocket::Create(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                        port::MessageTarget ownerWindow, port::MessageTarget ownerThread, int mode,
                        const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs) {
  // From here Start owns the handle: each of its failures after storing it goes through Close,
  // which closes it.
  port::SocketHandle s = port::OpenTcpSocket();
  if (s == port::kInvalidSocket) return false;
  return Start(s, ownerWindow, ownerThread, mode, firstMessage, firstLength, waitMs, host, port, connectSeconds,
               false);
}

bool CKslSocket::Attach(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                        int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                        const char* host, std::uint16_t port, std::uint32_t connectSeconds) {
  // With true as the last argument no connect takes place: host and port only name the connection
  // record, and connectSeconds has no effect.
  return Start(socket, ownerWindow, ownerThread, mode, firstMessage, firstLength, waitMs, host, port,
               connectSeconds, true);
}

// The order of the steps matters: signals are cleared, then socket and tag set, then the budget
// registered under that tag, then the record added, and only then does the worker start, which
// relies on all of them.
bool CKslSocket::Start(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                       int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                       const char* host, std::uint16_t port, std::uint32_t connectSeconds, bool alreadyConnected) {
  // Starting again on a running object closes the old connection first, so its worker cannot touch
  // the new state.
  if (worker_.joinable() || socket_.load() != port::kInvalidSocket) Close();
  mode_ = mode;
  ownerWindow_ = ownerWindow;
  ownerThread_ = ownerThread;
  // Close leaves these signals set, and a new worker would end at once on a stale quit. waitsCut_
  // and connectCut_ are left alone on purpose of their rule: a cut also holds for later starts.
  quit_.Reset();
  ready_.Reset();
  ended_.Reset();
  endTold_ = false;
  wake_.Reset();
  workerWake_.Reset();
  // Stored before connecting, so that Close finds and closes the handle when a later step fails.
  socket_ = socket;
  tag_ = NextTag();
  bytesSent_ = 0;
  peakHeldBytes_ = 0;
  watch_ = LivenessWatch{};
  if (noticeLimits_.Bounded()) {
    auto budget = std::make_shared<CKslNoticeBudget>(noticeLimits_);
    // Room coming back in the budget has to end the worker's poll, since a worker that reads
    // nothing hears nothing from the socket.
    budget->SetWaker(&workerWake_);
    KslRegisterNoticeBudget(tag_.load(), budget);
    std::lock_guard<std::mutex> lock(budgetLock_);
    budget_ = std::move(budget);
  }

  // The record must exist before the worker runs, because OnRead treats a missing record as an
  // error.
  if (!ConnectSocket(host, port, connectSeconds, alreadyConnected) || !AddConnection(host, port)) {
    Close();
    return false;
  }
  // A failure here is only logged; the connection goes on without the system's probes.
  if (liveness_.peerTimeoutMs && !port::WatchPeer(socket, liveness_.peerTimeoutMs))
    KslLog("socket %d: the system's keep-alive probes cannot be set", static_cast<int>(socket));
  // Sent before the worker starts and before any request can go out. With queued sends it only
  // enters the queue here, and the worker writes it in its first rounds.
  if (mode == KSL_MODE_FIRST_MESSAGE && firstMessage && !SendRaw(firstMessage, firstLength)) {
    Close();
    return false;
  }
  try {
    // std::thread throws when the system can give no thread; the catch turns that into a failed
    // start.
    worker_ = std::thread([this] { ThreadProc(); });
  } catch (const std::system_error&) {
    Close();
    return false;
  }
  if (!WaitThreadReady()) {
    Close();
    return false;
  }
  // Only the handshake mode waits for the peer; in this mode the channel is open once the worker
  // is up.
  if (mode == KSL_MODE_FIRST_MESSAGE) return true;
  return WaitConnectionEvent(waitMs, host, port);
}

bool CKslSocket::WaitThreadReady() {
  for (int i = 0; i < kReadyTries; ++i) {
    // The answer is the place in the list: 0 for quit, 1 for ready. Anything else is a time-out,
    // which goes round again.
    int got = port::WaitForAny({&quit_, &ready_}, kReadyWaitMs);
    if (got == 0) return false;
    if (got == 1) return true;
  }
  return false;
}

void CKslSocket::Close() {
  // Quit has to be set before the wake signals. The worker resets its signal and then looks at
  // quit, so the other order could let it use up the signal, miss the quit and poll without end.
  quit_.Set();
  wake_.Set();
  workerWake_.Set();
  if (worker_.joinable()) {
    // A thread cannot join itself: std::thread::join would throw here.
    if (worker_.get_id() == std::this_thread::get_id()) {
      KslLog("socket closed from its own worker thread; close ignored");
      return;
    }
    // Once the worker has gone, what only it used, such as the held notices and the read counters,
    // can be reset below.
    worker_.join();
  }
  port::SocketHandle s = socket_.load();
  port::ShutdownSocket(s);  // a send in flight ends at once
  {
    // Notices of this start still on their way give nothing back any more.
    std::lock_guard<std::mutex> lock(budgetLock_);
    held_.clear();
    heldBytes_ = 0;
    if (budget_) {
      // The budget is shared and can outlive this start through notices not yet freed, so it must
      // stop pointing at this object's signal.
      budget_->SetWaker(nullptr);
      // Needs the tag of this start, so it has to come before SetTag(0).
      KslUnregisterNoticeBudget(GetTag());
      budget_.reset();
    }
  }
  SetTag(0);
  bytesReceived_ = 0;
  readEvents_ = 0;
  // Requests that get past their quit test still find their record closed and fail before sending.
  MarkConnectionsClosed();
  for (int i = 0; i < kInUseChecks && inUse_.load() > 0; ++i) std::this_thread::sleep_for(kInUsePause);
  // The member is made invalid before the handle is closed, so that a later load cannot pick up a
  // number the system may already have given to another socket.
  socket_ = port::kInvalidSocket;
  port::CloseSocket(s);
  RemoveAllConnections();
  inUse_ = 0;
  // Bytes still queued are dropped here; a caller that wants them sent calls FlushSends first. The
  // shrink also gives back the queue's memory.
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  sendQueue_.clear();
  sendQueue_.shrink_to_fit();
  sendQueueFront_ = 0;
}

bool CKslSocket::ConnectSocket(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                               bool alreadyConnected) {
  port::SocketHandle s = socket_.load();
  if (s == port::kInvalidSocket) return false;
  // The read loop ends when the socket answers "would block". On a blocking socket the worker
  // would hang in the receive and miss the quit.
  if (alreadyConnected) return port::SetNonBlocking(s, true);
  port::SocketAddress address;
  if (KslMakeSockAddr(host, port, &address) != 0) return false;
  return port::ConnectSocket(s, address, connectSeconds * 1000, &connectCut_);
}

bool CKslSocket::BindSocket(const char* host, std::uint16_t port) {
  port::SocketAddress address;
  if (KslMakeSockAddr(host, port, &address) != 0) return false;
  return port::BindSocket(socket_.load(), address);
}

// Borrows the record's response event for the handshake; SignalHandshake sets it from the worker
// when the first data arrives.
bool CKslSocket::WaitConnectionEvent(std::uint32_t waitMs, const char* host, std::uint16_t port) {
  ConnectionPtr record = PickConnection(host, port);
  if (!record) return false;
  bool came = record->responseEvent.Wait(waitMs);
  // Without this reset the first request would take the handshake signal for its own response.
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
  // Flags of 0 fall back to the socket's settings, so a caller cannot use 0 to ask for no cipher
  // or no compression.
  CPacketCodec coder(codec.key, codec.keyBits, cipherFlags ? cipherFlags : codec.cipherFlags,
                     compressionFlags ? compressionFlags : codec.compressionFlags);
  if (!coder.Process(bytes, KSL_CODEC_MODE_ENCODE)) return false;
  // Lays the segments out one after another, each behind a 4-byte length, which is the form
  // SendSegments walks. No segment at all counts as a failure.
  return KslComposeSegments(bytes.GetData(), bytes.GetSize(), segments, segmentLimit_) > 0;
}

// Encodes before it sends, so a message that cannot be encoded puts nothing on the wire and leaves
// no pending request. A given response must already be an initialised message, since its old
// content is freed before the new one goes in.
bool CKslSocket::Request(KslPacketInfo* info, const KslMessage* request, KslMessage* response, bool* timedOut,
                         std::uint32_t waitMs, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
                         bool forceCrc, const char* host, std::uint16_t port) {
  // Counted before quit is tested, so that Close either waits for this call or the call sees quit
  // and leaves.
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

  // Only 1 means an answer. A quit, a cut or an elapsed wait reports a time-out; code 2, the end
  // of the connection, does not.
  const int woke = WaitForResponse(*record, waitMs);
  if (woke != 1) {
    // An end of the connection is no time-out: the caller asks IsConnected.
    if (timedOut) *timedOut = woke != 2;
    return false;
  }
  KslMessage taken{};
  record->TakeResponse(&taken);
  if (response) {
    KslMessage_Free(response);
    *response = taken;
  } else {
    // Nobody wants the answer, but its data has been taken from the record and would leak if it
    // were not freed.
    KslMessage_Free(&taken);
  }
  return true;
}

int CKslSocket::WaitForResponse(KslConnection& record, std::uint32_t waitMs) {
  // The worker may now read on past a spent budget for the answer.
  struct Waiting {
    CKslSocket& socket;
    explicit Waiting(CKslSocket& s) : socket(s) {
      // Raised before the wake signal, so that the woken worker already finds a waiting request in
      // TakesNotices and reads on.
      ++socket.waitingRequests_;
      socket.workerWake_.Set();
    }
    ~Waiting() { --socket.waitingRequests_; }
  } waiting(*this);
  // Answers 0 quit, 1 the response, 2 the end of the connection, 3 cut, or
  // a time-out. A wait that began after the cut only has its cap.
  if (waitsCut_.IsSet()) return port::WaitKeepingWindowsAlive({&quit_, &record.responseEvent, &ended_},
                                                              std::min(waitMs, waitCapMs_.load()));
  // Before a cut, waitsCut_ is one of the things waited for. After it the event stays set and
  // would end each wait at once, so the branch above leaves it out and shortens the time instead:
  // a wait of 30000 with a cap of 2000 lasts 2000.
  return port::WaitKeepingWindowsAlive({&quit_, &record.responseEvent, &ended_, &waitsCut_}, waitMs);
}

void CKslSocket::CutRequestWaits(std::uint32_t capMs) {
  // The cap is stored before the event is set, so a request that sees the cut also sees its cap.
  waitCapMs_ = capMs;
  waitsCut_.Set();
  connectCut_.Set();
}

bool CKslSocket::Respond(const KslPacketInfo& request, const KslMessage& response, bool forceCrc) {
  InUse inUse(inUse_);
  // The id is read as signed, so 0 and ids from 2147483648 up are refused.
  if (quit_.IsSet() || static_cast<std::int32_t>(request.requestId) <= 0) return false;
  ConnectionPtr record = PickConnection(nullptr, 0);
  if (!record || record->closedCount.load() >= 1) return false;
  CKslBuffer segments;
  if (!EncodeMessage(response, 0, 0, segments)) return false;
  // Passing the request's own id lets the peer match the answer; false means no pending request is
  // noted on this side.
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

// Fills *key only when a record is found; on a miss it stays as the caller left it.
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
  // First in the sorted order of the keys, not the first one added. With a single record, as after
  // a plain start, the two are the same.
  if (key) *key = connections_.begin()->first;
  return connections_.begin()->second;
}

void CKslSocket::SetConnection(const char* host, std::uint16_t port, ConnectionPtr record) {
  port::CriticalSectionLock lock(mapLock_);
  connections_[ConnectionKey(host, port)] = std::move(record);
}

void CKslSocket::MarkConnectionsClosed() {
  port::CriticalSectionLock lock(mapLock_);
  // Can run twice for one record, from EndConnection and then from Close, so the count may reach
  // 2; the senders therefore test for 1 or more.
  for (auto& [key, record] : connections_) ++record->closedCount;
}

void CKslSocket::RemoveAllConnections() {
  // A request still holding a record keeps it alive until it returns.
  port::CriticalSectionLock lock(mapLock_);
  connections_.clear();
}

// A host and port without a record are no failure: the first record is used instead. Null comes
// back only when the map is empty.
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
  // Releases WaitThreadReady, which holds up the start until now.
  ready_.Set();
  bool watching = true;   // the socket is watched until the connection ends
  bool peerGone = false;  // a hang-up seen while nothing was read
  for (;;) {
    // The notices held while a request waited go first, then the frames left
    // buffered while the budget was spent: the socket may have nothing more
    // to tell.
    PostHeldNotices();
    if (watching && TakesNotices() && !HandleBuffered()) watching = false;
    std::uint32_t nextCheckMs = port::kInfinite;
    if (watching && !CheckLiveness(&nextCheckMs)) watching = false;
    // While the notice budget is spent nothing is read: the peer's bytes
    // wait in the network (a close or error shows once reading goes on).
    const bool reading = watching && TakesNotices();
    // Once a hang-up has been seen while not reading, writing is no longer asked for either.
    const bool writing = watching && !peerGone && QueuedSendBytes() > 0;
    // An invalid handle leaves only the wake signal and the time limit to wait for. A peer that is
    // gone can then not end each poll at once and keep this thread spinning.
    const port::SocketHandle s = reading || writing ? socket_.load() : port::kInvalidSocket;
    // After the connection has ended there is no time limit: the thread sleeps until Close wakes
    // it and can join it.
    const int found = port::PollSocket(s, reading, writing, &workerWake_, watching ? nextCheckMs : port::kInfinite);
    if (found & port::kPollWoken) {
      // Reset first, then look for Close (which sets quit before the signal).
      workerWake_.Reset();
      if (quit_.IsSet()) break;
    }
    // An ended connection is neither read nor written again, and other wake-ups, such as freed
    // notices, have no effect.
    if (!watching) continue;
    if (found & port::kPollWritable) {
      int error = 0;
      // Writing comes before reading, so queued answers leave even in rounds where the spent
      // budget forbids reading.
      if (!DrainSendQueue(&error)) {
        EndConnection(KSL_EVENT_ERROR, "sending failed: " + port::SocketErrorText(error));
        watching = false;
        continue;
      }
    }
    if (!reading) {
      // A peer that is gone shows again once reading goes on.
      if (found & (port::kPollHangup | port::kPollError)) peerGone = true;
      continue;
    }
    peerGone = false;
    // TakesNotices is asked again because things may have changed during the poll: the request
    // that allowed reading on may have finished meanwhile.
    if ((found & (port::kPollReadable | port::kPollHangup | port::kPollError)) && TakesNotices() && !ReadAndHandle())
      watching = false;
  }
}

bool CKslSocket::HandleBuffered() {
  ConnectionPtr record = GetFirstConnection(nullptr);
  // Nothing buffered is the usual case and costs no more than this look each round.
  if (!record || record->receiveBuffer.GetSize() == 0) return true;
  reader_.SetIdentity(socket_.load(), GetTag());
  if (reader_.ProcessBuffered(*record)) return true;
  EndConnection(KSL_EVENT_ERROR, "protocol error");
  return false;
}

// Turns the outcome of one read into the end of the connection. OnRead has handled the frames that
// came with a close before this point, so they are delivered ahead of the event.
bool CKslSocket::ReadAndHandle() {
  const ReadResult result = OnRead();
  if (result == ReadResult::kOk) return true;
  if (result == ReadResult::kClosed)
    EndConnection(KSL_EVENT_CLOSED, "closed by the peer");
  else
    EndConnection(KSL_EVENT_ERROR, readError_.empty() ? "protocol error" : readError_);
  return false;
}

// Each limit that is set lowers the time until the next look, and the worker uses the smallest as
// its poll time-out. That way a silent connection is still checked when its limit runs out.
bool CKslSocket::CheckLiveness(std::uint32_t* nextCheckMs) {
  const std::uint32_t now = NonZeroTick();
  std::uint32_t next = port::kInfinite;
  ConnectionPtr record = GetFirstConnection(nullptr);

  // A frame (or a message of several) received in part: the time since the
  // last frame completed. The bytes a spent budget leaves buffered are whole
  // frames that wait for us, not for the peer.
  if (liveness_.frameTimeoutMs && record) {
    // While notices are not taken this counts as no wait, which stops the clock; it starts afresh
    // once reading goes on.
    const bool partial = TakesNotices() && CKslFrameReader::HoldsPartialInput(*record);
    const std::uint32_t left = watch_.input.Update(now, partial, reader_.FramesHandled(), liveness_.frameTimeoutMs);
    // 0 comes only from a wait that has used up its limit; without a wait the answer is
    // port::kInfinite.
    if (left == 0) {
      EndConnection(KSL_EVENT_ERROR, "a frame stayed incomplete for " + SecondsText(liveness_.frameTimeoutMs));
      return false;
    }
    next = std::min(next, left);
  }

  // Bytes sent that the peer does not take: those queued here and those the
  // system holds unacknowledged, without progress (bytes the peer took).
  if (liveness_.sendTimeoutMs) {
    // A negative answer counts as nothing unacknowledged, so that only the queued bytes are then
    // watched.
    const long unacked = std::max(port::UnacknowledgedBytes(socket_.load()), 0L);
    const std::size_t waiting = QueuedSendBytes() + static_cast<std::size_t>(unacked);
    const std::uint64_t sent = bytesSent_.load();
    // With 10000 bytes sent and 3000 unacknowledged, the peer has taken 7000. The minimum keeps
    // the result at 0 should the system report more than was counted here.
    const std::uint64_t taken = sent - std::min<std::uint64_t>(sent, static_cast<std::uint64_t>(unacked));
    // Any byte the peer takes restarts the limit, so a slow but steady reader is not cut off. The
    // next look comes after a quarter of the limit, at most 1000 ms: a limit of 2000 looks every
    // 500, one of 10000 every 1000.
    const std::uint32_t left = watch_.sent.Update(now, waiting > 0, taken, liveness_.sendTimeoutMs);
    if (left == 0) {
      EndConnection(KSL_EVENT_ERROR, "data sent to the peer has not left for " +
                                         SecondsText(liveness_.sendTimeoutMs) + " (" + std::to_string(waiting) +
                                         " bytes wait)");
      return false;
    }
    // The system's bytes move without telling: look again now and then.
    if (left != port::kInfinite)
      next = std::min({next, left, std::max<std::uint32_t>(liveness_.sendTimeoutMs / 4, 1), kSendCheckMs});
  }
  *nextCheckMs = next;
  return true;
}

CKslSocket::ReadResult CKslSocket::OnRead() {
  // Close sets the count back to 0, so the first read of each start is number 1, the one the
  // handshake mode discards.
  std::uint32_t events = ++readEvents_;
  ConnectionPtr record = GetFirstConnection(nullptr);  // a TCP socket has one peer
  readError_.clear();
  if (!record) return ReadResult::kError;
  ReadResult received = ReceiveToBuffer(*record);
  if (events == 1 && mode_ != KSL_MODE_FIRST_MESSAGE) {
    // Lets the waiting start go on. Everything gathered by this one read call is then thrown away,
    // however many chunks it was, so the peer should send nothing of value before it hears from
    // this side.
    SignalHandshake(*record);
    record->receiveBuffer.Clear();  // the peer's first data only opens the channel
    return received;
  }
  reader_.SetIdentity(socket_.load(), GetTag());
  // Runs even when the read ended in a close or an error, so that complete frames received just
  // before it are not lost; only then is the outcome passed on.
  if (!reader_.ProcessBuffered(*record)) {
    readError_ = "protocol error";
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
    int error = 0;
    long got = port::ReceiveSome(socket_.load(), chunk.data(), chunk.size(), &error);
    if (got == port::kWouldBlock) return ReadResult::kOk;
    if (got == port::kSocketError) {
      readError_ = "socket error: " + port::SocketErrorText(error);
      return ReadResult::kError;
    }
    // Zero bytes from a TCP receive mean that the peer has finished sending, not that there is
    // nothing to read yet.
    if (got == 0) return ReadResult::kClosed;
    auto n = static_cast<std::size_t>(got);
    bytesReceived_ += n;
    // The hook may take a leading part: of 100 bytes with 20 taken, the other 80 are appended for
    // the frame reader.
    std::size_t taken = OnRawData(record, chunk.data(), n);
    if (taken < n) record.receiveBuffer.Append(chunk.data() + taken, n - taken);
  }
  return ReadResult::kOk;
}

// By default nothing is taken and all bytes count as frames.
std::size_t CKslSocket::OnRawData(KslConnection&, const std::uint8_t*, std::size_t) { return 0; }

void CKslSocket::DeliverNotice(KslConnection&, const std::uint8_t* joined, std::size_t size) {
  CodecSettings codec = Codec();
  KslPacketInfoPtr info;
  KslMessagePtr message;
  if (!KslUnpackMessage(joined, size, info, message, codec.key, codec.keyBits, codec.cipherFlags,
                        codec.compressionFlags, segmentLimit_, reader_.GetMessageLimit()))
    return;  // dropped (logged by the unpacker)
  {
    std::lock_guard<std::mutex> lock(budgetLock_);
    // Held notices send a new one to the back of the line even when the budget has room, or it
    // would overtake them.
    if (budget_ && (!held_.empty() || !budget_->HasRoom())) {
      // Behind the held ones, in order.
      heldBytes_ += KslNoticeCost(*message);
      peakHeldBytes_ = std::max(peakHeldBytes_.load(), heldBytes_.load());
      held_.emplace_back(std::move(info), std::move(message));
      return;
    }
    // Room test and charge happen under one lock, and the charge precedes the post, as in
    // PostHeldNotices.
    if (budget_) KslChargeNotice(*budget_, *info, *message);
  }
  PostToOwner(info.release(), message.release());
}

void CKslSocket::CompleteResponse(KslConnection& record, const std::uint8_t* joined, std::size_t size) {
  CodecSettings codec = Codec();
  KslPacketInfoPtr info;
  KslMessagePtr message;
  if (!KslUnpackMessage(joined, size, info, message, codec.key, codec.keyBits, codec.cipherFlags,
                        codec.compressionFlags, segmentLimit_, reader_.GetMessageLimit()))
    return;  // not completed: the waiting request ends by its time-out
  // The response is stored before the event is set, so that the woken request finds it in place.
  record.StoreResponse(*message);
  record.ResetPendingResponse(0);
  record.responseEvent.Set();
}

// Gives both blocks away in any case: to the owner when the post succeeds, else to KslFreeNotify.
// Callers must not touch them afterwards.
bool CKslSocket::PostToOwner(KslPacketInfo* info, KslMessage* message) {
  // The window wins when both are given; the thread is not tried as a second choice when posting
  // to the window fails.
  port::MessageTarget target = ownerWindow_ ? ownerWindow_ : ownerThread_;
  if (target && port::PostMessage(target, WM_KSL_NOTIFY, reinterpret_cast<std::uintptr_t>(info),
                                  reinterpret_cast<std::intptr_t>(message)))
    return true;
  KslFreeNotify(info, message);
  return false;
}

void CKslSocket::PostConnectionEvent(std::uint32_t event) {
  // Without an owner nothing is allocated.
  if (!ownerWindow_ && !ownerThread_) return;
  // The tag tells the owner which start the event belongs to. Close clears it only after joining
  // the worker, so it is still valid on that thread.
  auto* info = new KslPacketInfo{socket_.load(), 0, 0, GetTag(), {0, 0}};
  KslMessage* message = KslNewMessage().release();
  message->header.messageId = event;
  PostToOwner(info, message);
}

void CKslSocket::EndConnection(std::uint32_t event, const std::string& reason) {
  // The first caller reports its reason and any later one leaves, so the owner gets one end event
  // for each start.
  if (endTold_.exchange(true)) return;
  KslLog("connection on socket %d ended: %s", static_cast<int>(socket_.load()), reason.c_str());
  // Records are closed before ended_ wakes the waiting requests, so a request sent again at once
  // is refused.
  MarkConnectionsClosed();
  ended_.Set();
  wake_.Set();  // a send waiting for room gives up
  if (event == KSL_EVENT_CLOSED)
    OnSocketClose();
  else
    OnSocketError();
}

void CKslSocket::OnSocketError() { PostConnectionEvent(KSL_EVENT_ERROR); }

void CKslSocket::OnSocketClose() { PostConnectionEvent(KSL_EVENT_CLOSED); }

// ===========================================================================
// Sending
// ===========================================================================

bool CKslSocket::SendSegments(KslConnection& record, const CKslBuffer& segments, std::uint32_t kind,
                              std::uint32_t requestId, bool responseWanted, bool forceCrc) {
  if (record.closedCount.load() >= 1 || socket_.load() == port::kInvalidSocket || !IsConnected()) return false;
  // Held for the whole message: frames of two messages cannot mix, and the record's counters move
  // in the order of the bytes.
  std::lock_guard<std::mutex> lock(sendLock_);
  KslFrameHeader header{};
  header.kind = kind;
  header.responseWanted = responseWanted ? 1 : 0;
  // The counter is raised before use, so a record's first request has id 1 when its counter began
  // at 0. A response keeps the id it answers.
  header.requestId = requestId ? requestId : ++record.requestCounter;
  if (kind == KSL_FRAME_REQUEST && responseWanted)
    record.BeginPendingResponse(static_cast<std::int32_t>(header.requestId));

  // Queued, a message's frames go into the queue together or not at all,
  // so that no peer ever sees part of a message.
  const bool queued = sendQueueLimit_.load() != 0;
  CKslBuffer frames;
  const std::uint8_t* p = segments.GetData();
  std::size_t left = segments.GetSize();
  // For 8500 bytes cut at 4000 there are three segments and 8512 bytes with their lengths. After
  // the third length 500 bytes are left, all of them its own, which marks it as last; the first
  // two leave more than 4 bytes behind them.
  while (left >= 4) {
    std::uint32_t n;
    std::memcpy(&n, p, 4);
    p += 4;
    left -= 4;
    // A length that reaches past the end of the buffer stops the send before anything beyond it is
    // read.
    if (n > left) return false;
    header.serial = ++record.frameCounter;
    ++header.segmentIndex;
    header.lastSegment = (left - n < 4) ? 1 : 0;
    if (queued) {
      CKslBuffer frame;
      KslBuildFrame(header, p, n, forceCrc || crc_, frame);
      frames.Append(frame.GetData(), frame.GetSize());
    } else if (!SendFrame(p, n, header, forceCrc)) {
      return false;
    }
    p += n;
    left -= n;
  }
  return !queued || EnqueueSend(frames.GetData(), frames.GetSize());
}

// Takes no lock itself: the caller must hold sendLock_, as SendSegments does.
bool CKslSocket::SendFrame(const std::uint8_t* segment, std::size_t n, const KslFrameHeader& header, bool forceCrc) {
  CKslBuffer frame;
  KslBuildFrame(header, segment, n, forceCrc || crc_, frame);
  if (sendQueueLimit_.load() != 0) return EnqueueSend(frame.GetData(), frame.GetSize());
  // A short count means that the peer has got only part of a frame, so it is a failure.
  return SendAll(frame.GetData(), frame.GetSize()) == frame.GetSize();
}

bool CKslSocket::SendRaw(const void* bytes, std::size_t n) {
  CKslBuffer raw;
  KslBuildRaw(bytes, n, raw);
  // SendBytes takes sendLock_, which is not recursive, so this must not be called while holding
  // it.
  return SendBytes(raw.GetData(), raw.GetSize());
}

bool CKslSocket::SendBytes(const std::uint8_t* bytes, std::size_t n) {
  std::lock_guard<std::mutex> lock(sendLock_);
  if (sendQueueLimit_.load() != 0) return EnqueueSend(bytes, n);
  return SendAll(bytes, n) == n;
}

bool CKslSocket::EnqueueSend(const std::uint8_t* bytes, std::size_t n) {
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(sendQueueLock_);
    std::size_t waiting = sendQueue_.size() - sendQueueFront_;
    // With a limit of 1000 and 900 waiting there is room for 100, so 150 more are refused whole.
    // The minimum avoids a wrap when the limit has been set below what already waits.
    if (n > sendQueueLimit_.load() - std::min(waiting, sendQueueLimit_.load())) {
      KslLog("send queue full on socket %d: %ld bytes wait, %ld more refused", static_cast<int>(socket_.load()),
             static_cast<long>(waiting), static_cast<long>(n));
      return false;
    }
    // Moves the rest forward only when at least as much has been written as waits: 600 written and
    // 400 waiting moves 400 bytes, 300 written and 700 waiting moves none. This keeps copying in
    // proportion to what was sent.
    if (sendQueueFront_ > 0 && sendQueueFront_ >= waiting) {  // keep the written part from piling up
      sendQueue_.erase(sendQueue_.begin(), sendQueue_.begin() + static_cast<std::ptrdiff_t>(sendQueueFront_));
      sendQueueFront_ = 0;
    }
    wasEmpty = waiting == 0;
    sendQueue_.insert(sendQueue_.end(), bytes, bytes + n);
  }
  // Needed only when the queue was empty: otherwise the worker has already seen waiting bytes and
  // asks the poll for room.
  if (wasEmpty) workerWake_.Set();  // the worker now watches for room to write
  return true;
}

bool CKslSocket::DrainSendQueue(int* error) {
  std::lock_guard<std::mutex> lock(sendQueueLock_);
  while (sendQueueFront_ < sendQueue_.size()) {
    long r = port::SendSome(socket_.load(), sendQueue_.data() + sendQueueFront_, sendQueue_.size() - sendQueueFront_,
                            error);
    // A full socket is no error: the rest stays queued and the next poll that reports room goes on
    // from sendQueueFront_.
    if (r == port::kWouldBlock) return true;
    if (r <= 0) return false;
    sendQueueFront_ += static_cast<std::size_t>(r);
    bytesSent_ += static_cast<std::uint64_t>(r);
  }
  sendQueue_.clear();
  sendQueueFront_ = 0;
  return true;
}

// Loops because one send may take only part of the bytes. It may answer less than n, and callers
// compare the two to learn of a failure.
std::size_t CKslSocket::SendAll(const std::uint8_t* bytes, std::size_t n) {
  std::size_t sent = 0;
  while (sent < n) {
    long r = port::SendSome(socket_.load(), bytes + sent, n - sent);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      bytesSent_ += static_cast<std::uint64_t>(r);
      continue;
    }
    if (r != port::kWouldBlock) break;
    // The 1000 ms apply to each wait for room, not to the whole send, so a large message to a slow
    // peer may take longer in all.
    int found = port::PollSocket(socket_.load(), false, true, &wake_, kSendWaitMs);
    // A wake-up means Close or the end of the connection; without it, no room in time ends the
    // send as well.
    if ((found & port::kPollWoken) || !(found & port::kPollWritable)) break;
  }
  return sent;
}
