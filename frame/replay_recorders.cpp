/*
 * Turns the live table of a running game into the fixed-size records at the front of a replay
 * body, and hands such records back to the host when a replay is loaded. Both recorder classes
 * follow one pattern: the host supplies the data, conversion functions give it the file layout,
 * and AppendBody adds the bytes. On loading, raw bytes are first copied into a record and then
 * applied to the host. The table block has to precede the player records, because its chair count
 * tells how many follow.
 */
#include "frame/replay_recorders.h"

#include <cstring>

#include "frame/replay_upload.h"

namespace {

// Copies instead of casting, as the bytes may not be aligned for the record. At least
// sizeof(Record) bytes must be readable.
template <typename Record>
Record ReadAt(const std::uint8_t* bytes) {
  Record record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

}  // namespace

// ---- format 1 ------------------------------------------------------------------------------------

ReplayHeaderInfo CReplayRecorder::MakeHeader() const {
  // Record count, length, body size and times keep their defaults here; only what the host knows
  // is filled in.
  ReplayHeaderInfo info;
  info.gameName = Host().GetGameName();
  info.gameId = Host().GetGameID();
  info.majorVersion = Host().GetMajorVersion();
  info.minorVersion = Host().GetMinorVersion();
  info.userId = Host().GetUserID();
  info.chairNo = Host().GetChairNO();
  return info;
}

ReplayHeaderInfo CReplayRecorder::UnpackHeader(const std::uint8_t* bytes) const {
  return UnpackHeaderV1(ReadAt<ReplayFileHeaderV1>(bytes));
}

void CReplayRecorder::PackHeader(const ReplayHeaderInfo& info, std::uint8_t* bytes) const {
  ReplayFileHeaderV1 header;
  PackHeaderV1(info, header);
  std::memcpy(bytes, &header, sizeof header);
}

std::int32_t CReplayRecorder::ChairCountOf(const std::uint8_t* tableBlock) const {
  return ReadAt<ReplayTableBlockV1>(tableBlock).chairCount;
}

void CReplayRecorder::WriteTableBlock() {
  // Nothing is appended until the stream is at least as long as the header, since the body follows
  // it.
  if (Stream().Size() < HeaderSize()) return;
  ReplayTableSource source = Host().GetTableSource();
  // Bounded before the block is made, so that the stored count equals the number of player records
  // written below.
  source.chairCount = BoundChairs(source.chairCount);
  const ReplayTableBlockV1 block = MakeTableBlockV1(source);
  AppendBody(&block, sizeof block);
  for (int chair = 0; chair < source.chairCount; ++chair) WritePlayerRecord(chair);
}

void CReplayRecorder::WritePlayerRecord(int chair) {
  if (Stream().Size() < HeaderSize()) return;
  ReplayPlayerRecordV1 record;
  // An empty chair still gets a record, all zero, so position gives the chair: chair 2 starts at
  // 216 + 2 * 192 = 600 bytes into the body.
  std::memset(&record, 0, sizeof record);
  if (const UserInfo* user = Host().GetPlayer(chair)) record = MakePlayerRecordV1(*user);
  AppendBody(&record, sizeof record);
}

void CReplayRecorder::ApplyTableBlock(const std::uint8_t* block) {
  Host().ApplyRoomRecord(RoomRecordOf(ReadAt<ReplayTableBlockV1>(block)));
}

void CReplayRecorder::ApplyPlayerRecord(int chair, const std::uint8_t* record) {
  Host().ConvertServerRecord(chair, ReadAt<ReplayPlayerRecordV1>(record).player);
}

// ---- format 2 ------------------------------------------------------------------------------------

ReplayHeaderInfo CReplayRecorder2::MakeHeader() const {
  ReplayHeaderInfo info;
  info.gameName = Host().GetGameName();
  info.majorVersion = Host().GetMajorVersion();
  info.minorVersion = Host().GetMinorVersion();
  info.userId = Host().GetUserID();
  info.chairNo = Host().GetChairNO();
  info.matchName = Host().GetMatchName();
  info.matchId = Host().GetMatchTableBlock().matchId;
  return info;
}

ReplayHeaderInfo CReplayRecorder2::UnpackHeader(const std::uint8_t* bytes) const {
  return UnpackHeaderV2(ReadAt<ReplayFileHeaderV2>(bytes));
}

void CReplayRecorder2::PackHeader(const ReplayHeaderInfo& info, std::uint8_t* bytes) const {
  ReplayFileHeaderV2 header;
  PackHeaderV2(info, header);
  std::memcpy(bytes, &header, sizeof header);
}

std::int32_t CReplayRecorder2::ChairCountOf(const std::uint8_t* tableBlock) const {
  return ReadAt<ReplayTableBlockV2>(tableBlock).chairCount;
}

void CReplayRecorder2::WriteTableBlock() {
  if (Stream().Size() < HeaderSize()) return;
  MatchTableBlock match = Host().GetMatchTableBlock();
  match.playerCount = BoundChairs(match.playerCount);
  const ReplayTableBlockV2 block = MakeTableBlockV2(match);
  AppendBody(&block, sizeof block);
  for (int chair = 0; chair < match.playerCount; ++chair) WritePlayerRecord(chair);
}

void CReplayRecorder2::WritePlayerRecord(int chair) {
  if (Stream().Size() < HeaderSize()) return;
  const ReplayPlayerRecordV2 record = MakePlayerRecordV2(Host().GetMatchPlayer(chair));
  AppendBody(&record, sizeof record);
}

void CReplayRecorder2::ApplyTableBlock(const std::uint8_t* block) {
  // Starts from the host's current block because the file keeps only part of it; fields outside
  // the format 2 block pass through unchanged.
  MatchTableBlock match = Host().GetMatchTableBlock();
  RestoreMatchTable(ReadAt<ReplayTableBlockV2>(block), match);
  Host().ApplyMatchTable(match);
}

void CReplayRecorder2::ApplyPlayerRecord(int chair, const std::uint8_t* record) {
  MatchPlayerRecord player = Host().GetMatchPlayer(chair);
  RestoreMatchPlayer(ReadAt<ReplayPlayerRecordV2>(record), player);
  Host().FillReplayPlayer(chair, player);
}

void CReplayRecorder2::AfterSave(const std::string& path) {
  Host().OnMatchReplaySaved(path);
  if (!Host().ShouldUploadReplay()) return;
  const std::string server = Host().GetReplayUploadServer();
  if (server.empty()) return;  // no server set: nowhere to upload
  // With target 0 no message is posted, and the upload thread frees its job itself.
  StartFtpUpload(path, server, "", ReplayUploadName(path), "", "", 0, 0);
}
