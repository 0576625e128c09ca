// The two requests of the bidding the table view sends: a bid (or a pass)
// and a trump call. The client answers them through its card connection
// (CCardConnection); tests answer them with a recording fake.
#pragma once

#include <cstdint>

struct BidRequest;
struct CallRequest;

// Sizes of the two records on the wire (checked against the records where
// they are built).
constexpr std::uint32_t kBidRequestSize = 40;
constexpr std::uint32_t kCallRequestSize = 48;

// Response ids of the requests: 10 accepted, 10100 no reply (not connected,
// time-out or send failure); any other id is the server's refusal.
constexpr std::int32_t kBidAccepted = 10;
constexpr std::int32_t kBidNoReply = 10100;

class CardBidRequests {
 public:
  virtual ~CardBidRequests() = default;
  // REQ_BID with the record (the head filled by the caller), waiting for
  // the reply; the response id. Records of rules/card_records.h.
  virtual std::int32_t SendBid(const BidRequest& bid) = 0;
  // REQ_CALL_TRUMP with the record, waiting for the reply; the response id.
  virtual std::int32_t SendTrumpCall(const CallRequest& call) = 0;
};

