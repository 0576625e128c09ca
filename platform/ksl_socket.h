// CKslSocket: one TCP connection with its own worker thread, a map of
// connection records (one per peer host and port), a synchronous
// request-and-response call for the caller's thread, and delivery of the
// peer's notices and of connection events to an owner as WM_KSL_NOTIFY
// messages that carry two heap blocks (a KslPacketInfo and a KslMessage,
// freed by the receiver, e.g. with KslFreeNotify).
//
// The worker thread polls the socket and a wake-up signal: it reads what
// arrives in 4096-byte chunks, cuts and joins frames (CKslFrameReader),
// completes the pending request or posts the notice. The caller's thread
// sends (the frames of one message are written together under a send lock)
// and waits for the response or the quit event.
//
// The serving end of a connection uses the same class: Attach an accepted
// socket, take the peer's raw first message in OnRawData, receive requests
// as notices (their packet info tells the request id and whether a
// response is wanted) and answer them with Respond. A serving end that must
// never wait for one peer queues its sends (QueueSends): the worker writes
// them as the socket takes them.
//
// What a peer can make the socket hold is bounded: one joined message by
// the message limit (SetMessageLimit), the bytes read before they are cut
// into frames by 64 chunks, the send queue by its own limit, and, with
// notice limits (SetNoticeLimits), the notices posted and not yet freed
// (ksl_notice_budget.h): while they are spent the worker reads nothing
// more, so a flood stays in the network. Only while a request waits for its
// answer (which may come behind a flood) it reads on and holds the notices
// it meets, up to eight times the byte limit, and posts them, in order,
// before any later one once the budget has room again.
//
// The connection ends from the inside when the peer closes it, on a socket
// or protocol error, and, with liveness limits (SetLiveness), when a frame
// stays incomplete too long, when sent bytes stay with us too long (a peer
// that stopped reading) or when the system finds the peer gone (TCP
// keep-alive probes). The end is logged with its reason, every waiting
// request is woken at once and fails, later ones fail at once, and the
// owner gets the connection event; the socket stays open until Close.
//
// Sections: construction and settings / start and close / requests /
// connection map / worker thread / sending.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ksl_connection.h"
#include "platform/ksl_frame_reader.h"
#include "platform/ksl_notice_budget.h"
#include "platform/ksl_wire.h"
#include "port/message_queue.h"
#include "port/socket.h"
#include "port/sync.h"

// Posted to the owner: wParam = heap KslPacketInfo, lParam = heap KslMessage.
constexpr std::uint32_t WM_KSL_NOTIFY = 0x7E9;

// Connection events: header word 1 of a KslMessage without data.
constexpr std::uint32_t KSL_EVENT_CLOSED = 1;  // the peer closed the connection
constexpr std::uint32_t KSL_EVENT_ERROR = 2;   // socket or protocol error

// Start modes.
constexpr int KSL_MODE_FIRST_MESSAGE = 0;  // the first message is sent raw right after connecting
constexpr int KSL_MODE_HANDSHAKE = 1;      // the start waits for the peer's first data instead

// How long the connection may go without progress before it ends (0 for
// each: no limit).
struct KslLiveness {
  // A frame, or a message of several frames, received in part and not
  // completed for this long.
  std::uint32_t frameTimeoutMs = 0;
  // Bytes we sent (queued or handed to the system) that the peer has not
  // taken for this long.
  std::uint32_t sendTimeoutMs = 0;
  // The system's probes find a peer that is gone within about this long
  // (port::WatchPeer); an idle peer that answers them stays.
  std::uint32_t peerTimeoutMs = 0;
};

class CKslSocket : private IKslFrameSink {
 public:
  // ---- construction and settings ----
  // key: the cipher key (not copied; must outlive the socket). crc: every
  // frame gets a CRC-32. segmentLimit: largest segment (1..4000).
  CKslSocket(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
             bool crc, std::size_t segmentLimit);
  // Closes a started socket (its worker must not outlive it). A derived
  // class whose worker-side overrides (OnRawData, DeliverNotice ...) use its
  // own members calls Close in its own destructor.
  virtual ~CKslSocket();
  CKslSocket(const CKslSocket&) = delete;
  CKslSocket& operator=(const CKslSocket&) = delete;

  // Replaces the codec settings; answers 1.
  virtual int SetCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                       std::uint32_t compressionFlags);

  // The most one received message may join to and decode to
  // (KSL_DEFAULT_MESSAGE_LIMIT unless set; at least KSL_MIN_MESSAGE_LIMIT).
  // A message past it is a protocol error (connection event 2). Set it
  // before the start.
  void SetMessageLimit(std::size_t limit);
  std::size_t GetMessageLimit() const { return reader_.GetMessageLimit(); }

  // From now on frames are not written by the sending thread: they are
  // queued (at most `limit` bytes waiting) and the worker writes them as
  // the socket takes them, so a send never waits for the peer. A message
  // that does not fit fails its send (logged); the caller then closes the
  // connection. 0 switches back to direct sending. Set it before the start.
  void QueueSends(std::size_t limit);
  // Bytes waiting in the send queue.
  std::size_t QueuedSendBytes() const;
  // Waits up to waitMs for the queued bytes to go out (not once the
  // connection has ended): a connection about to be closed lets its last
  // requests leave. Answers whether the queue is empty.
  bool FlushSends(std::uint32_t waitMs);

  // How many notices, and how many of their bytes, may be posted and not
  // yet freed (none of both: no limit). Set it before the start.
  void SetNoticeLimits(const KslNoticeLimits& limits) { noticeLimits_ = limits; }
  // The most the worker holds unposted while a request waits (see above).
  std::size_t NoticeHoldLimit() const;
  // The bytes it holds now, and the most it held since the start.
  std::size_t HeldNoticeBytes() const { return heldBytes_.load(); }
  std::size_t PeakHeldNoticeBytes() const { return peakHeldBytes_.load(); }
  const KslNoticeLimits& GetNoticeLimits() const { return noticeLimits_; }
  // The budget of the current start (none without limits or before a start).
  std::shared_ptr<const CKslNoticeBudget> NoticeBudget() const;

  // The liveness limits (see KslLiveness). Set them before the start.
  void SetLiveness(const KslLiveness& liveness) { liveness_ = liveness; }
  const KslLiveness& GetLiveness() const { return liveness_; }

  port::SocketHandle GetSocket() const { return socket_.load(); }
  std::uint32_t GetTag() const { return tag_.load(); }
  std::uint32_t SetTag(std::uint32_t tag) { return tag_.exchange(tag); }
  virtual bool IsConnected() const;

  // ---- start and close ----
  // Makes a TCP socket, connects it within connectSeconds and starts.
  // Notices and events go to ownerWindow, else ownerThread (0 = nobody).
  // Mode KSL_MODE_FIRST_MESSAGE sends firstMessage (when given) raw before
  // anything else; KSL_MODE_HANDSHAKE waits up to waitMs for the peer's
  // first data, which is discarded.
  virtual bool Create(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                      port::MessageTarget ownerWindow, port::MessageTarget ownerThread, int mode,
                      const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs);
  // Starts on a socket that is already connected (through a proxy, or
  // accepted by a serving end). The socket object owns it from now on.
  virtual bool Attach(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                      int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                      const char* host, std::uint16_t port, std::uint32_t connectSeconds);
  virtual bool Start(port::SocketHandle socket, port::MessageTarget ownerWindow, port::MessageTarget ownerThread,
                     int mode, const void* firstMessage, std::size_t firstLength, std::uint32_t waitMs,
                     const char* host, std::uint16_t port, std::uint32_t connectSeconds, bool alreadyConnected);
  // Ends the connection: wakes every waiting request and the worker, joins
  // the worker, closes the socket and the records. The object may be
  // started again (with a new tag). Never call it on the worker thread.
  virtual void Close();
  // Whether the connection ended from the inside (see above) since the start.
  bool HasEnded() const { return ended_.IsSet(); }

  // ---- requests ----
  // Sends one message and, when info->responseWanted is set, waits up to
  // waitMs for its response, which is moved into *response (the caller
  // then owns its data). Flags 0 mean the socket's own; host null and port
  // 0 pick the first connection record. A time-out or a Close while
  // waiting sets *timedOut.
  virtual bool Request(KslPacketInfo* info, const KslMessage* request, KslMessage* response, bool* timedOut,
                       std::uint32_t waitMs, std::uint32_t cipherFlags = 0, std::uint32_t compressionFlags = 0,
                       bool forceCrc = false, const char* host = nullptr, std::uint16_t port = 0);
  // The serving end: answers a received request (its packet info) with
  // response frames carrying the request's id.
  virtual bool Respond(const KslPacketInfo& request, const KslMessage& response, bool forceCrc = false);
  // From any thread, for a program that must end soon: every request
  // waiting now ends as timed out, and from now on a request waits at most
  // capMs for its response; a connect waiting now fails, and so does every
  // later one. The connection itself goes on.
  void CutRequestWaits(std::uint32_t capMs);

  // Counters of the current start.
  std::uint64_t BytesReceived() const { return bytesReceived_.load(); }
  std::uint32_t ReadEvents() const { return readEvents_.load(); }

 protected:
  using ConnectionPtr = std::shared_ptr<KslConnection>;

  // ---- connection map (under the map lock) ----
  virtual ConnectionPtr AddConnection(const char* host, std::uint16_t port);
  virtual ConnectionPtr FindConnection(const char* host, std::uint16_t port, std::string* key);
  virtual ConnectionPtr GetFirstConnection(std::string* key);
  virtual void SetConnection(const char* host, std::uint16_t port, ConnectionPtr record);
  virtual void MarkConnectionsClosed();
  virtual void RemoveAllConnections();
  // The record for host and port, else the first one.
  ConnectionPtr PickConnection(const char* host, std::uint16_t port);

  virtual bool ConnectSocket(const char* host, std::uint16_t port, std::uint32_t connectSeconds,
                             bool alreadyConnected);
  virtual bool BindSocket(const char* host, std::uint16_t port);
  virtual bool WaitThreadReady();
  virtual bool WaitConnectionEvent(std::uint32_t waitMs, const char* host, std::uint16_t port);
  virtual void SignalHandshake(KslConnection& record);

  // ---- worker thread ----
  virtual void ThreadProc();
  // Outcomes of OnRead.
  enum class ReadResult { kOk, kClosed, kError };
  virtual ReadResult OnRead();
  // Reads until the socket is drained, at most 64 chunks a call and nothing
  // once Close has begun (the poll reports what is left); tells whether the
  // peer closed or an error came.
  virtual ReadResult ReceiveToBuffer(KslConnection& record);
  virtual std::size_t GetRecvChunkSize() const { return 4096; }
  // Raw-mode hook: sees each received chunk first and answers how many of
  // its leading bytes it took; the rest is buffered as frames.
  virtual std::size_t OnRawData(KslConnection& record, const std::uint8_t* bytes, std::size_t n);
  virtual void DeliverNotice(KslConnection& record, const std::uint8_t* joined, std::size_t size);
  virtual void CompleteResponse(KslConnection& record, const std::uint8_t* joined, std::size_t size);
  virtual void OnSocketError();
  virtual void OnSocketClose();
  // Ends the connection from the inside, once: logs the reason, closes the
  // records, wakes the waiting requests and tells the owner (event
  // KSL_EVENT_CLOSED or KSL_EVENT_ERROR through OnSocketClose or
  // OnSocketError).
  void EndConnection(std::uint32_t event, const std::string& reason);
  // Posts the two blocks to the owner window, else the owner thread; when
  // that fails they are freed here. Answers whether they were posted.
  virtual bool PostToOwner(KslPacketInfo* info, KslMessage* message);
  // Set once Close has begun (a worker-side wait watches it too).
  port::Event& QuitEvent() { return quit_; }
  // Whether the worker may read and post more now: the notice budget has
  // room (always without one). While it answers false nothing is read.
  virtual bool TakesNotices() const;

  // ---- sending ----
  // Numbers and frames the segments of one message: a requestId of 0 takes
  // the record's next id (and, with responseWanted, makes it the pending
  // request before the first frame goes out).
  virtual bool SendSegments(KslConnection& record, const CKslBuffer& segments, std::uint32_t kind,
                            std::uint32_t requestId, bool responseWanted, bool forceCrc);
  virtual bool SendFrame(const std::uint8_t* segment, std::size_t n, const KslFrameHeader& header, bool forceCrc);
  virtual bool SendRaw(const void* bytes, std::size_t n);
  // Sends bytes as they are, without a length word (queued when sends are
  // queued): a serving end that plays a broken peer writes part of a frame.
  bool SendBytes(const std::uint8_t* bytes, std::size_t n);
  // The send loop: answers the number of bytes sent. On a full socket it
  // waits up to 1000 ms for room, and stops at once on Close.
  virtual std::size_t SendAll(const std::uint8_t* bytes, std::size_t n);

 private:
  struct CodecSettings {
    const std::uint8_t* key = nullptr;
    int keyBits = 0;
    std::uint32_t cipherFlags = 0;
    std::uint32_t compressionFlags = 0;
  };
  CodecSettings Codec() const;
  // Lays out, encodes and cuts a message into segments.
  bool EncodeMessage(const KslMessage& message, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
                     CKslBuffer& segments) const;
  void PostConnectionEvent(std::uint32_t event);
  // Queued sending: appends whole bytes (false when they do not fit) / the
  // worker writes what the socket takes (false on a socket error, with the
  // error in *error).
  bool EnqueueSend(const std::uint8_t* bytes, std::size_t n);
  bool DrainSendQueue(int* error);
  // Worker: one read and the handling of its frames; false when the
  // connection ended.
  bool ReadAndHandle();
  // Worker: handles the frames left buffered while the notice budget was
  // spent; false when the connection ended.
  bool HandleBuffered();
  // Worker: posts the held notices while the budget has room.
  void PostHeldNotices();
  // Worker: the liveness limits against the time now; false when one of
  // them ended the connection. *nextCheckMs: when to look again
  // (port::kInfinite: nothing to watch).
  bool CheckLiveness(std::uint32_t* nextCheckMs);
  // The wait of a request for its response (quit, end, cut waits).
  int WaitForResponse(KslConnection& record, std::uint32_t waitMs);

  // IKslFrameSink
  void OnNoticeJoined(KslConnection& record, const std::uint8_t* joined, std::size_t size) override {
    DeliverNotice(record, joined, size);
  }
  void OnResponseJoined(KslConnection& record, const std::uint8_t* joined, std::size_t size) override {
    CompleteResponse(record, joined, size);
  }
  bool TakesMore() const override { return TakesNotices(); }

  std::atomic<port::SocketHandle> socket_{port::kInvalidSocket};
  mutable std::mutex codecLock_;
  CodecSettings codec_;
  bool crc_;
  std::size_t segmentLimit_;

  int mode_ = KSL_MODE_FIRST_MESSAGE;
  port::MessageTarget ownerWindow_ = 0;
  port::MessageTarget ownerThread_ = 0;

  std::thread worker_;
  port::Event quit_{true, false};   // set only by Close
  port::Event ready_{true, false};  // the worker is up
  port::Event ended_{true, false};  // the connection ended from the inside
  port::WakeSignal wake_;           // Close (and the end): ends the send loop's waits
  port::WakeSignal workerWake_;     // Close, bytes queued to send, notice room: ends the worker's poll
  std::atomic<bool> endTold_{false};

  // Cut waits (CutRequestWaits): set once, with the cap of later waits.
  port::Event waitsCut_{true, false};
  std::atomic<std::uint32_t> waitCapMs_{port::kInfinite};
  port::WakeSignal connectCut_;  // set with the cut: no connect waits any more

  KslNoticeLimits noticeLimits_;
  mutable std::mutex budgetLock_;
  std::shared_ptr<CKslNoticeBudget> budget_;  // of the current start
  // Notices held while a request waits (worker only), and their bytes.
  std::deque<std::pair<KslPacketInfoPtr, KslMessagePtr>> held_;
  std::atomic<std::size_t> heldBytes_{0};
  std::atomic<std::size_t> peakHeldBytes_{0};
  std::atomic<std::int32_t> waitingRequests_{0};  // requests waiting for their answers now

  KslLiveness liveness_;
  // A wait without progress: since when something has waited (input in
  // part, sent bytes not taken) with its progress count unchanged.
  struct StallWatch {
    bool waiting = false;
    std::uint32_t since = 0;    // tick
    std::uint64_t progress = 0; // frames handled, bytes taken by the peer
    // The milliseconds left of `limit` (0: it has passed), port::kInfinite
    // when nothing waits.
    std::uint32_t Update(std::uint32_t now, bool waitingNow, std::uint64_t progressNow, std::uint32_t limit);
  };
  // Worker only: the liveness watch.
  struct LivenessWatch {
    StallWatch input;
    StallWatch sent;
  } watch_;
  std::atomic<std::uint64_t> bytesSent_{0};  // handed to the system since the start
  std::string readError_;  // worker only: why the last read failed

  std::atomic<std::uint64_t> bytesReceived_{0};
  std::atomic<std::uint32_t> readEvents_{0};

  port::CriticalSection mapLock_;
  std::map<std::string, ConnectionPtr> connections_;

  std::atomic<std::int32_t> inUse_{0};  // requests in flight
  std::atomic<std::uint32_t> tag_{0};
  std::mutex sendLock_;  // one message's frames go out together
  CKslFrameReader reader_;

  // Queued sending (limit 0 = off). The sending threads append, the worker
  // writes from the front.
  std::atomic<std::size_t> sendQueueLimit_{0};
  mutable std::mutex sendQueueLock_;
  std::vector<std::uint8_t> sendQueue_;
  std::size_t sendQueueFront_ = 0;  // bytes at the front already written
};
