// The records of the table base: the table description, the user records,
// and the fixed records it fills for its owner and the players (start and
// result records, result entries, chair views, player records). Every fixed
// record is little-endian signed 32-bit words; the layered records of the
// card and game tables begin with the base parts given here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/table_constants.h"

// The table description handed over by the table's owner; the table reads
// four of its words and carries the rest unread.
struct ServerTableInfo {
  static constexpr int kPresent = 1;     // non-zero once a real description has arrived
  static constexpr int kBouts = 30;      // bouts already played at the table
  static constexpr int kBaseScore = 31;  // fixed base score
  static constexpr int kIdleCheck = 34;  // idle check switch
  std::int32_t nWord[61];
};
static_assert(sizeof(ServerTableInfo) == 244);

// The first ten fields of a user record, also kept per chair as the chair's
// result copy at the start of a game.
struct ChairResult {
  std::int32_t nUserID;      // above 0 for a real user
  std::uint32_t dwFlags;     // USER_ROBOT
  std::int32_t nChairNO;
  std::int32_t nVisitor;     // 0 = seated player, else watcher
  std::int32_t nIdle;        // seated but not taking part in the current game
  std::int32_t nScore;
  std::int32_t nSilver;      // the table currency
  std::int32_t nLevel;       // derived from the score
  std::int32_t nPlayMinutes;
  std::int32_t nBouts;       // bouts played
};
static_assert(sizeof(ChairResult) == 40);

// One user at the table. The table's owner creates these records and hands
// them over; the table destroys those it owns when it removes them.
class TableUser : public ChairResult {
 public:
  TableUser() : ChairResult{} {}
  virtual ~TableUser() = default;
  TableUser(const TableUser&) = delete;
  TableUser& operator=(const TableUser&) = delete;

  // Whether the user is active; what that means is the owner's business.
  virtual bool IsActive() const { return true; }

  std::int32_t nReserved = 0;
  std::int32_t nSeedA = 0;  // material for random seeds, with nSeedB
  std::int32_t nSeedB = 0;
};

// The fourteen game parameters StartGame keeps for the settlement.
struct StartParams {
  std::int32_t nSilverMultiplier;
  std::int32_t nMinSilver;
  std::int32_t nFeePerHundred;
  std::int32_t nEscapeCap;
  std::int32_t nEscapeFeePercent;
  std::int32_t nWinLimit;
  std::int32_t nRoomKind;
  std::int32_t nFixedFee;
  std::int32_t nSilverBaseCap;
  std::int32_t nDurationCap;  // seconds
  std::int32_t nMinScore;
  std::int32_t nMaxScore;
  std::int32_t nRatePerTenThousand;
  std::int32_t nRateThreshold;
};

// The base part of the start record.
struct StartDataBase {
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nChairCount;
  std::int32_t nBaseScore;
  std::int32_t nBaseSilver;
  std::uint32_t dwChairStatus[MAX_CHAIRS];
  std::int32_t nBoutCount;
  std::int32_t nKickTime;
  std::int32_t nReserved[7];
};
static_assert(sizeof(StartDataBase) == 88);

constexpr int LEVEL_NAME_SIZE = 16;

// The base part of the result record (words 0-107).
struct GameResultBase {
  std::uint32_t dwTeamMode;
  std::uint32_t dwFlags;
  std::int32_t nChairCount;
  std::int32_t nBoutCount;
  std::int32_t nFirstChair;
  std::int32_t nTeam[MAX_CHAIRS];
  std::int32_t nOpponent;                    // answer of IsOpponent
  std::int32_t nStep[MAX_CHAIRS];            // result step of each chair
  std::int32_t nBaseScore;
  std::int32_t nBaseSilver;
  std::int32_t nScore[MAX_CHAIRS];           // before the game
  std::int32_t nSilver[MAX_CHAIRS];          // before the game
  std::int32_t nScoreDelta[MAX_CHAIRS];
  std::int32_t nSilverDelta[MAX_CHAIRS];
  std::int32_t nFee[MAX_CHAIRS];
  std::int32_t nLevel[MAX_CHAIRS];           // after the game
  char szLevelName[MAX_CHAIRS][LEVEL_NAME_SIZE];
  std::int32_t nNextBaseSilver;              // base silver recomputed at settlement
  std::uint32_t dwEmptyMask;                 // chairs empty or idle
  std::int32_t nReserved[2];
};
static_assert(sizeof(GameResultBase) == 432);

// The per-chair record the owner keeps of a finished game.
struct ResultEntry {
  std::int32_t nUserID;
  std::int32_t nRoomID;
  std::int32_t nTableNO;
  std::int32_t nChairNO;
  std::int32_t nRecordNO;
  std::int32_t nBaseScore;
  std::int32_t nBaseSilver;
  std::int32_t nScoreBefore;
  std::int32_t nSilverBefore;
  std::int32_t nMinutes;
  std::int32_t nSeconds;
  std::int32_t nOne;  // always 1
  std::int32_t nZero; // always 0
  std::int32_t bWon;  // score change 1 or more
  std::int32_t bLost; // score change negative
  std::int32_t bDrew; // score change 0
  std::int32_t nScoreDelta;
  std::int32_t nSilverDelta;
  std::int32_t nLevel;
  char szLevelName[LEVEL_NAME_SIZE];
  std::int32_t nFee;
  std::int32_t nReserved[5];
};
static_assert(sizeof(ResultEntry) == 116);

// Placed in front of result entries.
struct ResultHeader {
  std::int32_t nCount;  // chair count, or the number of entries
  std::int32_t nRoomID;
  std::int32_t nRecordNO;
  std::int32_t nReserved3;
  std::uint32_t dwFlags;
  std::int32_t nReserved5;
  std::uint32_t dwResetTick;
  std::int32_t nReserved7;
  std::int32_t nReserved8;
};
static_assert(sizeof(ResultHeader) == 36);

// Result header flags. Bit 0x1 follows the players' flag 0x4: a whole
// table's header sets it when not every chair has the flag, a ranking's when
// every taking-part chair has it.
constexpr std::uint32_t RESULT_FLAG4_BIT = 0x1;
constexpr std::uint32_t RESULT_SCORE_LIMIT = 0x2;
constexpr std::uint32_t RESULT_RANKING_FLAG = 0x200;
constexpr std::uint32_t RESULT_SINGLE_USER = 0x100;

// A header with the entries that follow it (up to one per chair).
struct ResultReport {
  ResultHeader header;
  ResultEntry entries[MAX_CHAIRS];
};
static_assert(sizeof(ResultReport) == 36 + 8 * 116);

constexpr int CHAIR_NAME_SIZE = 32;

// One chair's player as shown to the others.
struct ChairInfo {
  std::int32_t nReserved0;
  std::int32_t nFlag;
  std::int32_t nReserved2[2];
  std::int32_t nChairNO;               // the chair described
  std::int32_t nAttr[4];               // words 5-8: player attributes
  char szName[CHAIR_NAME_SIZE];        // byte 36
  std::int32_t nZero17[4];
  std::int32_t nValueA;                // 1000 for generated records
  std::int32_t nLevel;
  std::int32_t nValueB;                // 100 for generated records
  std::int32_t nZero24[6];
  std::int32_t nReserved30[4];
};
static_assert(sizeof(ChairInfo) == 136);
static_assert(offsetof(ChairInfo, szName) == 36);

// The records of every chair, as handed to one viewer.
struct ChairInfoList {
  std::int32_t nReserved0[2];
  std::int32_t nCount;                 // chairs in the list
  std::int32_t nPresent[MAX_CHAIRS];   // presence flag per chair
  std::int32_t nReserved11[5];
  ChairInfo info[MAX_CHAIRS];          // byte 64
};
static_assert(sizeof(ChairInfoList) == 64 + 8 * 136);
static_assert(offsetof(ChairInfoList, info) == 64);

// One player's outcome.
struct PlayerInfo {
  std::int32_t nUserID;
  std::int32_t nChairNO;
  std::int32_t nBoutCount;
  std::int32_t nDeltaA;  // first output of GetChairDeltas
  std::int32_t nBaseScore;
  std::int32_t nBaseSilver;
  std::int32_t nScore;   // before
  std::int32_t nSilver;  // before
  std::int32_t nScoreDelta;
  std::int32_t nSilverDelta;
  std::int32_t nFee;     // accumulated: pass it zeroed
  std::int32_t nLevel;   // after
  char szLevelName[LEVEL_NAME_SIZE];
};
static_assert(sizeof(PlayerInfo) == 64);

struct PlayerSummaryEntry {
  std::int32_t nUserID;
  std::int32_t nChairNO;
  std::int32_t nScore;
  std::int32_t nSilver;
  std::int32_t nLevel;
  char szLevelName[32];
};
static_assert(sizeof(PlayerSummaryEntry) == 52);

// Every chair's player.
struct PlayerSummary {
  std::int32_t nChairCount;
  std::int32_t nReserved[4];
  PlayerSummaryEntry entries[MAX_CHAIRS];  // byte 20
};
static_assert(sizeof(PlayerSummary) == 20 + 8 * 52);
