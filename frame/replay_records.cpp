/*
 * Converts between the application's structures and the packed records of a replay file, in both
 * directions and for both formats. The Make and Pack functions clear their output before filling
 * it, so reserved bytes and text tails reach the file as zeros. The Restore functions do the
 * reverse on an existing structure and overwrite only the fields the file carries. Match
 * structures are partly accessed by byte offset, and the same offsets serve writing and reading,
 * so a changed offset no longer fits files already saved.
 */
#include "frame/replay_records.h"

#include <cstring>

#include "port/clock.h"
#include "port/text.h"

namespace {

template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
  CopyReplayText(field, N, text.c_str());
}

template <std::size_t N>
std::string GetText(const char (&field)[N]) {
  return ReplayFieldText(field, N);
}

// A word of a record at a byte offset (records with carried fields are
// read where their layout leaves no named member).
template <typename Record>
std::int32_t WordAt(const Record& record, std::size_t offset) {
  static_assert(sizeof(Record) >= 4);
  std::int32_t word = 0;
  // memcpy avoids an unaligned or wrongly typed read. An offset whose four bytes do not fit in the
  // record yields 0.
  if (offset + 4 <= sizeof(Record)) std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&record) + offset, 4);
  return word;
}

template <typename Record>
void PutWordAt(Record& record, std::size_t offset, std::int32_t word) {
  // The counterpart of WordAt: a word that would not fit is silently not written.
  if (offset + 4 <= sizeof(Record)) std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offset, &word, 4);
}

// Match table block: words 29..35, and the texts at bytes 144 and 160.
constexpr std::size_t kMatchWordsAt = 116;
// The seven words end exactly here: 116 + 7 * 4 = 144.
constexpr std::size_t kMatchText144 = 144;
constexpr std::size_t kMatchText160 = 160;
constexpr std::size_t kMatchText160Size = sizeof(MatchTableBlock) - kMatchText160;  // 84
// Match player record: the byte offsets the format-2 player record keeps.
constexpr std::size_t kPlayerChairValue = 96;
constexpr std::size_t kPlayerWord100 = 100;
constexpr std::size_t kPlayerWord264 = 264;
constexpr std::size_t kPlayerScoreWords = 184;

}  // namespace

// ---- helpers ----

void CopyReplayText(char* field, std::size_t size, const char* text) {
  if (!field || size == 0) return;
  // Zeroing the whole field first supplies both the terminator and the padding; a null text
  // therefore leaves an empty field.
  std::memset(field, 0, size);
  if (!text) return;
  std::size_t used = 0;
  while (text[used] != '\0') {
    std::size_t n = port::GbkCharSize(text + used);
    // One byte stays free for the NUL. In a field of 10, four two-byte characters use 8; a fifth
    // would need 10 > 9 and is left out whole.
    if (used + n > size - 1) break;
    used += n;
  }
  std::memcpy(field, text, used);
}

std::string ReplayFieldText(const char* field, std::size_t size) {
  // The loop tests the size before it reads a byte, so a field filled to its end without a NUL is
  // still read within its bounds.
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

void ReplayStampNow(std::int32_t& date, std::int32_t& time) {
  // One reading serves both numbers, so they cannot fall on different sides of midnight.
  port::LocalTime now = port::LocalNow();
  // 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305; 09:07:02 gives 90702, without a
  // leading zero.
  date = now.year * 10000 + now.month * 100 + now.day;
  time = now.hour * 10000 + now.minute * 100 + now.second;
}

// ---- headers ----

namespace {

// The fields both headers share, by the same names.
template <typename Header>
void PackShared(const ReplayHeaderInfo& info, Header& out) {
  std::memset(&out, 0, sizeof out);
  // The size of the destination decides: format 1 takes six bytes with the NUL, format 2 five
  // without it.
  std::memcpy(out.magic, kReplayMagic, sizeof out.magic);
  PutText(out.gameName, info.gameName);
  out.majorVersion = info.majorVersion;
  out.minorVersion = info.minorVersion;
  out.recordCount = info.recordCount;
  out.gameLength = info.gameLength;
  out.markedOffset = info.markedOffset;
  out.bodySize = info.bodySize;
  out.userId = info.userId;
  out.chairNo = info.chairNo;
  out.startDate = info.startDate;
  out.startTime = info.startTime;
  out.endDate = info.endDate;
  out.endTime = info.endTime;
}

template <typename Header>
ReplayHeaderInfo UnpackShared(const Header& header) {
  ReplayHeaderInfo info;
  info.gameName = GetText(header.gameName);
  info.majorVersion = header.majorVersion;
  info.minorVersion = header.minorVersion;
  info.recordCount = header.recordCount;
  info.gameLength = header.gameLength;
  info.markedOffset = header.markedOffset;
  info.bodySize = header.bodySize;
  info.userId = header.userId;
  info.chairNo = header.chairNo;
  info.startDate = header.startDate;
  info.startTime = header.startTime;
  info.endDate = header.endDate;
  info.endTime = header.endTime;
  return info;
}

}  // namespace

void PackHeaderV1(const ReplayHeaderInfo& info, ReplayFileHeaderV1& out) {
  // Has to come first: it clears the whole header and would wipe a game id set earlier.
  PackShared(info, out);
  out.gameId = info.gameId;
}

ReplayHeaderInfo UnpackHeaderV1(const ReplayFileHeaderV1& header) {
  ReplayHeaderInfo info = UnpackShared(header);
  info.gameId = header.gameId;
  return info;
}

void PackHeaderV2(const ReplayHeaderInfo& info, ReplayFileHeaderV2& out) {
  PackShared(info, out);
  PutText(out.matchName, info.matchName);
  out.matchId = info.matchId;
}

ReplayHeaderInfo UnpackHeaderV2(const ReplayFileHeaderV2& header) {
  ReplayHeaderInfo info = UnpackShared(header);
  info.matchName = GetText(header.matchName);
  info.matchId = header.matchId;
  return info;
}

// ---- table blocks ----

ReplayTableBlockV1 MakeTableBlockV1(const ReplayTableSource& source) {
  ReplayTableBlockV1 block;
  std::memset(&block, 0, sizeof block);
  block.roomId = source.roomId;
  block.tableNo = source.tableNo;
  block.chairCount = source.chairCount;
  block.roomOptions = source.roomOptions;
  block.silverCounts = (source.roomOptions & ROOM_OPTION_SILVER_COUNTS) ? 1 : 0;
  block.boutCount = source.tableWords[0];
  block.firstChair = source.tableWords[1];
  // The source array is ordered 8, 13, 10, 9, so index 2 is word 10 and index 3 is word 9.
  block.tableWord10 = source.tableWords[2];
  block.tableWord9 = source.tableWords[3];
  block.roomConfigs = source.roomConfigs;
  return block;
}

ServerRoomRecord RoomRecordOf(const ReplayTableBlockV1& block) {
  ServerRoomRecord record;
  static_assert(sizeof record <= sizeof block);
  // Works only while the block begins with the room record's exact layout; a field moved in one
  // must move in the other.
  std::memcpy(&record, &block, sizeof record);
  return record;
}

ReplayTableBlockV2 MakeTableBlockV2(const MatchTableBlock& match) {
  ReplayTableBlockV2 block;
  std::memset(&block, 0, sizeof block);
  block.roomId = match.roomId;
  block.matchId = match.matchId;
  block.tableNo = match.tableNo;
  block.chairCount = match.playerCount;
  for (int i = 0; i < 7; ++i) block.matchWords[i] = WordAt(match, kMatchWordsAt + 4 * i);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&match);
  std::memcpy(block.text144, bytes + kMatchText144, sizeof block.text144);
  // Uses the 84 bytes the match block has left, not the field's 192, which would read past the
  // match block; the other 108 stay zero.
  std::memcpy(block.text160, bytes + kMatchText160, kMatchText160Size);
  return block;
}

void RestoreMatchTable(const ReplayTableBlockV2& block, MatchTableBlock& match) {
  match.roomId = block.roomId;
  match.matchId = block.matchId;
  match.tableNo = block.tableNo;
  match.playerCount = block.chairCount;
  for (int i = 0; i < 7; ++i) PutWordAt(match, kMatchWordsAt + 4 * i, block.matchWords[i]);
  auto* bytes = reinterpret_cast<std::uint8_t*>(&match);
  std::memcpy(bytes + kMatchText144, block.text144, sizeof block.text144);
  // Copies back 84 bytes only; the field's full 192 would write past the end of the match block.
  std::memcpy(bytes + kMatchText160, block.text160, kMatchText160Size);
}

// ---- player records ----

ReplayPlayerRecordV1 MakePlayerRecordV1(const UserInfo& user) {
  ReplayPlayerRecordV1 record;
  std::memset(&record, 0, sizeof record);
  CompactPlayerRecord& p = record.player;
  p.userId = user.userId;
  p.userFlags = user.userFlags;
  p.userKind = user.userKind;
  p.chairNo = user.chairNo;
  p.words[0] = user.words[0];
  p.words[1] = user.words[1];
  p.imageId = user.imageId;
  std::memcpy(p.userName, user.userName, sizeof p.userName);
  std::memcpy(p.secondName, user.secondName, sizeof p.secondName);
  p.silver = user.silver;
  p.level = user.level;
  std::memcpy(p.levelTitle, user.levelTitle, sizeof p.levelTitle);
  p.score = user.score;
  p.breakCount = user.breakCount;
  p.won = user.won;
  p.lost = user.lost;
  p.drawn = user.drawn;
  p.played = user.played;
  p.playSeconds = user.playSeconds;
  return record;
}

ReplayPlayerRecordV2 MakePlayerRecordV2(const MatchPlayerRecord& player) {
  ReplayPlayerRecordV2 record;
  std::memset(&record, 0, sizeof record);
  for (int i = 0; i < 5; ++i) record.head[i] = WordAt(player, 4 * i);
  std::memcpy(record.userName, player.userName, sizeof record.userName);
  std::memcpy(record.secondName, player.secondName, sizeof record.secondName);
  record.chairValue = WordAt(player, kPlayerChairValue);
  record.word100 = WordAt(player, kPlayerWord100);
  record.word264 = WordAt(player, kPlayerWord264);
  for (int i = 0; i < 8; ++i) record.scoreWords[i] = WordAt(player, kPlayerScoreWords + 4 * i);
  return record;
}

void RestoreMatchPlayer(const ReplayPlayerRecordV2& record, MatchPlayerRecord& player) {
  // Head words 0 to 4 return to bytes 0, 4, 8, 12 and 16, the places MakePlayerRecordV2 took them
  // from.
  for (int i = 0; i < 5; ++i) PutWordAt(player, 4 * i, record.head[i]);
  std::memcpy(player.userName, record.userName, sizeof player.userName);
  std::memcpy(player.secondName, record.secondName, sizeof player.secondName);
  // The bytes come from a replay record and may fill the field entirely, so the last byte is
  // forced to NUL after the copy.
  player.userName[sizeof player.userName - 1] = '\0';
  player.secondName[sizeof player.secondName - 1] = '\0';
  PutWordAt(player, kPlayerChairValue, record.chairValue);
  PutWordAt(player, kPlayerWord100, record.word100);
  PutWordAt(player, kPlayerWord264, record.word264);
  for (int i = 0; i < 8; ++i) PutWordAt(player, kPlayerScoreWords + 4 * i, record.scoreWords[i]);
}
