// The game's fixed records: the throw record CardsThrow with its throw block,
// and the four table records (StartData, PlayData, TableData, GameResult)
// with the bout state, card records and chair blocks inside the table
// record. Every field is a little-endian 32-bit word; word n lies at byte
// 4 * n. They cross the wire as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/card_records.h"
#include "rules/pemk_cards.h"

// Shapes of a throw: one bit each; 0 is no shape.
constexpr std::int32_t SHAPE_SINGLE = 1;
constexpr std::int32_t SHAPE_PAIR = 2;
constexpr std::int32_t SHAPE_STRAIGHT = 4;                // five or more consecutive ranks of one suit
constexpr std::int32_t SHAPE_PAIR_RUN = 8;                // two or more consecutive pairs of one suit
constexpr std::int32_t SHAPE_FOUR_SUITS = 16;             // one card of each suit of a plain rank
constexpr std::int32_t SHAPE_FOUR_SUITS_RUN = 32;         // four-suit sets of consecutive ranks
constexpr std::int32_t SHAPE_TRUMP_FOUR_SUITS = 64;       // one card of each suit of a trump rank
constexpr std::int32_t SHAPE_TRUMP_FOUR_SUITS_RUN = 128;  // four-suit sets of consecutive trump ranks
constexpr std::int32_t SHAPE_UNMATCHED = 256;             // a follow that does not match the lead
constexpr std::int32_t SHAPE_FOUR_PAIRS = 512;            // both copies of each suit of a plain rank
constexpr std::int32_t SHAPE_TRUMP_FOUR_PAIRS = 1024;     // the same of a trump rank

// One throw as the trick keeps it: the last 68 words of a CardsThrow.
struct ThrowBlock {
  std::int32_t nShape;
  std::int32_t nShapeCopy;
  std::int32_t nShapeOrder;
  std::int32_t nCount;
  CardId nCards[THROW_CARDS];  // -1 behind the last card
};
static_assert(sizeof(ThrowBlock) == 68 * 4);

// A throw: built by the thrower, sent as the throw request, checked and
// applied by the table, and echoed to every player completed with the
// trick's outcome. On the wire only the first 112 + 4 * n bytes travel.
struct CardsThrow {
  std::int32_t nUserID;
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nChairNO;
  std::int32_t nReserved16;
  std::int32_t bTrickComplete;  // this throw completed the trick
  std::int32_t nThrowIndex;     // place in the trick, 0 = the lead
  std::int32_t nNextChair;      // chair to throw next; after a complete trick its winner
  std::int32_t nTrickPoints;    // points the winner took with the trick
  std::int32_t nWinner;         // the chair that won the completed trick
  std::int32_t nThrowExtra;
  std::int32_t nReserved44[8];
  std::int32_t nNextTime;       // seconds on the next chair's clock
  std::int32_t nReserved80[4];
  ThrowBlock block;             // byte 96
};
static_assert(sizeof(CardsThrow) == 368);
static_assert(offsetof(CardsThrow, nNextTime) == 76);
static_assert(offsetof(CardsThrow, block) == 96);
static_assert(offsetof(CardsThrow, block.nCards) == 112);

constexpr std::int32_t CARDS_THROW_HEADER_SIZE = 112;

// The bytes a throw takes on the wire: 112 + 4 * n (n kept within 0..64).
std::int32_t CardsThrowWireSize(const CardsThrow& record);

// Takes a received throw: answers 1 when the bytes hold a card count of 1 to
// 64 and exactly 112 + 4 * n bytes; out then receives them, with -1 in the
// card places behind the count. Answers 0 and leaves out alone otherwise.
std::int32_t ReadCardsThrow(const void* data, std::size_t size, CardsThrow* out);

// The 32-word record of a chair's last throw and the cards it shows.
struct CardListRecord {
  std::int32_t nChair;      // -1 = none
  CardId nCard;             // -1 = none
  std::int32_t nShortCount;
  std::int32_t nLongCount;
  CardId nShort[2];
  CardId nLong[26];
};
static_assert(sizeof(CardListRecord) == 32 * 4);

// Sets a card list record to -1, -1, 0, 0 and 28 times -1; nothing for null.
void ClearThrowRecord(CardListRecord* record);

constexpr int PEMK_HAND_PLACES = 30;
constexpr int PEMK_CHAIR_SLOTS = 4;
constexpr int PEMK_BOTTOM_CARDS = 4;
constexpr int PEMK_TRICK_SLOTS = 8;
constexpr int PEMK_POINT_CARDS = 24;

// The player's view of the game: also the first 104 words of TableData.
struct PlayData {
  char szGameSerial[32];                    // 0-7
  std::int32_t nBoutCount;                  // 8
  std::int32_t nBaseSilver;                 // 9
  std::int32_t nBaseScore;                  // 10
  std::int32_t bSilverGame;                 // 11
  std::int32_t bAllFlag4000;                // 12
  std::int32_t nFirstChair;                 // 13: the banker
  std::int32_t nCurrentChair;               // 14
  std::uint32_t dwStatus;                   // 15
  std::int32_t nThrowTime;                  // 16: seconds
  std::int32_t nConst90;                    // 17: 90
  std::int32_t nConst3;                     // 18: 3
  std::int32_t nHandCount;                  // 19: cards of the hand part (or of the chair)
  std::int32_t nLevelRank;                  // 20: TableData only
  std::int32_t nFinalLevel;                 // 21
  std::uint32_t dwOptions;                  // 22
  CardId nHand[PEMK_HAND_PLACES];           // 23-52
  std::int32_t nClockChair;                 // 53: the chair whose clock runs (-1)
  std::int32_t nTrumpSuit;                  // 54
  std::int32_t nLevelMark[PEMK_CHAIR_SLOTS];  // 55-58
  std::int32_t nLevelRankCopy;              // 59: the level rank
  std::int32_t nCallTime;                   // 60: seconds
  std::int32_t nBottomTime;                 // 61
  std::int32_t nBottomCheckTime;            // 62
  CardId nBottomCards[4];                   // 63-66
  std::int32_t nMatchFlag;                  // 67
  CardListRecord lastThrow;                 // 68-99
  std::int32_t nTurnSeconds;                // 100: TableData only
  std::int32_t nReserved101[3];             // 101-103
};
static_assert(sizeof(PlayData) == 416);
static_assert(offsetof(PlayData, nHand) == 23 * 4);
static_assert(offsetof(PlayData, nTrumpSuit) == 54 * 4);
static_assert(offsetof(PlayData, nLevelRankCopy) == 59 * 4);
static_assert(offsetof(PlayData, lastThrow) == 68 * 4);
static_assert(offsetof(PlayData, nTurnSeconds) == 100 * 4);

// The state of a hand in play (words 104-1710 of TableData).
struct BoutState {
  std::int32_t nTrickOrder[PEMK_TRICK_SLOTS];           // 0-7: chair of each throw, -1 = none
  ThrowBlock throws[PEMK_TRICK_SLOTS];                   // 8-551: the trick's throws, the lead first
  std::int32_t nLeadSuit;                                // 552
  std::int32_t nDealPos;                                 // 553
  std::uint32_t dwChairStatus[MAX_CHAIRS];               // 554-561: in a sent record
  std::int32_t nThrowCount;                              // 562
  std::int32_t nTrickPoints;                             // 563
  std::int32_t nTrickWinner;                             // 564
  CardRecord cards[PEMK_CARDS];                          // 565-1428: in deck order
  CardId nTrickPointCards[PEMK_POINT_CARDS];             // 1429-1452
  std::int32_t nTrickPointCount;                         // 1453
  CardId nDefenderPointCards[PEMK_POINT_CARDS];          // 1454-1477
  std::int32_t nDefenderPointCount;                      // 1478
  std::int32_t nScoreHistory[PEMK_CHAIR_SLOTS][SCORE_HISTORY_GAMES];  // 1479-1598: in a sent record
  std::int32_t nScoreTotal[PEMK_CHAIR_SLOTS];            // 1599-1602: in a sent record
  std::int32_t nReserved[4];                             // 1603-1606
};
static_assert(sizeof(BoutState) == 1607 * 4);
static_assert(offsetof(BoutState, throws) == 8 * 4);
static_assert(offsetof(BoutState, nLeadSuit) == 552 * 4);
static_assert(offsetof(BoutState, nThrowCount) == 562 * 4);
static_assert(offsetof(BoutState, cards) == 565 * 4);
static_assert(offsetof(BoutState, nTrickPointCards) == 1429 * 4);
static_assert(offsetof(BoutState, nDefenderPointCards) == 1454 * 4);
static_assert(offsetof(BoutState, nScoreHistory) == 1479 * 4);

// One chair's block of the table record.
struct ChairState {
  std::int32_t nFirstWord;                    // 0: 25
  std::int32_t nOperateTime;                  // 1: seconds
  std::int32_t nUsedSeconds;                  // 2: seconds the chair used in this game
  std::int32_t nCardCount;                    // 3: written when the record is filled
  std::int32_t nAwayThrows;                   // 4: throws made while away
  std::int32_t nPointCardCount;               // 5
  std::int32_t nPoints;                       // 6: points captured
  CardId nPointCards[PEMK_POINT_CARDS];       // 7-30
  std::int32_t nGameWord;                     // 31: the requester's own block only
  std::int32_t nReserved[4];                  // 32-35
};
static_assert(sizeof(ChairState) == 36 * 4);

// The whole state of one table as one chair or an onlooker may see it.
struct TableData {
  PlayData play;                              // 0-103
  BoutState bout;                             // 104-1710
  ChairState chairs[PEMK_CHAIR_SLOTS];        // 1711-1854
  std::int32_t nReserved[4];                  // 1855-1858
};
static_assert(sizeof(TableData) == 7436);
static_assert(offsetof(TableData, bout) == 104 * 4);
static_assert(offsetof(TableData, chairs) == 1711 * 4);

// Word positions the table view reads from a received TableData.
constexpr std::int32_t TABLE_WORD_TRUMP_SUIT = 54;
constexpr std::int32_t TABLE_WORD_LEVEL_RANK = 59;
constexpr std::int32_t TABLE_WORD_TRICK_ORDER = 104;
constexpr std::int32_t TABLE_WORD_LEAD_BLOCK = 112;

// Clears every word of the record and sets its empty slots: -1 in the hand
// part, the bottom cards, the trick order, the ids of the first four throw
// blocks, both point card lists and each chair's point cards; 25 in word 1
// of each chair block. Nothing for null.
void InitTableData(TableData* record);

// The start record is the card layer's.
using StartData = CardStartData;
static_assert(sizeof(StartData) == 1096);

// The end of a game: the card layer's result record, then the game's words.
struct GameResult {
  CardGameResult card;                        // 0-162 (108-111: points captured per chair)
  std::int32_t nNextLevelRank;                // 163
  std::int32_t nBonusUnit;                    // 164: 0
  std::int32_t nConst5;                       // 165: 5
  std::int32_t bMatchOver;                    // 166
  std::int32_t nReserved167;                  // 167
  CardId nDealtCards[104];                    // 168-271: from the start of the dealt hands
  std::int32_t nReserved[4];                  // 272-275
};
static_assert(sizeof(GameResult) == 1104);
static_assert(offsetof(GameResult, nNextLevelRank) == 163 * 4);
static_assert(offsetof(GameResult, nDealtCards) == 168 * 4);

// The banker's bury: the head of its request and the four cards it lays
// down as the new bottom (the table view sends the chair and the four ids).
struct BuryRequest {
  RequestHead head;
  CardId nCards[PEMK_BOTTOM_CARDS];
};
static_assert(sizeof(BuryRequest) == 32);
