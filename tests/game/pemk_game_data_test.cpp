// The game data: status tests and setters as tables, the records that
// replace parts of the copy, the started marks, and short records refused.
#include "game/pemk_game_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Status values are tested bit by bit: the word with every bit set answers yes to all six
// questions, even to playing and redealing together. The answers are exactly 0 or 1, not the
// masked bit.
TEST(PeMkGameData, StatusTestsByPhase) {
  struct Case {
    std::uint32_t status;
    std::int32_t playing, calling, burying, waitingThrow, picking, redealing;
  };
  const Case cases[] = {
      {PEMK_STATUS_WAITING_START, 0, 0, 0, 0, 0, 0}, {PEMK_STATUS_DEALING, 1, 0, 0, 0, 0, 0},
      {PEMK_STATUS_CALLING, 1, 1, 0, 0, 0, 0},       {PEMK_STATUS_TRUMP_FIXED, 1, 0, 0, 0, 0, 0},
      {PEMK_STATUS_PICKING, 1, 0, 0, 0, 1, 0},       {PEMK_STATUS_BURYING, 1, 0, 1, 0, 0, 0},
      {PEMK_STATUS_BURIED, 1, 0, 0, 0, 0, 0},        {PEMK_STATUS_THROWING, 1, 0, 0, 1, 0, 0},
      {PEMK_STATUS_REDEAL, 0, 0, 0, 0, 0, 1},        {0xFFFFFFFFu, 1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    CPeMkGameData data;
    EXPECT_EQ(data.SetTableStatus(c.status), c.status);
    EXPECT_EQ(data.GetTableStatus(), c.status);
    EXPECT_EQ(data.IsGamePlaying(), c.playing);
    EXPECT_EQ(data.IsCallingTrump(), c.calling);
    EXPECT_EQ(data.IsBuryingBottom(), c.burying);
    EXPECT_EQ(data.IsWaitingThrow(), c.waitingThrow);
    EXPECT_EQ(data.IsPickingBottom(), c.picking);
    EXPECT_EQ(data.IsRedealing(), c.redealing);
  }
}

// Each setter writes its word of the table record, where the getter and
// the record's readers find it.
TEST(PeMkGameData, SettersWriteTheirWords) {
  // The words column lists the indexes of the 32-bit words a setter may touch. The level rank is
  // stored twice, in words 20 and 59.
  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, so each case can carry its own
    // setter and getter.
    void (*set)(CPeMkGameData&, std::int32_t);
    std::int32_t (*get)(CPeMkGameData&);
    std::vector<int> words;
  };
  const Case cases[] = {
      {"current chair", [](CPeMkGameData& d, std::int32_t v) { d.SetCurrentChair(v); },
       [](CPeMkGameData& d) { return d.GetCurrentChair(); }, {14}},
      {"banker", [](CPeMkGameData& d, std::int32_t v) { d.SetBanker(v); },
       [](CPeMkGameData& d) { return d.GetBankerChair(); }, {13}},
      {"trump suit", [](CPeMkGameData& d, std::int32_t v) { d.SetTrumpSuit(v); },
       [](CPeMkGameData& d) { return d.GetTrumpSuit(); }, {54}},
      {"level rank", [](CPeMkGameData& d, std::int32_t v) { d.SetLevelRank(v); },
       [](CPeMkGameData& d) { return d.GetLevelRank(); }, {20, 59}},
      {"status", [](CPeMkGameData& d, std::int32_t v) { d.SetTableStatus(static_cast<std::uint32_t>(v)); },
       [](CPeMkGameData& d) { return static_cast<std::int32_t>(d.GetTableStatus()); }, {15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPeMkGameData data;
    std::vector<std::int32_t> before(sizeof(TableData) / 4);
    std::memcpy(before.data(), &data.GetTableData(), sizeof(TableData));
    // The value must differ from what these words hold at the start, or the comparison below would
    // miss a write.
    c.set(data, 7);
    EXPECT_EQ(c.get(data), 7);
    std::vector<std::int32_t> after(sizeof(TableData) / 4);
    std::memcpy(after.data(), &data.GetTableData(), sizeof(TableData));
    std::vector<int> changed;
    // Goes through the entire record in ascending order, so a write to an unlisted word fails the
    // case just as a missing one does.
    for (std::size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i]) changed.push_back(static_cast<int>(i));
    EXPECT_EQ(changed, c.words);
  }
}

TEST(PeMkGameData, GettersReadTheRecordsWords) {
  CPeMkGameData data;
  // Writes the record as an array of words, bypassing the setters, to pin each getter to its
  // position.
  std::int32_t* w = reinterpret_cast<std::int32_t*>(&data.GetTableData());
  w[8] = 11, w[9] = 12, w[10] = 13, w[16] = 25, w[17] = 90, w[18] = 3, w[53] = 2, w[60] = 10, w[61] = 30;
  // Different values in the two words show which one GetLevelRank reads: it answers 6, from word
  // 59.
  w[20] = 0, w[59] = 6;  // the game-begin record leaves word 20 at 0
  EXPECT_EQ(data.GetBoutCount(), 11);
  EXPECT_EQ(data.GetBaseSilver(), 12);
  EXPECT_EQ(data.GetBaseScore(), 13);
  EXPECT_EQ(data.GetThrowSeconds(), 25);
  EXPECT_EQ(data.GetWord17(), 90);
  EXPECT_EQ(data.GetWord18(), 3);
  EXPECT_EQ(data.GetShowChair(), 2);
  EXPECT_EQ(data.GetCallTrumpSeconds(), 10);
  EXPECT_EQ(data.GetBottomSeconds(), 30);
  EXPECT_EQ(data.GetLevelRank(), 6);
  // Chair 2 starts 288 bytes into the chair records, which fits 144 bytes for each chair.
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(data.GetChairRecord(2)) - reinterpret_cast<std::uint8_t*>(w), 6844 + 288);
  // The table record has chairs 0 to 3; an index outside them gives null, so callers must check
  // before use.
  EXPECT_EQ(data.GetChairRecord(4), nullptr);
  EXPECT_EQ(data.GetChairRecord(-1), nullptr);
}

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t byte) { return std::vector<std::uint8_t>(size, byte); }

// The chair number fills bytes 12 to 15, so a record below 16 bytes cannot name a chair.
std::vector<std::uint8_t> StartRecord(std::int32_t chair) {
  std::vector<std::uint8_t> r(16, 0);
  std::memcpy(r.data() + 12, &chair, 4);
  return r;
}

// The play data is the head of the table record. Setting it overwrites that part only, and also
// wipes the started marks and the last result, which belong to the previous game.
TEST(PeMkGameData, PlayDataClearsMarksAndResultAndKeepsTheRest) {
  CPeMkGameData data;
  for (std::int32_t chair : {0, 3, 5}) data.MarkChairStarted(StartRecord(chair).data(), 16);
  const auto result = Filled(sizeof(GameResult), 0x11);
  ASSERT_TRUE(data.SetGameResult(result.data(), result.size()));
  // A known pattern behind the play data, to show that a write past its end does not happen.
  std::memset(reinterpret_cast<std::uint8_t*>(&data.GetTableData()) + sizeof(PlayData), 0x22,
              sizeof(TableData) - sizeof(PlayData));

  const auto play = Filled(sizeof(PlayData), 0x33);
  ASSERT_TRUE(data.SetPlayData(play.data(), play.size()));
  // Goes through all eight chairs, not only the three that were marked.
  for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(data.IsChairReady(chair), 0) << chair;
  const auto* t = reinterpret_cast<const std::uint8_t*>(&data.GetTableData());
  EXPECT_EQ(std::vector<std::uint8_t>(t, t + sizeof(PlayData)), play);
  EXPECT_EQ(std::vector<std::uint8_t>(t + sizeof(PlayData), t + sizeof(TableData)),
            Filled(sizeof(TableData) - sizeof(PlayData), 0x22));
  const auto* r = reinterpret_cast<const std::uint8_t*>(&data.GetGameResult());
  EXPECT_EQ(std::vector<std::uint8_t>(r, r + sizeof(GameResult)), Filled(sizeof(GameResult), 0));
}

// The status word is replaced, not masked or added to: even a word with every bit set ends up as
// exactly 2.
TEST(PeMkGameData, GameResultLeavesExactlyWaitingStart) {
  for (std::uint32_t status : {PEMK_STATUS_THROWING, PEMK_STATUS_REDEAL, 0xFFFFFFFFu}) {
    CPeMkGameData data;
    data.SetTableStatus(status);
    const auto result = Filled(sizeof(GameResult), 0x44);
    ASSERT_TRUE(data.SetGameResult(result.data(), result.size()));
    EXPECT_EQ(data.GetTableStatus(), 2u);
    EXPECT_EQ(std::memcmp(&data.GetGameResult(), result.data(), result.size()), 0);
  }
}

TEST(PeMkGameData, StartedMarksOfEightChairs) {
  struct Case {
    std::int32_t chair;
    std::int32_t answer;
  };
  // Chairs 0 to 7 are accepted and returned, others give -1. Index 1 << 30 times 4 wraps to 0 in
  // 32 bits, so a range check made after such scaling would take it for chair 0.
  const Case cases[] = {{0, 0}, {3, 3}, {5, 5}, {7, 7}, {8, -1}, {-1, -1}, {1 << 30, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chair);
    CPeMkGameData data;
    EXPECT_EQ(data.MarkChairStarted(StartRecord(c.chair).data(), 16), c.answer);
    for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(data.IsChairReady(chair), chair == c.answer ? 1 : 0);
    // Asking about a chair out of range answers 0 and does not read beyond the array.
    EXPECT_EQ(data.IsChairReady(c.chair), c.answer >= 0 ? 1 : 0);
  }
  CPeMkGameData data;
  data.GetStartData().base.dwChairStatus[1] = 0x7;  // other bits are not the game's
  data.ClearChairsStarted();
  // Only the bit of value 2 is the started mark: 0x7 without it is 0x5.
  EXPECT_EQ(data.GetStartData().base.dwChairStatus[1], 0x5u);
  EXPECT_EQ(data.MarkChairStarted(StartRecord(1).data(), 15), -1);  // too short to name a chair
  EXPECT_EQ(data.IsChairReady(1), 0);
}

// The size is checked before anything is touched. SetPlayData clears the marks when it succeeds,
// so the mark of chair 2 shows that a refused record did not get that far.
TEST(PeMkGameData, ShortRecordsChangeNothing) {
  CPeMkGameData data;
  data.SetTableStatus(PEMK_STATUS_THROWING);
  data.MarkChairStarted(StartRecord(2).data(), 16);
  const TableData before = data.GetTableData();
  // One byte short is enough for a refusal; nothing is copied in part.
  EXPECT_FALSE(data.SetPlayData(Filled(sizeof(PlayData) - 1, 1).data(), sizeof(PlayData) - 1));
  EXPECT_FALSE(data.SetGameResult(Filled(sizeof(GameResult) - 1, 1).data(), sizeof(GameResult) - 1));
  EXPECT_FALSE(data.SetTableData(Filled(sizeof(TableData) - 1, 1).data(), sizeof(TableData) - 1));
  // The right size does not help a null pointer; it is refused as well.
  EXPECT_FALSE(data.SetTableData(nullptr, sizeof(TableData)));
  EXPECT_EQ(std::memcmp(&before, &data.GetTableData(), sizeof before), 0);
  EXPECT_EQ(data.IsChairReady(2), 1);
}

TEST(PeMkGameData, InitTableDataEmptiesTheRecord) {
  CPeMkGameData data;
  // Non-zero bytes everywhere first, so the values below must come from InitTableData and not from
  // construction.
  const auto whole = Filled(sizeof(TableData), 0x55);
  ASSERT_TRUE(data.SetTableData(whole.data(), whole.size()));
  data.InitTableData();
  EXPECT_EQ(data.GetTableStatus(), 0u);
  // Emptied does not mean zeroed: the first hand entry becomes -1 and a chair's operate time 25,
  // while the status does go to 0.
  EXPECT_EQ(data.GetTableData().play.nHand[0], -1);
  EXPECT_EQ(data.GetTableData().chairs[3].nOperateTime, 25);
}

}  // namespace
