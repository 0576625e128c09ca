// One connection record of a socket object: what it keeps per peer for
// receiving (buffered bytes, the notice being joined, the response being
// joined) and for sending (request and frame counters, the response a
// waiting request takes).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ksl_buffer.h"
#include "platform/ksl_wire.h"
#include "port/sync.h"

struct KslConnection {
  KslConnection();
  ~KslConnection();
  KslConnection(const KslConnection&) = delete;
  KslConnection& operator=(const KslConnection&) = delete;

  // Above 0: the record is closed and every request on it fails.
  std::atomic<std::int32_t> closedCount{0};

  // Set when the response of the pending request has been joined (and in
  // handshake mode when the peer's first data came); reset by the requester
  // before it sends.
  port::Event responseEvent{true, false};
  port::CriticalSection responseLock;  // guards response
  KslMessage response{};

  // Touched by the receiving thread only.
  CKslBuffer receiveBuffer;     // bytes not yet cut into frames
  CKslBuffer noticeJoin;        // KslPacketInfo + segment list of the notice being joined
  std::int32_t noticeRequestId = 0;  // 0 = none
  std::int32_t noticeLastIndex = 0;

  // Guarded by responseJoinLock.
  port::CriticalSection responseJoinLock;
  CKslBuffer responseJoin;
  std::int32_t pendingRequestId = 0;  // 0 = no request waits
  std::int32_t pendingLastIndex = 0;

  // The first values used are 1.
  std::atomic<std::uint32_t> requestCounter{0};
  std::atomic<std::uint32_t> frameCounter{0};

  // Under the response-join lock: makes requestId the pending request (0 =
  // none) and forgets any partly joined response.
  void ResetPendingResponse(std::int32_t requestId);
  void GetPendingSegment(std::int32_t* requestId, std::int32_t* lastIndex);

  // Makes requestId the pending request and resets the response event, in
  // that order and under the response-join lock, so that no completion of
  // an earlier request can release the new one.
  void BeginPendingResponse(std::int32_t requestId);

  // Under the response lock: replaces the stored response (taking over its
  // data) / hands it to the caller (who then owns the data).
  void StoreResponse(KslMessage& message);
  void TakeResponse(KslMessage* out);
};
