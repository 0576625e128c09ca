// The records of a replay file (".zvrep"). A file is a plain header and a
// zlib body; the body is one table block, one player record per chair and
// then the notice records in the order they arrived. Two formats: 1 for
// ordinary rooms, 2 for tournament matches. Every field is a little-endian
// 32-bit word or a GBK text, NUL-terminated and zero-padded in its field.
//
// Section index: headers / table blocks / player records / notice record /
// helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform_records.h"

// ---- headers ----

// The common fields of both headers, as the recorder and player use them.
struct ReplayHeaderInfo {
  std::string gameName;
  std::int32_t gameId = 0;  // format 1 only
  std::int32_t majorVersion = 0;
  std::int32_t minorVersion = 0;
  std::int32_t recordCount = 0;
  std::uint32_t gameLength = 0;    // elapsed ms of the last record
  std::int32_t markedOffset = -1;  // from the header's first byte; -1: none
  std::int32_t bodySize = 0;       // uncompressed
  std::int32_t userId = 0;         // the recording player
  std::int32_t chairNo = 0;
  std::string matchName;           // format 2 only
  std::int32_t startDate = 0;      // yyyymmdd
  std::int32_t startTime = 0;      // hhmmss
  std::int32_t endDate = 0;
  std::int32_t endTime = 0;
  std::int32_t matchId = 0;        // format 2 only
};

inline constexpr char kReplayMagic[] = "ZvRep";

struct ReplayFileHeaderV1 {
  char magic[6];           // 0: "ZvRep" and its NUL
  char gameName[10];       // 6
  std::int32_t gameId;     // 16
  std::int32_t majorVersion;
  std::int32_t minorVersion;
  std::uint8_t reserved28[24];
  std::int32_t recordCount;   // 52
  std::uint32_t gameLength;   // 56
  std::int32_t markedOffset;  // 60
  std::int32_t bodySize;      // 64
  std::int32_t userId;        // 68
  std::int32_t chairNo;       // 72
  std::int32_t startDate, startTime, endDate, endTime;  // 76
  std::uint8_t reserved92[16];
};
static_assert(sizeof(ReplayFileHeaderV1) == 108);
static_assert(offsetof(ReplayFileHeaderV1, recordCount) == 52 && offsetof(ReplayFileHeaderV1, startDate) == 76);

struct ReplayFileHeaderV2 {
  char magic[5];           // 0: "ZvRep" without its NUL
  char gameName[11];       // 5
  std::int32_t majorVersion;  // 16
  std::int32_t minorVersion;
  std::uint8_t reserved24[24];
  std::int32_t recordCount;   // 48
  std::uint32_t gameLength;   // 52
  std::int32_t markedOffset;  // 56
  std::int32_t bodySize;      // 60
  std::int32_t userId;        // 64
  std::int32_t chairNo;       // 68
  char matchName[64];         // 72
  std::int32_t startDate, startTime, endDate, endTime;  // 136
  std::int32_t matchId;       // 152
  std::uint8_t reserved156[16];
};
static_assert(sizeof(ReplayFileHeaderV2) == 172);
static_assert(offsetof(ReplayFileHeaderV2, matchName) == 72 && offsetof(ReplayFileHeaderV2, matchId) == 152);

void PackHeaderV1(const ReplayHeaderInfo& info, ReplayFileHeaderV1& out);
ReplayHeaderInfo UnpackHeaderV1(const ReplayFileHeaderV1& header);
void PackHeaderV2(const ReplayHeaderInfo& info, ReplayFileHeaderV2& out);
ReplayHeaderInfo UnpackHeaderV2(const ReplayFileHeaderV2& header);

// ---- table blocks ----

// Format 1; its first 68 bytes have the layout of a ServerRoomRecord.
struct ReplayTableBlockV1 {
  std::int32_t roomId;        // 0
  std::int32_t tableNo;       // 4
  std::int32_t chairCount;    // 8
  std::int32_t reserved12;
  std::int32_t roomOptions;   // 16
  std::int32_t silverCounts;  // 20: room option 0x4 as 0 or 1
  std::int32_t reserved24;
  std::int32_t boutCount;     // 28: table data word 8
  std::int32_t firstChair;    // 32: table data word 13
  std::uint8_t reserved36[20];
  std::int32_t tableWord10;   // 56
  std::int32_t tableWord9;    // 60
  std::int32_t roomConfigs;   // 64
  std::uint8_t reserved68[148];
};
static_assert(sizeof(ReplayTableBlockV1) == 216);
static_assert(offsetof(ReplayTableBlockV1, roomConfigs) == offsetof(ServerRoomRecord, roomConfigs));

// Format 2: cut from the match table block.
struct ReplayTableBlockV2 {
  std::int32_t roomId;         // 0
  std::int32_t matchId;        // 4
  std::int32_t tableNo;        // 8
  std::int32_t chairCount;     // 12
  std::int32_t matchWords[7];  // 16: match block words 29 to 35
  char text144[16];            // 44: match block bytes 144..159
  char text160[192];           // 60: match block bytes 160..243, zero-padded
};
static_assert(sizeof(ReplayTableBlockV2) == 252);

// The table identity and words format 1 takes from the application.
struct ReplayTableSource {
  std::int32_t roomId = 0;
  std::int32_t tableNo = 0;
  std::int32_t chairCount = 0;
  std::int32_t roomOptions = 0;
  std::int32_t roomConfigs = 0;
  std::int32_t tableWords[4] = {};  // table data words 8, 13, 10, 9
};

ReplayTableBlockV1 MakeTableBlockV1(const ReplayTableSource& source);
// The room record part that playback applies.
ServerRoomRecord RoomRecordOf(const ReplayTableBlockV1& block);
ReplayTableBlockV2 MakeTableBlockV2(const MatchTableBlock& match);
// Puts the block's fields back into the match block; the others stay.
void RestoreMatchTable(const ReplayTableBlockV2& block, MatchTableBlock& match);

// ---- player records ----

struct ReplayPlayerRecordV1 {
  CompactPlayerRecord player;
  std::uint8_t reserved[64];
};
static_assert(sizeof(ReplayPlayerRecordV1) == 192);

struct ReplayPlayerRecordV2 {
  std::int32_t head[5];       // 0: match record words 0..4
  char userName[32];          // 20
  char secondName[16];        // 52
  std::int32_t chairValue;    // 68: match record byte 96
  std::int32_t word100;       // 72: byte 100
  std::int32_t word264;       // 76: byte 264
  std::int32_t zero80;
  std::int32_t scoreWords[8]; // 84: bytes 184..215
  std::uint8_t reserved[64];
};
static_assert(sizeof(ReplayPlayerRecordV2) == 180);

ReplayPlayerRecordV1 MakePlayerRecordV1(const UserInfo& user);
ReplayPlayerRecordV2 MakePlayerRecordV2(const MatchPlayerRecord& player);
// Puts the record's fields back into the match player record; the others stay.
void RestoreMatchPlayer(const ReplayPlayerRecordV2& record, MatchPlayerRecord& player);

// ---- notice record ----

// Followed by `length` bytes of the notice's data; records are not padded.
struct ReplayRecordHeader {
  std::uint32_t elapsed;  // ms since recording started
  std::uint32_t noticeId;
  std::uint32_t length;
};
static_assert(sizeof(ReplayRecordHeader) == 12);

// ---- helpers ----

// The local date and time now as the decimal numbers yyyymmdd and hhmmss.
void ReplayStampNow(std::int32_t& date, std::int32_t& time);

// The text cut on a whole GBK character into a field of `size` bytes,
// NUL-terminated and zero-padded.
void CopyReplayText(char* field, std::size_t size, const char* text);
// The text of a field: up to its first NUL or its end.
std::string ReplayFieldText(const char* field, std::size_t size);
