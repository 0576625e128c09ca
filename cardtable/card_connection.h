// CCardConnection: the card game's level of the game connection. It sends
// the card layer's requests (bid, trump call, throw, the two card-view
// requests, two generic card requests) and the game-message envelope,
// gives every game request (id above 220000) 5 seconds to answer, logs the
// failure of a game request, and puts a game message's inner id into the
// report of a notice whose handling failed.
//
// Senders that wait answer the reply's response id (RSP_ACCEPTED when the
// server took the request, the server's own id when it refused it) or
// RSP_SEND_FAILED when no reply could be had. A game request sent without
// waiting that could not be sent is a failure too: RSP_SEND_FAILED, logged.
//
// It is also what the table view sends its throws, bids and trump calls
// through (CardThrowSender, CardBidRequests): one request path.
//
// Sections: requests / card requests / the view's requests / game messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cardtable/bid_requests.h"
#include "cardtable/card_codes.h"
#include "cardtable/card_table_requests.h"
#include "cardtable/card_throw_sender.h"
#include "platform/game_connection.h"

class CCardConnection : public CGameConnection,
                        public CardTableRequests,
                        public CardThrowSender,
                        public CardBidRequests {
 public:
  using CGameConnection::CGameConnection;
  ~CCardConnection() override = default;

  // ---- requests ----
  // Game requests (ids above 220000): a failure is logged; one sent without
  // waiting that could not be sent answers 0 with RSP_SEND_FAILED. Other
  // ids: the framework's behaviour.
  int ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength, const void* data,
                      std::uint32_t* responseCode, std::uint8_t** responseData, int waitFlag) override;
  int GetRequestTimeout(std::uint32_t requestId) const override;
  // Word 2 of a game message.
  std::int32_t GetNoticeInnerId(std::int32_t noticeId, const void* data, std::uint32_t length) const override;

  // ---- card requests ----
  // REQ_ASK_VIEW_CARDS (32 bytes), without waiting; 1 when it went out.
  std::int32_t SendAskViewCards() override;
  // REQ_ANSWER_VIEW_CARDS (40 bytes: the asker, the allow flag), without
  // waiting; 1 when it went out.
  std::int32_t SendAnswerViewCards(std::int32_t askerUserId, std::int32_t allow) override;
  // REQ_BID (40 bytes): give-up flag and value, waiting.
  virtual std::uint32_t SendBid(std::uint32_t giveUp, std::uint32_t value);
  // The caller's record after the request head, which is filled here;
  // each empties the text first and leaves the failure text in it.
  virtual std::uint32_t SendCallTrump(std::string& text, const CallRequest& record);
  // REQ_THROW: 112 + 4 n bytes, n the record's card count (0 to 64; any
  // other count sends nothing).
  virtual std::uint32_t SendThrow(std::string& text, const CardsThrow& record);
  // REQ_CARDS_A: 32 + 4 n bytes with n in word 4; REQ_CARDS_B: 64 + 4 n
  // with n in word 11. recordSize bounds what is read: a count that does
  // not fit sends nothing.
  virtual std::uint32_t SendCardsA(std::string& text, const void* record, std::size_t recordSize);
  virtual std::uint32_t SendCardsB(std::string& text, const void* record, std::size_t recordSize);

  // ---- the view's requests ----
  // The same requests as the table view sends them (the head filled here):
  // the response id, 10100 when no reply came.
  std::int32_t SendBid(const BidRequest& bid) override;
  std::int32_t SendTrumpCall(const CallRequest& call) override;
  std::int32_t SendThrow(const char* waitText, const CardsThrow& record) override;

  // ---- game messages ----
  // REQ_GAME_MESSAGE: the header {room, user, inner id, 0, length} and the
  // payload. Waiting: the reply's response id (its data is dropped); not
  // waiting: 0 once sent. RSP_SEND_FAILED when it could not be sent or
  // answered, or when a non-empty payload is missing.
  std::uint32_t BuildGameMessage(std::uint32_t innerId, std::uint32_t payloadLength, const void* payload, int wait);
  // The same, always waiting: *length gives the payload's length and gets
  // the reply's; the reply's data block is returned for the caller to free
  // (KslMessage_FreeData). On failure *result is RSP_SEND_FAILED, *length 0
  // and none is returned.
  std::uint8_t* BuildGameMessageEx(std::uint32_t innerId, std::uint32_t* result, std::uint32_t* length,
                                   const void* payload);
  // The table view's game messages: through the two builders above.
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override;
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload,
                                   std::int32_t* resultCode, std::vector<std::uint8_t>* reply) override;

 protected:
  // The log line of a game request that failed (its id and response id).
  virtual void LogRequestFailure(std::uint32_t requestId, std::uint32_t responseCode);

 private:
  // A record of a fixed head and a count of words after it.
  std::uint32_t SendCounted(std::string& text, std::uint32_t requestId, const void* record, std::size_t recordSize,
                            std::size_t head, std::size_t countWord);
  // Sends a record with its head filled and waits: the response id.
  std::uint32_t SendRecord(std::string& text, std::uint32_t requestId, const void* record, std::size_t size);
  // The envelope: header and payload in one block.
  std::uint8_t* SendEnvelope(std::uint32_t innerId, std::uint32_t payloadLength, const void* payload, int wait,
                             std::uint32_t* result, std::uint32_t* replyLength);
};
