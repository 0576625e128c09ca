// The replay file records: both headers and their fields at their byte
// offsets, the table blocks and player records cut from the application's
// records and put back, and texts cut into their fields.
#include "frame/replay_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The tests treat each packed record as plain bytes: these helpers read or plant 32-bit words at
// given offsets, so a field that moves within a struct fails even if its member name still works.
// SampleHeader feeds the header tests, which pack it, compare words and padding, then unpack it
// again. The block and player tests plant a different value at each offset of the source, cut the
// replay record from it, and put that back into a target filled with one repeated byte, which
// shows what was left alone. The last test covers the text copying that fixed-size fields depend
// on.
template <typename Record>
std::int32_t Word(const Record& record, std::size_t offset) {
  std::int32_t word;
  std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&record) + offset, 4);
  return word;
}

// The length is explicit, so NUL bytes are kept and padding can be compared. Nothing checks the
// range: offset + n must stay within the record.
template <typename Record>
std::string Bytes(const Record& record, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(&record) + offset, n);
}

// Writes in the machine's own byte order, as Word reads it, so a word planted here compares equal
// after a plain copy.
template <typename Record>
void PutWord(Record& record, std::size_t offset, std::int32_t word) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offset, &word, 4);
}

ReplayHeaderInfo SampleHeader() {
  ReplayHeaderInfo info;
  info.gameName = "pemk";
  info.gameId = 105;
  info.majorVersion = 2;
  info.minorVersion = 3;
  info.recordCount = 41;
  // Does not fit a signed word: 0xFFFFFFF0 reads back through Word as -16, which is why the field
  // tables expect -16, while the unpacked value must be the unsigned number again.
  info.gameLength = 0xFFFFFFF0u;
  info.markedOffset = -1;
  info.bodySize = 9000;
  info.userId = 1234;
  info.chairNo = 3;
  info.matchName = "春季赛";
  info.startDate = 20150120;
  info.startTime = 90503;
  info.endDate = 20150121;
  info.endTime = 235959;
  info.matchId = 88;
  return info;
}

// One expected word of a record. The offset is also streamed into the failure message, so a
// failing row names itself.
struct FieldAt {
  std::size_t offset;
  std::int32_t value;
};

TEST(ReplayHeaders, FormatOneFieldsSitAtTheirOffsets) {
  ReplayFileHeaderV1 header;
  PackHeaderV1(SampleHeader(), header);
  // The magic takes six bytes here because its terminator is stored, so the name starts at offset
  // 6. The expected string needs its length given, or it would end before the NUL.
  EXPECT_EQ(Bytes(header, 0, 6), std::string("ZvRep\0", 6));
  EXPECT_EQ(Bytes(header, 6, 10), std::string("pemk\0\0\0\0\0\0", 10));
  const FieldAt fields[] = {{16, 105}, {20, 2},  {24, 3},        {52, 41},       {56, -16},     {60, -1},
                            {64, 9000}, {68, 1234}, {72, 3}, {76, 20150120}, {80, 90503}, {84, 20150121},
                            {88, 235959}};
  for (const FieldAt& f : fields) EXPECT_EQ(Word(header, f.offset), f.value) << f.offset;
  // Bytes 28 to 51, between the minor version at 24 and the record count at 52, must be written as
  // zeros. The same holds for the 16 bytes after the end time, 92 to 107.
  EXPECT_EQ(Bytes(header, 28, 24), std::string(24, '\0'));
  EXPECT_EQ(Bytes(header, 92, 16), std::string(16, '\0'));

  ReplayHeaderInfo back = UnpackHeaderV1(header);
  EXPECT_EQ(back.gameName, "pemk");
  EXPECT_EQ(back.gameLength, 0xFFFFFFF0u);
  EXPECT_EQ(back.endTime, 235959);
  EXPECT_EQ(back.matchName, "");  // format 1 keeps no match
  EXPECT_EQ(back.matchId, 0);
}

TEST(ReplayHeaders, FormatTwoFieldsSitAtTheirOffsets) {
  ReplayFileHeaderV2 header;
  PackHeaderV2(SampleHeader(), header);
  EXPECT_EQ(Bytes(header, 0, 9), "ZvReppemk");  // the name follows the magic at once
  // With no game id stored, the words from the major version to the chair sit four bytes earlier
  // than in format 1: the versions at 16 and 20 instead of 20 and 24, the record count at 48
  // instead of 52. The dates move back to 136, behind the match name.
  const FieldAt fields[] = {{16, 2},       {20, 3},      {48, 41},       {52, -16},     {56, -1},
                            {60, 9000},    {64, 1234},   {68, 3},        {136, 20150120}, {140, 90503},
                            {144, 20150121}, {148, 235959}, {152, 88}};
  for (const FieldAt& f : fields) EXPECT_EQ(Word(header, f.offset), f.value) << f.offset;
  EXPECT_STREQ(header.matchName, "春季赛");
  EXPECT_EQ(Bytes(header, 156, 16), std::string(16, '\0'));

  ReplayHeaderInfo back = UnpackHeaderV2(header);
  EXPECT_EQ(back.gameName, "pemk");
  EXPECT_EQ(back.matchName, "春季赛");
  EXPECT_EQ(back.matchId, 88);
  EXPECT_EQ(back.gameId, 0);  // format 2 keeps no game id
}

// The two layouts differ by the one terminator byte after the magic, so the name begins at 6 in
// format 1 and at 5 in format 2. A reader must therefore know the format before it unpacks the
// name.
TEST(ReplayHeaders, EachFormatReadsTheOthersNameOffByOne) {
  ReplayFileHeaderV1 one;
  PackHeaderV1(SampleHeader(), one);
  ReplayFileHeaderV2 asTwo;
  std::memcpy(&asTwo, &one, sizeof one);
  EXPECT_EQ(UnpackHeaderV2(asTwo).gameName, "");  // offset 5: the magic's terminator

  ReplayFileHeaderV2 two;
  PackHeaderV2(SampleHeader(), two);
  ReplayFileHeaderV1 asOne;
  // The count is the size of the destination, the shorter header; the size of the source would
  // write past asOne. Format 2 has 'p' at offset 5, so reading from 6 gives "emk".
  std::memcpy(&asOne, &two, sizeof asOne);
  EXPECT_EQ(UnpackHeaderV1(asOne).gameName, "emk");
}

TEST(ReplayTableBlocks, FormatOneCarriesTheRoomRecordAndTheTableWords) {
  ReplayTableSource source;
  source.roomId = 31;
  source.tableNo = 12;
  source.chairCount = 4;
  source.roomOptions = 0x104;
  source.roomConfigs = 0x40;
  source.tableWords[0] = 3;   // bout count
  source.tableWords[1] = 2;   // first chair
  source.tableWords[2] = 10;  // word 10
  source.tableWords[3] = 9;   // word 9
  ReplayTableBlockV1 block = MakeTableBlockV1(source);
  // The first two table words land at 28 and 32, the other two at 56 and 60, so they are not one
  // run in the block. The word at 20 is the silver flag, derived from the room options and not
  // copied from a source field.
  const FieldAt fields[] = {{0, 31}, {4, 12}, {8, 4}, {12, 0}, {16, 0x104}, {20, 1}, {24, 0},
                            {28, 3}, {32, 2}, {56, 10}, {60, 9}, {64, 0x40}};
  for (const FieldAt& f : fields) EXPECT_EQ(Word(block, f.offset), f.value) << f.offset;
  EXPECT_EQ(Bytes(block, 68, 148), std::string(148, '\0'));

  // Only bit 0x4 differs from the 0x104 above, so this shows that the flag follows that bit and
  // not the options as a whole.
  source.roomOptions = 0x100;
  EXPECT_EQ(MakeTableBlockV1(source).silverCounts, 0);

  ServerRoomRecord room = RoomRecordOf(block);
  EXPECT_EQ(room.roomId, 31);
  EXPECT_EQ(room.tableNo, 12);
  EXPECT_EQ(room.playerCount, 4);
  EXPECT_EQ(room.roomOptions, 0x104);
  EXPECT_EQ(room.roomConfigs, 0x40);
}

TEST(ReplayTableBlocks, FormatTwoIsCutFromTheMatchBlockAndGoesBackIntoIt) {
  MatchTableBlock match;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&match);
  // Each byte holds the low byte of its own offset, so a range copied from the wrong place does
  // not match. The four named fields are set afterwards because the pattern would overwrite them.
  for (std::size_t i = 0; i < sizeof match; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  match.roomId = 77;
  match.matchId = 88;
  match.tableNo = 9;
  match.playerCount = 4;
  ReplayTableBlockV2 block = MakeTableBlockV2(match);
  EXPECT_EQ(block.roomId, 77);
  EXPECT_EQ(block.matchId, 88);
  EXPECT_EQ(block.tableNo, 9);
  EXPECT_EQ(block.chairCount, 4);
  // The seven words come from offsets 116 to 140 of the match block; the last, at 116 + 4 * 6 =
  // 140, is the upload flag checked next. The two byte ranges after it continue from 144 and 160.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(block.matchWords[i], Word(match, 116 + 4 * i)) << i;
  EXPECT_EQ(block.matchWords[6], match.replayUpload);
  EXPECT_EQ(Bytes(block, 44, 16), Bytes(match, 144, 16));
  EXPECT_EQ(Bytes(block, 60, 84), Bytes(match, 160, 84));
  EXPECT_EQ(Bytes(block, 144, 108), std::string(108, '\0'));

  // Back into a block whose other fields differ: only the kept ones change.
  MatchTableBlock other;
  std::memset(&other, 0xEE, sizeof other);
  RestoreMatchTable(block, other);
  // From offset 116 to its end the match block must survive the round trip whole; bytes still
  // points at the untouched source.
  EXPECT_EQ(std::memcmp(reinterpret_cast<std::uint8_t*>(&other) + 116, bytes + 116, sizeof match - 116), 0);
  EXPECT_EQ(other.roomId, 77);
  EXPECT_EQ(other.playerCount, 4);
  EXPECT_EQ(Word(other, 16), static_cast<std::int32_t>(0xEEEEEEEE));   // word 4 is not kept
  EXPECT_EQ(Word(other, 112), static_cast<std::int32_t>(0xEEEEEEEE));  // word 28 is not kept
}

TEST(ReplayPlayerRecords, FormatOneIsTheCompactRecordOfTheUser) {
  UserInfo user;
  std::memset(&user, 0, sizeof user);
  // Entry i here and entry i of recordWords name the same field in the two records, so the lists
  // must stay equally long and in step. The fourth pair, for example, plants 144 * 3 + 1 = 433 at
  // user offset 144 and expects it at record offset 12.
  const std::size_t userWords[] = {0, 4, 8, 144, 68, 72, 76, 80, 84, 104, 112, 120, 124, 128, 132, 136};
  for (std::size_t at : userWords) PutWord(user, at, static_cast<std::int32_t>(at * 3 + 1));
  std::strcpy(user.userName, "玩家名字");
  std::strcpy(user.secondName, "别名");
  std::strcpy(user.levelTitle, "大师");
  user.experience = 999;  // not kept
  ReplayPlayerRecordV1 record = MakePlayerRecordV1(user);
  const std::size_t recordWords[] = {0, 4, 8, 12, 16, 20, 24, 76, 80, 100, 104, 108, 112, 116, 120, 124};
  for (std::size_t i = 0; i < std::size(recordWords); ++i)
    EXPECT_EQ(Word(record, recordWords[i]), static_cast<std::int32_t>(userWords[i] * 3 + 1)) << recordWords[i];
  EXPECT_STREQ(record.player.userName, "玩家名字");
  EXPECT_EQ(Bytes(record, 60, 5), std::string("别名\0", 5));
  EXPECT_EQ(Bytes(record, 84, 5), std::string("大师\0", 5));
  EXPECT_EQ(Bytes(record, 128, 64), std::string(64, '\0'));
}

TEST(ReplayPlayerRecords, FormatTwoIsCutFromTheMatchRecordAndGoesBackIntoIt) {
  MatchPlayerRecord player;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&player);
  for (std::size_t i = 0; i < sizeof player; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  // Clears the pattern from the name fields first, so the bytes behind each short name are zeros
  // and the raw comparison of the name range is well defined.
  std::memset(player.userName, 0, sizeof player.userName);
  std::memset(player.secondName, 0, sizeof player.secondName);
  std::strcpy(player.userName, "选手甲");
  std::strcpy(player.secondName, "乙");
  ReplayPlayerRecordV2 record = MakePlayerRecordV2(player);
  EXPECT_EQ(Bytes(record, 0, 20), Bytes(player, 0, 20));
  EXPECT_EQ(Bytes(record, 20, 48), Bytes(player, 20, 48));
  // Up to offset 68 the two records agree byte for byte; from here on the kept words close up: 96
  // goes to 68, 100 to 72, 264 to 76, and the 32 bytes at 184 go to 84.
  EXPECT_EQ(Word(record, 68), Word(player, 96));
  EXPECT_EQ(Word(record, 72), Word(player, 100));
  EXPECT_EQ(Word(record, 76), Word(player, 264));
  EXPECT_EQ(Word(record, 80), 0);
  EXPECT_EQ(Bytes(record, 84, 32), Bytes(player, 184, 32));
  EXPECT_EQ(Bytes(record, 116, 64), std::string(64, '\0'));

  MatchPlayerRecord other;
  std::memset(&other, 0x5A, sizeof other);
  RestoreMatchPlayer(record, other);
  EXPECT_EQ(Bytes(other, 0, 68), Bytes(player, 0, 68));
  EXPECT_EQ(Word(other, 96), Word(player, 96));
  EXPECT_EQ(Word(other, 264), Word(player, 264));
  EXPECT_EQ(Bytes(other, 184, 32), Bytes(player, 184, 32));
  EXPECT_EQ(Word(other, 68), 0x5A5A5A5A);   // not kept
  EXPECT_EQ(Word(other, 216), 0x5A5A5A5A);  // play seconds are not kept

  // A name that fills its field in a file still ends in a terminator.
  std::memset(record.userName, 'x', sizeof record.userName);
  RestoreMatchPlayer(record, other);
  // The last character is given up for the terminator; without that, strlen would run on into the
  // fields behind the name.
  EXPECT_EQ(std::strlen(other.userName), sizeof other.userName - 1);
}

TEST(ReplayText, IsCutOnWholeCharactersAndPadded) {
  struct Case {
    const char* text;
    std::size_t size;
    std::string field;
  };
  const Case cases[] = {
      {"pemk", 10, std::string("pemk\0\0\0\0\0\0", 10)},
      {"abcdefghijkl", 5, std::string("abcd\0", 5)},
      {"春季赛", 6, std::string("春季\0\0", 6)},  // the third character would leave no terminator
      {"a春", 3, std::string("a\0\0", 3)},        // never half a character
      {"", 3, std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    char field[16];
    // The guard letters show two things: the padding up to the size is really written, and the
    // byte just past it is not touched. The buffer must stay longer than the largest size in the
    // table, 10, for that last index to exist.
    std::memset(field, 'Z', sizeof field);
    CopyReplayText(field, c.size, c.text);
    EXPECT_EQ(std::string(field, c.size), c.field) << c.text;
    EXPECT_EQ(field[c.size], 'Z');
  }
  EXPECT_EQ(ReplayFieldText("abc", 3), "abc");  // a full field without terminator
}

}  // namespace
