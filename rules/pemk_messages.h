// The game's own messages of a round between the game server and the
// clients: the inner ids of the game (sent as notices under their own ids,
// and as requests inside the game-message envelope), their records, and the
// rules both ends judge them by: which cards may be buried, what a bottom
// pick may give, and what a trump show must hold to stand or to beat the
// show on the table. The server checks every request with these rules; the
// client's view enables its buttons with the same ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/pemk_cards.h"
#include "rules/pemk_records.h"
#include "rules/table_messages.h"

// ---- the game's inner ids ----
constexpr std::uint32_t GM_SHOW_TRUMP = 19840344;     // TrumpShowRecord (request and notice)
constexpr std::uint32_t GM_TRUMP_FIXED = 19840345;    // request: word 0 the chair (a pass); notice: TrumpFixedNotice
constexpr std::uint32_t GM_DEAL_FINISHED = 19840346;  // request: word 0 the chair; notice: no data
constexpr std::uint32_t GM_BURY_PHASE = 19840347;     // request and notice: no data read
constexpr std::uint32_t GM_BURY = 19840348;           // BuryMessage (request and notice)
constexpr std::uint32_t GM_BURY_SEEN = 19840349;      // request: the buried bottom was shown (no data read)
constexpr std::uint32_t GM_PICK_BOTTOM = 19840350;    // request: BottomPickRecord; notice: no data
constexpr std::uint32_t GM_BOTTOM_PICKED = 19840351;  // request: word 0 the chair; notice: BottomPickRecord
constexpr std::uint32_t GM_PICK_END = 19840352;       // request: word 0 the chair (declines); notice: no data
constexpr std::uint32_t GM_THROW_PHASE = 19840353;    // notice: no data
constexpr std::uint32_t GM_CARD_SYNC = 19840354;      // request (its own id): RequestHead; notice: CardSyncList
constexpr std::uint32_t REQ_READY_EXPIRED = 19840356;  // ReadyExpiredRequest, a request of its own id

// A trump show: jokers of one kind and a run of pairs of one suit. The
// table record keeps the show that stands (PlayData::lastThrow holds one).
struct TrumpShowRecord {
  std::int32_t nChairNO;     // -1: no show
  std::int32_t nSuit;        // 0..3, -1: none
  std::int32_t nJokerCount;  // 0..2
  std::int32_t nCardCount;   // suit cards, a multiple of 2
  CardId anJokers[2];        // -1 behind the count
  CardId anCards[26];
};
static_assert(sizeof(TrumpShowRecord) == 128);
static_assert(sizeof(TrumpShowRecord) == sizeof(CardListRecord));

// The end of the calling. The first two words are the whole notice as the
// table view reads it; the bottom follows for the banker only (every other
// receiver, onlookers too, gets -1 there), so that no other seat learns it.
struct TrumpFixedNotice {
  std::int32_t nBanker;
  std::int32_t nShowChair;  // the chair whose show fixed the trump (the banker when nobody showed)
  CardId anBottom[4];
};
static_assert(sizeof(TrumpFixedNotice) == 24);
constexpr std::size_t TRUMP_FIXED_NOTICE_HEAD = 8;

// The banker's bury (request: its chair and four cards) and the buried
// bottom (notice: the banker's chair, then the cards; -1 for a receiver
// who may not see them).
struct BuryMessage {
  std::int32_t nChairNO;
  CardId anCards[4];
};
static_assert(sizeof(BuryMessage) == 20);

// A bottom pick: cards given from the show chair's hand, each for the
// bottom card of the same place (the request leaves the taken cards -1).
struct BottomPickRecord {
  std::int32_t nChairNO;
  std::int32_t nCount;  // 1..4
  CardId anGiven[4];
  CardId anTaken[4];
};
static_assert(sizeof(BottomPickRecord) == 40);

// One card of the card list: its id (-1 when the receiver may not know it),
// its state in the table and the chair holding it (-1: none).
struct CardSyncEntry {
  CardId nCardID;
  std::int32_t nState;
  std::int32_t nChairNO;
};
static_assert(sizeof(CardSyncEntry) == 12);
struct CardSyncList {
  CardSyncEntry entries[PEMK_CARDS];
};
static_assert(sizeof(CardSyncList) == 1296);

// The ready countdown of a client ran out.
struct ReadyExpiredRequest {
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nUserID;
  std::int32_t nChairNO;
};
static_assert(sizeof(ReadyExpiredRequest) == 16);

// ---- the bury ----
// Whether the card may go into the bottom: not of the level rank, not a
// two, three, five, ten or king (the jokers' ranks are those of the two and
// the three).
bool PeMkMayBury(CardId card, std::int32_t levelRank);
// Exactly four different cards that may each be buried.
bool PeMkIsValidBury(const CardId* cards, std::int32_t n, std::int32_t levelRank);
// How many cards of the hand may be buried.
std::int32_t PeMkCountBuryable(const CardId* hand, std::int32_t handCount, std::int32_t levelRank);
// Whether the banker holding `hand` may bury the cards: a valid bury, or,
// when the hand holds fewer than four cards that may go, any four different
// cards (else the hand could never bury). The server's check of a bury and
// the client's bury button both ask this.
bool PeMkMayBuryFrom(const CardId* hand, std::int32_t handCount, const CardId* cards, std::int32_t n,
                     std::int32_t levelRank);

// ---- the bottom pick ----
// Whether the bottom holds a card of the trump suit that a pick may take.
bool PeMkBottomHasTrumpSuit(const CardId* bottom, std::int32_t trumpSuit);
// Whether 1 to 4 given cards may be exchanged: none a trump, each matching
// by rank a different trump-suit card of the bottom. When `taken` is given
// it receives, per given card, the bottom card it takes.
bool PeMkIsValidPick(const CardId* given, std::int32_t n, const CardId* bottom, std::int32_t trumpSuit,
                     std::int32_t levelRank, CardId* taken = nullptr);

// ---- trump shows ----
// An empty show: chair -1, suit -1, no cards.
TrumpShowRecord EmptyTrumpShow();
// Whether the show is well formed and its cards are in the hand: a suit 0..3,
// one or two jokers of one kind, and one run of consecutive pairs of that
// suit (the ace may stand below the two or above the king).
bool PeMkIsWellFormedShow(const TrumpShowRecord& show, const CardId* hand, std::int32_t handCount);
// Whether a well-formed show may replace the one that stands: as many
// jokers and as long a run at least, and more of one of them; the chair of
// the standing show may only strengthen it (same suit, its cards kept).
bool PeMkShowBeats(const TrumpShowRecord& show, const TrumpShowRecord& standing);
