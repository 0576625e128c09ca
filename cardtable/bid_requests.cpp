/*
 * Sends the bid and trump-call records through the card connection and reduces every outcome to
 * one response id.
 */
#include "cardtable/bid_requests.h"

#include <string>

#include "platform/game_connection.h"
#include "platform/ksl_wire.h"
#include "rules/table_messages.h"

std::int32_t CConnectionBidRequests::Send(std::uint32_t requestId, const void* data, std::uint32_t length) {
  std::string text;
  std::uint32_t code = 0;
  std::uint8_t* reply = nullptr;
  const int answered = connection_.ProcoessRequest(text, requestId, &length, data, &code, &reply, 1);
  // Only the code is used, so the reply data is released before either return.
  KslMessage_FreeData(reply);
  if (!answered) return kBidNoReply;
  // A code of 0 also counts as no reply.
  return code == 0 ? kBidNoReply : static_cast<std::int32_t>(code);
}

std::int32_t CConnectionBidRequests::SendBid(const BidRequest& bid) { return Send(REQ_BID, &bid, kBidRequestSize); }

std::int32_t CConnectionBidRequests::SendTrumpCall(const CallRequest& call) {
  return Send(REQ_CALL_TRUMP, &call, kCallRequestSize);
}
