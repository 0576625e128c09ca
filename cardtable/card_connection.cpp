/*
 * Builds the card game's request records, sends them and turns the outcome into a response id. The
 * bid, trump call, throw and counted records meet in SendRecord, which fills the request head in a
 * copy and waits; game messages go through SendEnvelope, which lays header and payload in one
 * block. Both end in ProcoessRequest, where an id above REQ_GAME_FIRST_ABOVE gets its failure code
 * and log line. Reply blocks are freed here, except the one BuildGameMessageEx hands to its
 * caller.
 */
#include "cardtable/card_connection.h"

#include <cstring>
#include <vector>

#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "platform/ksl_wire.h"

namespace {

// Heads are measured in bytes but count positions in 4-byte words: word 4 starts at byte 16 and
// word 11 at byte 44, both inside their heads.
constexpr std::size_t kCardsAHead = 32;
constexpr std::size_t kCardsACountWord = 4;
constexpr std::size_t kCardsBHead = 64;
constexpr std::size_t kCardsBCountWord = 11;

// The memcpy lets the record have any alignment; the caller must already know that the word lies
// inside it.
std::int32_t WordOf(const void* record, std::size_t word) {
  std::int32_t value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + 4 * word, 4);
  return value;
}

// Bytes of a record of a fixed head and n words after it, n read from the
// record; 0 when n does not fit the record.
std::size_t CountedSize(const void* record, std::size_t recordSize, std::size_t head, std::size_t countWord) {
  // 4 * (countWord + 1) is where the count word ends, so the count is read only when the record
  // holds it.
  if (!record || recordSize < head || recordSize < 4 * (countWord + 1)) return 0;
  const std::int32_t n = WordOf(record, countWord);
  // Dividing the room left, rather than multiplying n, keeps a huge count from overflowing. A
  // 48-byte record with a 32-byte head has room for (48 - 32) / 4 = 4 words: n = 4 gives 48, n = 5
  // gives 0. An n of 0 is valid and gives the bare head, so 0 can only mean failure.
  if (n < 0 || static_cast<std::size_t>(n) > (recordSize - head) / 4) return 0;
  return head + 4 * static_cast<std::size_t>(n);
}

}  // namespace

// ---- requests -------------------------------------------------------------------------------------

int CCardConnection::ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength,
                                     const void* data, std::uint32_t* responseCode, std::uint8_t** responseData,
                                     int waitFlag) {
  // 220000 itself still belongs to the framework; these ids pass through with the caller's own
  // pointers and no log line.
  if (requestId <= REQ_GAME_FIRST_ABOVE)
    return CGameConnection::ProcoessRequest(text, requestId, dataLength, data, responseCode, responseData, waitFlag);
  // The log line needs a code even when the caller passes no place for one.
  std::uint32_t code = 0;
  std::uint32_t* codeOut = responseCode ? responseCode : &code;
  // What a send that failed leaves; the request layer sets its own codes
  // for a time-out (1030) and a lost connection (1031).
  *codeOut = RSP_SEND_FAILED;
  if (CGameConnection::ProcoessRequest(text, requestId, dataLength, data, codeOut, responseData, waitFlag)) return 1;
  LogRequestFailure(requestId, *codeOut);
  // Set after logging, so the log keeps the code the request layer left while the sender sees
  // RSP_SEND_FAILED.
  if (!waitFlag) *codeOut = RSP_SEND_FAILED;
  return 0;
}

void CCardConnection::LogRequestFailure(std::uint32_t requestId, std::uint32_t responseCode) {
  KslLog("ProcoessRequest Faild,ReQuestId:%ld,nResponse:%ld", static_cast<long>(requestId),
         static_cast<long>(responseCode));
}

int CCardConnection::GetRequestTimeout(std::uint32_t requestId) const {
  return requestId > REQ_GAME_FIRST_ABOVE ? GAME_REQUEST_TIMEOUT_SECONDS : CGameConnection::GetRequestTimeout(requestId);
}

std::int32_t CCardConnection::GetNoticeInnerId(std::int32_t noticeId, const void* data, std::uint32_t length) const {
  return NoticeInnerId(static_cast<std::uint32_t>(noticeId), data, length);
}

// ---- card requests ----------------------------------------------------------------------------------

std::int32_t CCardConnection::SendAskViewCards() {
  // The result is ProcoessRequest's 1 or 0, not a response id; no reply pointer is passed because
  // nothing is awaited.
  RequestRecord record(32);
  record.PutIdentity(*GetApp());
  std::string text;
  std::uint32_t length = record.size();
  std::uint32_t code = 0;
  return ProcoessRequest(text, REQ_ASK_VIEW_CARDS, &length, record.data(), &code, nullptr, 0);
}

std::int32_t CCardConnection::SendAnswerViewCards(std::int32_t askerUserId, std::int32_t allow) {
  return AnswerViewCards(askerUserId, allow);
}

std::uint32_t CCardConnection::SendBid(std::uint32_t giveUp, std::uint32_t value) {
  // The braces zero every field not set here; the head is filled later, in SendRecord's copy.
  BidRequest record{};
  record.nPass = static_cast<std::int32_t>(giveUp);
  record.nValue = static_cast<std::int32_t>(value);
  std::string text;
  return SendRecord(text, REQ_BID, &record, sizeof record);
}

std::uint32_t CCardConnection::SendCallTrump(std::string& text, const CallRequest& record) {
  text.clear();
  return SendRecord(text, REQ_CALL_TRUMP, &record, sizeof record);
}

std::uint32_t CCardConnection::SendThrow(std::string& text, const CardsThrow& record) {
  text.clear();
  // Checked before the size is worked out, because SendRecord copies that many bytes out of the
  // record.
  if (record.block.nCount < 0 || record.block.nCount > THROW_CARDS) {
    KslLog("throw of %d cards not sent", record.block.nCount);
    return RSP_SEND_FAILED;
  }
  return SendRecord(text, REQ_THROW, &record, static_cast<std::size_t>(CardsThrowWireSize(record)));
}

std::uint32_t CCardConnection::SendCardsA(std::string& text, const void* record, std::size_t recordSize) {
  return SendCounted(text, REQ_CARDS_A, record, recordSize, kCardsAHead, kCardsACountWord);
}

std::uint32_t CCardConnection::SendCardsB(std::string& text, const void* record, std::size_t recordSize) {
  return SendCounted(text, REQ_CARDS_B, record, recordSize, kCardsBHead, kCardsBCountWord);
}

std::uint32_t CCardConnection::SendCounted(std::string& text, std::uint32_t requestId, const void* record,
                                           std::size_t recordSize, std::size_t head, std::size_t countWord) {
  // Emptied before the check, so a record that is turned down does not leave the text of an
  // earlier request behind.
  text.clear();
  const std::size_t size = CountedSize(record, recordSize, head, countWord);
  if (size == 0) {
    KslLog("card request %u: its count does not fit its %zu bytes", requestId, recordSize);
    return RSP_SEND_FAILED;
  }
  return SendRecord(text, requestId, record, size);
}

std::uint32_t CCardConnection::SendRecord(std::string& text, std::uint32_t requestId, const void* record,
                                          std::size_t size) {
  // The caller's record is const, so the head goes into a copy. size must be at least
  // sizeof(RequestHead), as that many bytes are overwritten.
  std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(record),
                                  static_cast<const std::uint8_t*>(record) + size);
  RequestRecord head(sizeof(RequestHead));
  head.PutIdentity(*GetApp());
  std::memcpy(bytes.data(), head.data(), sizeof(RequestHead));
  std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
  std::uint32_t code = RSP_SEND_FAILED;
  std::uint8_t* reply = nullptr;
  const int ok = ProcoessRequest(text, requestId, &length, bytes.data(), &code, &reply, 1);
  KslMessage_FreeData(reply);
  // A failed call gives RSP_SEND_FAILED whatever code it left, so a time-out's 1030 shows up in
  // the log but not in the result.
  return ok ? code : RSP_SEND_FAILED;
}

// ---- the view's requests ---------------------------------------------------------------------------

namespace {
// A reply without a response id counts as none.
std::int32_t ViewResult(std::uint32_t code) {
  return static_cast<std::int32_t>(code == 0 ? RSP_SEND_FAILED : code);
}
}  // namespace

std::int32_t CCardConnection::SendBid(const BidRequest& bid) {
  // SendRecord sends the struct's bytes as they lie in memory, so a changed field or padding would
  // change the request; this stops the build instead.
  static_assert(sizeof(BidRequest) == kBidRequestSize);
  std::string text;
  return ViewResult(SendRecord(text, REQ_BID, &bid, sizeof bid));
}

std::int32_t CCardConnection::SendTrumpCall(const CallRequest& call) {
  static_assert(sizeof(CallRequest) == kCallRequestSize);
  // The failure text ends in this local; the view gets only the response id.
  std::string text;
  return ViewResult(SendCallTrump(text, call));
}

std::int32_t CCardConnection::SendThrow(const char*, const CardsThrow& record) {
  std::string text;
  // The std::string argument selects the overload that sends, so this does not call itself.
  return ViewResult(SendThrow(text, record));
}

// ---- game messages --------------------------------------------------------------------------------

std::uint8_t* CCardConnection::SendEnvelope(std::uint32_t innerId, std::uint32_t payloadLength, const void* payload,
                                            int wait, std::uint32_t* result, std::uint32_t* replyLength) {
  *result = RSP_SEND_FAILED;
  *replyLength = 0;
  // A null payload is fine when its length is 0: the message is then the header alone.
  if (payloadLength > 0 && !payload) {
    KslLog("game message %u: %u payload bytes missing", innerId, payloadLength);
    return nullptr;
  }
  std::vector<std::uint8_t> block(sizeof(GameMessageHeader) + payloadLength);
  const RequestHost& app = *GetApp();
  const GameMessageHeader header{app.GetRoomID(), app.GetUserID(), innerId, 0,
                                 static_cast<std::int32_t>(payloadLength)};
  std::memcpy(block.data(), &header, sizeof header);
  if (payloadLength > 0) std::memcpy(block.data() + sizeof header, payload, payloadLength);
  std::string text;
  std::uint32_t length = static_cast<std::uint32_t>(block.size());
  std::uint32_t code = RSP_SEND_FAILED;
  std::uint8_t* reply = nullptr;
  // *result keeps the RSP_SEND_FAILED set at the top, so the request layer's own code is not
  // passed on; a block left in reply is still freed.
  if (!ProcoessRequest(text, REQ_GAME_MESSAGE, &length, block.data(), &code, &reply, wait)) {
    KslMessage_FreeData(reply);
    return nullptr;
  }
  *result = code;
  // A null return alone is no failure: a message can succeed without a reply block, so callers
  // must look at *result.
  if (!reply) return nullptr;
  *replyLength = length;
  return reply;
}

std::uint32_t CCardConnection::BuildGameMessage(std::uint32_t innerId, std::uint32_t payloadLength,
                                                const void* payload, int wait) {
  std::uint32_t result = RSP_SEND_FAILED;
  std::uint32_t replyLength = 0;
  KslMessage_FreeData(SendEnvelope(innerId, payloadLength, payload, wait, &result, &replyLength));
  return result;
}

std::uint8_t* CCardConnection::BuildGameMessageEx(std::uint32_t innerId, std::uint32_t* result, std::uint32_t* length,
                                                  const void* payload) {
  std::uint32_t code = RSP_SEND_FAILED;
  std::uint32_t replyLength = 0;
  // *length is read as the payload's length before it is overwritten with the reply's; a null
  // length sends no payload. The locals let result and length both be null.
  std::uint8_t* reply = SendEnvelope(innerId, length ? *length : 0, payload, 1, &code, &replyLength);
  if (result) *result = code;
  if (length) *length = replyLength;
  return reply;
}

std::int32_t CCardConnection::SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) {
  return static_cast<std::int32_t>(BuildGameMessage(id, length, payload, 0));
}

std::int32_t CCardConnection::SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload,
                                                  std::int32_t* resultCode, std::vector<std::uint8_t>* reply) {
  std::uint32_t result = 0;
  // Goes in as the payload's length and comes back as the reply's, which then bounds the copy.
  std::uint32_t replyLength = length;
  std::uint8_t* data = BuildGameMessageEx(id, &result, &replyLength, payload);
  // Emptied first, so a failed call leaves no bytes of an earlier reply; the new block is copied
  // before it is freed.
  if (reply) reply->clear();
  if (data && reply) reply->assign(data, data + replyLength);
  KslMessage_FreeData(data);
  if (resultCode) *resultCode = static_cast<std::int32_t>(result);
  return static_cast<std::int32_t>(result);
}
