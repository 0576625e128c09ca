// The records of the card-game table: combination kinds and the throw
// analysis, bid and trump-call entries, the eight-word card record, the
// card layer's start and result records (each beginning with the base
// table's record), and the suit combination map of the follow rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform_records.h"
#include "rules/card_functions.h"
#include "rules/table_records.h"

// Combination kinds: one bit each, also used as masks.
constexpr std::int32_t COMB_SINGLE = 1;
constexpr std::int32_t COMB_PAIR = 2;
constexpr std::int32_t COMB_TRIPLE = 4;
constexpr std::int32_t COMB_FIVE_TEN_KING = 16;  // five, ten and king of one suit, equally many of each
constexpr std::int32_t COMB_PAIR_RUN = 32;       // run of pairs (tractor)
constexpr std::int32_t COMB_TRIPLE_RUN = 64;
constexpr std::int32_t COMB_NONE = 256;          // not one combination
constexpr std::int32_t COMB_MIXED = 512;         // several combinations thrown together

// Kind-request mask of AnalyseThrow asking for every kind but the mixed throw;
// also the kind mask of a mixed reading.
constexpr std::int32_t COMB_ALL_KINDS = 383;

constexpr int THROW_CARDS = 64;
constexpr int THROW_READINGS = 5;

// One reading of a set of thrown cards.
struct ThrowCombination {
  std::int32_t nKind;    // one COMB_ value
  std::int32_t nMask;    // the kinds this reading can be measured against
  std::int32_t nValue;   // strength among readings of the same kind, compared unsigned
  std::int32_t nCount;   // cards of the reading
  CardId nCards[THROW_CARDS];  // from the front, -1 behind them
};
static_assert(sizeof(ThrowCombination) == 272);

// Up to five readings of one set of cards. The caller clears the record
// before an analysis.
struct ThrowAnalysis {
  ThrowCombination entries[THROW_READINGS];
  std::int32_t nCount;  // readings in use, 0..5
};
static_assert(sizeof(ThrowAnalysis) == 5 * 272 + 4);

// The four words every request of a chair begins with, as the client fills
// them from its launch identity.
struct RequestHead {
  std::int32_t nUserID;
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nChairNO;
};
static_assert(sizeof(RequestHead) == 16);

// A chair's bid (the score-bidding request).
struct BidRequest {
  RequestHead head;
  std::int32_t nPass;   // non-zero: the chair passes
  std::int32_t nValue;  // the bid
  std::int32_t nReserved[4];
};
static_assert(sizeof(BidRequest) == 40);

// A chair's trump call; also the request of the bottom and exchange steps.
struct CallRequest {
  RequestHead head;
  CardId nCard;          // the calling card
  std::int32_t nSuit;    // 0..3, 4 = jokers (no trump suit)
  std::int32_t nRank;    // rank of the calling card
  std::int32_t nCount;   // cards shown; 0 = the chair passes
  CardId nSecondCard;    // a second card, or -1
  std::int32_t nReserved[3];
};
static_assert(sizeof(CallRequest) == 48);
static_assert(offsetof(CallRequest, nSecondCard) == 32);

constexpr int MAX_BIDS = 32;

// One entry of the table's bid list.
struct BidRecord {
  std::int32_t nChairNO;
  std::int32_t nPass;   // non-zero: the chair passed
  std::int32_t nValue;
  std::int32_t nReserved[4];
};
static_assert(sizeof(BidRecord) == 28);

// One chair's trump call.
struct TrumpCallRecord {
  CardId nCard;         // the calling card
  std::int32_t nSuit;   // 0..3, 4 = jokers (no trump suit)
  std::int32_t nRank;
  std::int32_t nCount;  // cards shown
  CardId nSecondCard;   // -1 when none
  std::int32_t nReserved[4];
};
static_assert(sizeof(TrumpCallRecord) == 36);

// Card states of a card record.
constexpr std::int32_t CARD_IN_DECK = 0;
constexpr std::int32_t CARD_IN_HAND = 1;
constexpr std::int32_t CARD_THROWN = 2;
constexpr std::int32_t CARD_LAST_TRICK = 3;
constexpr std::int32_t CARD_OUT = 4;
constexpr std::int32_t CARD_BOTTOM = 9;

// What the game knows of one physical card.
struct CardRecord {
  CardId nCardID;        // -1 = none
  std::int32_t nIndex;   // card index
  std::int32_t nSuit;
  std::int32_t nRank;
  std::int32_t nState;   // CARD_ states
  std::int32_t nOwner;   // chair, -1 = none
  std::int32_t nPlace;
  std::int32_t nCount;
};
static_assert(sizeof(CardRecord) == 32);

constexpr int MAX_BOTTOM_CARDS = 32;

// The start record of the card layer: the base part, then each chair's
// results of its last games and their sums.
struct CardStartData {
  StartDataBase base;                                        // words 0-21
  std::int32_t nScoreHistory[MAX_CHAIRS][SCORE_HISTORY_GAMES];  // words 22-261
  std::int32_t nScoreTotal[MAX_CHAIRS];                      // words 262-269
  std::int32_t nReserved[4];
};
static_assert(sizeof(CardStartData) == 1096);
static_assert(offsetof(CardStartData, nScoreHistory) == 22 * 4);

// The result record of the card layer (words 0-162); the game's own result
// record begins with it.
struct CardGameResult {
  GameResultBase base;                        // words 0-107
  std::int32_t nChairPoints[MAX_CHAIRS];      // words 108-115: points each chair captured (the game's)
  std::int32_t nPoints;                       // 116: the defenders' points, bottom bonus included
  std::int32_t bBottomToDefenders;            // 117
  std::int32_t nBottomMultiplier;             // 118
  std::int32_t nBottomPoints;                 // 119
  CardId nBottomCards[MAX_BOTTOM_CARDS];      // 120-151
  std::int32_t nWraps;                        // 152: level wraps of the hand
  std::int32_t nChairLevel[MAX_CHAIRS];       // 153-160: levels after the hand
  std::int32_t nNextBanker;                   // 161
  std::int32_t nNextBaseScore;                // 162: base score of the next game (the game's)
};
static_assert(sizeof(CardGameResult) == 652);
static_assert(offsetof(CardGameResult, nPoints) == 116 * 4);
static_assert(offsetof(CardGameResult, nWraps) == 152 * 4);
static_assert(offsetof(CardGameResult, nNextBanker) == 161 * 4);

// A per-index count table that can live in a container.
using CountArray = std::array<std::int32_t, CARD_INDEX_COUNT>;

// The cards of one suit class taken apart: bucket 0 holds single cards (one
// table per card), bucket 1 single groups (a pair or a triple each), bucket
// b >= 2 runs of b groups. The group size of a combination in bucket b >= 1
// is its card total divided by b. An empty bucket holds no list.
struct SuitCombinationMap {
  static constexpr int kBuckets = 16;
  std::array<std::vector<CountArray>, kBuckets> buckets;
};
