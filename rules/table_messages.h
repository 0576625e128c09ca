// The table's messages between the game server and the clients of one
// table: the notice and request ids of the card layer and of the framework
// notices a round uses, the game-message envelope, and the fixed records
// of the card layer (requests and notices). The game server stand-in sends
// and reads them; the client's card table and game read and send the same.
// Every field is a little-endian 32-bit word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/card_records.h"

// ---- notices of a round (server -> clients) ----
constexpr std::uint32_t NTF_START_GAME = 201160;         // a chair pressed start: TableIdentity
constexpr std::uint32_t NTF_GAME_BEGIN = 211040;         // PlayData of the receiver's seat
constexpr std::uint32_t NTF_GAME_OVER = 211080;          // GameResult
constexpr std::uint32_t NTF_TABLE_DATA = 211160;         // TableData of the receiver's seat
constexpr std::uint32_t NTF_PLAYER_OFFLINE = 211240;     // word 0: the user who dropped
constexpr std::uint32_t NTF_BID = 222150;                // BidRequest of the bidder
constexpr std::uint32_t NTF_BID_FINISHED = 222151;       // no data
constexpr std::uint32_t NTF_CALL_TRUMP = 222155;         // CallRequest of the caller
constexpr std::uint32_t NTF_TRUMP_DECIDED = 222156;      // TrumpDecidedNotice
constexpr std::uint32_t NTF_THROW = 222170;              // CardsThrow, 112 + 4 n bytes
constexpr std::uint32_t NTF_GAME_MESSAGE = 229500;       // GameMessageHeader and payload
constexpr std::uint32_t NTF_ASK_VIEW_CARDS = 229550;     // ViewCardsAsk
constexpr std::uint32_t NTF_VIEW_CARDS_ANSWER = 229570;  // ViewCardsAnswer
constexpr std::uint32_t NTF_ALLOW_VIEW = 229580;         // AllowViewHead and the card ids

// ---- requests of the card layer (clients -> server) ----
constexpr std::uint32_t REQ_BID = 222050;              // BidRequest
constexpr std::uint32_t REQ_CALL_TRUMP = 222055;       // CallRequest
constexpr std::uint32_t REQ_THROW = 222070;            // CardsThrow, 112 + 4 n bytes
constexpr std::uint32_t REQ_GAME_MESSAGE = 229510;     // GameMessageHeader and payload
constexpr std::uint32_t REQ_ASK_VIEW_CARDS = 229550;   // TableIdentity of the onlooker
// REQ_ANSWER_VIEW_CARDS (229560, ViewCardsAnswer) is a framework request
// (platform/game_codes.h).

// The answer of a throw the table refused when it held several cards.
constexpr std::uint32_t RSP_THROW_REFUSED = 222075;

// The four words a chair's requests begin with and the start and table
// requests carry (32 bytes with four zero words).
struct TableIdentity {
  RequestHead head;
  std::int32_t nReserved[4];
};
static_assert(sizeof(TableIdentity) == 32);

// The envelope of the table's small messages; the payload follows it.
struct GameMessageHeader {
  std::int32_t nRoomID;
  std::int32_t nUserID;  // in a relayed message: the sender's user
  std::uint32_t nMessageID;  // GM_ family
  std::int32_t nReserved;
  std::int32_t nDataLength;  // payload bytes
};
static_assert(sizeof(GameMessageHeader) == 20);

// The inner ids of the card layer.
constexpr std::uint32_t GM_PLAYER_BACK = 19840324;    // word 0: the chair that came back
constexpr std::uint32_t GM_OFFLINE_REPLY = 19840325;  // no payload
constexpr std::uint32_t GM_HEARTBEAT = 19840327;      // no payload
constexpr std::uint32_t GM_AUTOPLAY_ON = 19840329;    // word 0: the chair
constexpr std::uint32_t GM_AUTOPLAY_OFF = 19840330;   // word 0: the chair
constexpr std::uint32_t GM_ALLOW_VIEW = 19840341;     // AllowViewHead and the card ids

// The ask of an onlooker to see the hand of the chair it watches, as the
// watched player receives it.
struct ViewCardsAsk {
  std::int32_t nAskerID;  // the onlooker
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nChairNO;  // the watched chair
  std::int32_t nReserved[4];
};
static_assert(sizeof(ViewCardsAsk) == 32);

// A player's answer to an ask (request and notice).
struct ViewCardsAnswer {
  RequestHead head;       // the player who answered
  std::int32_t nAskerID;
  std::int32_t bAllow;    // non-zero: allowed
  std::int32_t nReserved[4];
};
static_assert(sizeof(ViewCardsAnswer) == 40);

// A hand shown to an onlooker: the head, then nCount card ids.
struct AllowViewHead {
  std::int32_t nUserID;  // the player who allowed
  std::int32_t nChairNO;
  std::int32_t nCount;
};
static_assert(sizeof(AllowViewHead) == 12);
constexpr std::int32_t ALLOW_VIEW_MAX_CARDS = 64;

// Who gets the bottom, who called and the calling card, when the calling of
// a bidding table ends.
struct TrumpDecidedNotice {
  std::int32_t nBanker;
  std::int32_t nCaller;  // -1 when the table chose
  CardId nCard;
};
static_assert(sizeof(TrumpDecidedNotice) == 12);
