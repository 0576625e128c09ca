/*
 * Tracks which request waits for a response and hands that response over, each under its own lock;
 * message data moves by clearing the giver's pointer, so it has one owner.
 */
#include "platform/ksl_connection.h"

KslConnection::KslConnection() {
  receiveBuffer.Clear();
  noticeJoin.Clear();
  responseJoin.Clear();
}

KslConnection::~KslConnection() { KslMessage_Free(&response); }

void KslConnection::ResetPendingResponse(std::int32_t requestId) {
  port::CriticalSectionLock lock(responseJoinLock);
  pendingRequestId = requestId;
  pendingLastIndex = 0;
  responseJoin.Clear();
}

void KslConnection::GetPendingSegment(std::int32_t* requestId, std::int32_t* lastIndex) {
  port::CriticalSectionLock lock(responseJoinLock);
  *requestId = pendingRequestId;
  *lastIndex = pendingLastIndex;
}

void KslConnection::BeginPendingResponse(std::int32_t requestId) {
  port::CriticalSectionLock lock(responseJoinLock);
  // ResetPendingResponse enters the same lock again, so the lock must allow its own thread back
  // in.
  ResetPendingResponse(requestId);
  responseEvent.Reset();
}

void KslConnection::StoreResponse(KslMessage& message) {
  port::CriticalSectionLock lock(responseLock);
  KslMessage_Free(&response);
  response = message;
  message.data = nullptr;
  message.dataLength = 0;
}

void KslConnection::TakeResponse(KslMessage* out) {
  port::CriticalSectionLock lock(responseLock);
  // Whatever out holds is freed first, so it must come in initialised.
  KslMessage_Free(out);
  *out = response;
  response.data = nullptr;
  response.dataLength = 0;
}
