// The records the lobby and the game server share with the client about the
// room, the table and its users. They cross a process boundary or the wire,
// so every field has a fixed width and place: 32-bit little-endian words,
// texts NUL-terminated GBK in fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/score_history.h"

// Chairs run from 0 to 7. The eight-element arrays of GameResultRecord have the same size, so a
// loop bounded by this constant fits both.
constexpr int MAX_PLAYER_SLOTS = 8;
constexpr int MAX_LOOKER_SLOTS = 64;

// Members named carried hold the place of bytes that have no name here. They must keep their size,
// or the fields behind them move and the size check of 444 fails.
struct RoomInfo {
  std::int32_t roomId;             // 0
  std::int32_t carried4[2];        // 4
  std::int32_t roomSubId;          // 12
  std::int32_t roomOptions;        // 16
  char roomName[64];               // 20
  char advertHost[64];             // 84
  char noticeServer[64];           // 148
  char roomLocation[76];           // 212
  std::int32_t matchTimerSeconds;  // 288
  std::int32_t roomConfigs;        // 292
  std::int32_t roomWord74;         // 296
  std::int32_t carried300;         // 300
  std::int32_t roomWord76;         // 304
  std::int32_t launchFlags;        // 308
  std::int32_t carried312[2];      // 312
  // Not zero when a list of LAUNCH_TEXT_LIST_SIZE bytes follows the users in normal launch data;
  // ParseLaunchData adds those bytes to the length it demands.
  std::int32_t textListFlag;       // 320
  std::uint8_t carried324[120];    // 324
};
static_assert(sizeof(RoomInfo) == 444);

// A bit of roomOptions. With it the silver change, not the score change, decides whether a game
// was won, lost or drawn, and goes into the score history.
constexpr std::int32_t ROOM_OPTION_SILVER_COUNTS = 0x4;
// A bit of roomConfigs that cancels the effect ROOM_CONFIG_40 has on launch data: with both set,
// users of kind 12 stay listed.
constexpr std::int32_t ROOM_CONFIG_2 = 0x2;
constexpr std::int32_t ROOM_CONFIG_RANDOM_TABLE = 0x8;
constexpr std::int32_t ROOM_CONFIG_40 = 0x40;
constexpr std::int32_t USER_FLAG_BIT0 = 0x1;
constexpr std::int32_t USER_FLAG_MEMBER = 0x1000;
// A whole value of userKind, compared for equality, unlike the flag bits above.
constexpr std::int32_t USER_KIND_12 = 12;

struct TableInfo {
  std::int32_t tableNo;        // 0
  std::int32_t carried4;       // 4
  // Both counts come from a peer and may be negative or huge, so they are clamped before they
  // bound a loop or a length.
  std::int32_t playerCount;    // 8
  std::int32_t lookerCount;    // 12
  std::uint8_t carried16[160];
};
static_assert(sizeof(TableInfo) == 176);

// Serves players and lookers alike. Launch data lists these records back to back, so the size of
// 320 is also the step from one user to the next.
struct UserInfo {
  std::int32_t userId;          // 0; 0 marks a free slot
  std::int32_t userFlags;       // 4
  std::int32_t userKind;        // 8
  std::int32_t carried12[2];    // 12
  char userName[32];            // 20
  char secondName[16];          // 52
  // These two words and imageId lie side by side at 68, 72 and 76 and take the three words of a
  // MatchPlayerRecord.
  std::int32_t words[2];        // 68
  std::int32_t imageId;         // 76
  std::int32_t silver;          // 80
  std::int32_t level;           // 84
  char levelTitle[16];          // 88
  std::int32_t score;           // 104
  // Derived from playSeconds by whole division when a server record is converted: 150 seconds give
  // 2.
  std::int32_t experience;      // 108: minutes
  std::int32_t breakCount;      // 112
  std::int32_t netSpeed;        // 116
  std::int32_t won;             // 120
  std::int32_t lost;            // 124
  std::int32_t drawn;           // 128
  std::int32_t played;          // 132
  std::int32_t playSeconds;     // 136
  std::int32_t tableNo;         // 140
  std::int32_t chairNo;         // 144
  std::int32_t lookOn;          // 148
  std::int32_t carried152[3];   // 152
  std::int32_t userOption;      // 164
  std::uint8_t carried168[152];
};
static_assert(sizeof(UserInfo) == 320);
static_assert(offsetof(UserInfo, imageId) == 76 && offsetof(UserInfo, userOption) == 164);

struct MatchInfo {
  std::uint8_t carried0[72];
  char matchName[128];    // 72
  char matchString[128];  // 200
  // The knockout round the match is in when the client starts (0: none).
  std::int32_t knockoutRound;  // 328
  std::uint8_t carried332[1148];
};
static_assert(sizeof(MatchInfo) == 1480 && offsetof(MatchInfo, knockoutRound) == 328);

// The titles are joined by '|' in a field of fixed size. A full field has no NUL, so a reader
// needs one byte more for the end.
constexpr std::size_t LAUNCH_TEXT_LIST_SIZE = 360;
constexpr int LAUNCH_TEXT_LIST_MAX = 60;
// In match launch data the 444 bytes of RoomInfo are followed by 128 more before the table begins.
constexpr std::size_t MATCH_ROOM_RECORD_SIZE = 572;
constexpr std::size_t LAUNCH_NORMAL_USERS_AT = sizeof(RoomInfo) + sizeof(TableInfo);  // 620
// The sum of the parts: 572 for the room, 176 for the table, 320 for the own user and 1480 for the
// match.
constexpr std::size_t MATCH_LAUNCH_SIZE = 2548;

// Has a level but no title for it; ConvertPlayerRecord looks the title up in the text list of the
// launch data.
struct ServerPlayerRecord {
  std::int32_t userId, userFlags, userKind;  // 0
  std::int32_t tableNo;                      // 12
  std::int32_t chairNo;                      // 16
  std::int32_t words[2];                     // 20
  std::int32_t netSpeed;                     // 28
  std::int32_t imageId;                      // 32
  char userName[32];                         // 36
  char secondName[16];                       // 68
  std::int32_t silver;                       // 84
  std::int32_t level;                        // 88
  std::int32_t score;                        // 92
  std::int32_t breakCount;                   // 96
  std::int32_t won, lost, drawn, played, playSeconds;  // 100
  // Zero in records made by ConvertUserRecord, which clears the whole record before it copies.
  std::uint8_t unfilled[16];                 // 120
};
static_assert(sizeof(ServerPlayerRecord) == 136);

// Brings its own level title but neither table number nor network speed, so those two are 0 in a
// UserInfo converted from it.
struct CompactPlayerRecord {
  std::int32_t userId, userFlags, userKind;  // 0
  std::int32_t chairNo;                      // 12
  std::int32_t words[2];                     // 16
  std::int32_t imageId;                      // 24
  char userName[32];                         // 28
  char secondName[16];                       // 60
  std::int32_t silver;                       // 76
  std::int32_t level;                        // 80
  char levelTitle[16];                       // 84
  std::int32_t score;                        // 100
  std::int32_t breakCount;                   // 104
  std::int32_t won, lost, drawn, played, playSeconds;  // 108
};
static_assert(sizeof(CompactPlayerRecord) == 128);

// The three headers of the server's table records; each is followed by
// player-count ServerPlayerRecords.
constexpr std::size_t TABLE_INFO_PLAYERS_AT = 64;
// The player count is at offset 8 in this header and the one above, but at 16 in the update
// header.
constexpr std::size_t TABLE_PLAYERS_PLAYERS_AT = 60;
constexpr std::size_t TABLE_UPDATE_PLAYERS_AT = 68;

struct ServerRoomRecord {
  std::int32_t roomId;        // 0
  std::int32_t tableNo;       // 4
  std::int32_t playerCount;   // 8
  std::int32_t carried12;
  std::int32_t roomOptions;   // 16
  std::int32_t carried20[11];
  std::int32_t roomConfigs;   // 64
};
static_assert(sizeof(ServerRoomRecord) == 68);

// The MatchPlayerRecords follow directly at byte 244, as many as playerCount says.
struct MatchTableBlock {
  std::int32_t roomId;        // 0
  std::int32_t matchId;       // 4
  std::int32_t tableNo;       // 8
  std::int32_t playerCount;   // 12
  std::int32_t carried16[31];
  std::int32_t replayUpload;  // 140
  std::int32_t carried144[20];
  std::int32_t eliminationRound;  // 224: the knockout round of this table
  std::int32_t carried228[4];
};
static_assert(sizeof(MatchTableBlock) == 244 && offsetof(MatchTableBlock, eliminationRound) == 224);

// Names no chair of its own: ApplyMatchTable takes the record's place in the list as the chair.
struct MatchPlayerRecord {
  std::int32_t userId;        // 0
  std::int32_t userFlags;     // 4
  std::int32_t words[3];      // 8: to UserInfo offsets 68, 72, 76
  char userName[32];          // 20
  char secondName[16];        // 52
  std::int32_t carried68[5];
  // While this is 0, chairValue does not count and GetMatchChairValue answers -1.
  std::int32_t chairFlag;     // 88
  std::int32_t carried92;
  std::int32_t chairValue;    // 96
  std::int32_t carried100[22];
  std::int32_t matchScore;    // 188
  std::int32_t matchSilver;   // 192
  std::int32_t won, lost, drawn, played;  // 196
  std::int32_t breakWord;     // 212
  std::int32_t playSeconds;   // 216
  std::int32_t carried220[17];
};
static_assert(sizeof(MatchPlayerRecord) == 288);
static_assert(offsetof(MatchPlayerRecord, matchScore) == 188 && offsetof(MatchPlayerRecord, breakWord) == 212);

struct MatchState {
  std::int32_t words[2];
  std::int32_t stage;  // below 500 waiting, from 500 running, from 600 over
  std::int32_t carried[14];
};
static_assert(sizeof(MatchState) == 68);
// Only the first 260 of the 288 bytes of a match player record are sent, so the state starts at
// 260 and the whole is 328 bytes.
constexpr std::size_t MATCH_WAIT_REPLY_SIZE = 260 + sizeof(MatchState);  // match record 0, then the state

struct MatchRankingEntry {
  std::int32_t userId;
  std::int32_t carried4[2];
  std::int32_t sortKey;  // 12
  std::int32_t carried16[12];
};
static_assert(sizeof(MatchRankingEntry) == 64);

// The full array is always part of the record: 24 + 100 * 64 = 6424 bytes, however few entries
// entryCount names.
struct MatchRanking {
  static constexpr std::int32_t kMaxEntries = 100;
  std::int32_t carried0;
  std::int32_t entryCount;   // 4
  // Counts entries from the start of the list as it arrived, and has an effect only when frontFlag
  // is not 0.
  std::int32_t frontCount;   // 8
  std::int32_t carried12[2];
  std::int32_t frontFlag;    // 20
  MatchRankingEntry entries[kMaxEntries];  // 24
};
static_assert(sizeof(MatchRanking) == 6424);

// The base of the rules engine's end-of-game record, as far as the
// framework reads it.
struct GameResultRecord {
  std::int32_t carried0[2];
  std::int32_t playerCount;       // 8
  std::int32_t carried12[21];
  std::int32_t oldScore[8];       // 96
  std::int32_t oldSilver[8];      // 128
  std::int32_t scoreChange[8];    // 160
  std::int32_t silverChange[8];   // 192
  std::int32_t carried224[8];
  std::int32_t newLevel[8];       // 256
  char levelTitles[8][16];        // 288
  std::int32_t carried416;
  // For example 5, binary 101, leaves out chairs 0 and 2. ApplyGameResult tests it only outside
  // match mode.
  std::uint32_t chairMask;        // 420: bit 1 << chair leaves the chair out
  std::int32_t carried424[2];
};
static_assert(sizeof(GameResultRecord) == 432);
static_assert(offsetof(GameResultRecord, chairMask) == 420);

// Records from a peer may fill a text field to its last byte; the last byte
// becomes the end, so that no reader runs past the field.
inline void EndTexts(UserInfo& user) {
  user.userName[sizeof user.userName - 1] = '\0';
  user.secondName[sizeof user.secondName - 1] = '\0';
  user.levelTitle[sizeof user.levelTitle - 1] = '\0';
}

inline void EndTexts(RoomInfo& room) {
  room.roomName[sizeof room.roomName - 1] = '\0';
  room.advertHost[sizeof room.advertHost - 1] = '\0';
  room.noticeServer[sizeof room.noticeServer - 1] = '\0';
  room.roomLocation[sizeof room.roomLocation - 1] = '\0';
}
