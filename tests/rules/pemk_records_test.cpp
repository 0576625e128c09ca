#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

using GameRecords = GameTableTest;

std::int32_t Word(const std::vector<std::uint8_t>& record, std::int32_t i) {
  return ReadRecordWord(record.data(), static_cast<std::int32_t>(record.size()), i);
}

std::vector<std::int32_t> Words(const std::vector<std::uint8_t>& record, std::int32_t from, std::int32_t count) {
  std::vector<std::int32_t> words;
  for (std::int32_t i = from; i < from + count; ++i) words.push_back(Word(record, i));
  return words;
}

constexpr std::int32_t kBout = 104;              // first word of the bout state
constexpr std::int32_t kCardRecords = 104 + 565;  // first word of the card records
constexpr std::int32_t kChairBlocks = 1711;

TEST_F(GameRecords, ConstructionAndResets) {
  CPeMkTable& t = table();
  EXPECT_EQ(t.m_nTrumpSuit, -1);
  EXPECT_EQ(t.m_nLevelRank, 13);
  EXPECT_EQ(t.m_nReservedWord, -1);
  EXPECT_EQ(t.m_nMatchFlag, 1);
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(t.m_nMatchLevel[c], 1);
    EXPECT_EQ(t.m_nLevelMark[c], 13);
  }
  EXPECT_EQ(t.m_LastThrow.nChair, -1);
  EXPECT_EQ(t.m_LastThrow.nLong[25], -1);
  EXPECT_EQ(t.m_pTableData, nullptr) << "allocated on first use";
  EXPECT_EQ(t.GetTrumpSuit(), -1);
  t.m_nTrumpRank = 9;
  EXPECT_EQ(t.GetTrumpRank(), 9);
  EXPECT_EQ(t.GetStartDataSize(), 1096);
  EXPECT_EQ(t.GetPlayDataSize(), 416);
  EXPECT_EQ(t.GetTableDataSize(), 7436);
  EXPECT_EQ(t.GetGameResultSize(), 1104);

  // A partial reset keeps the match, a full one starts it again.
  t.m_nTrumpSuit = 2;
  t.m_nLevelRank = 7;
  t.m_nLevelMark[1] = 5;
  t.GetChairState(1)->nPoints = 40;
  t.GetChairState(1)->nFirstWord = 3;
  t.m_nOperateTime = 40;
  t.Reset(0);
  EXPECT_EQ(t.m_nTrumpSuit, -1);
  EXPECT_EQ(t.m_nLevelRank, 7);
  EXPECT_EQ(t.m_nLevelMark[1], 5);
  EXPECT_EQ(t.m_nOperateTime, 25);
  EXPECT_EQ(t.GetChairState(1)->nPoints, 0) << "the record starts again";
  EXPECT_EQ(t.GetChairState(1)->nFirstWord, 0);
  t.Reset(1);
  EXPECT_EQ(t.m_nLevelRank, 13);
  EXPECT_EQ(t.m_nLevelMark[1], 13);
  EXPECT_EQ(t.GetChairState(1)->nFirstWord, 25);

  t.m_nChairLevel[6] = 9;
  t.ResetGameState();
  EXPECT_EQ(t.m_nChairLevel[6], 1);
  EXPECT_EQ(t.GetChairState(3)->nFirstWord, 25);

  EXPECT_EQ(t.GetChairState(-1), nullptr);
  EXPECT_EQ(t.GetChairState(4), nullptr);
  EXPECT_EQ(&t.GetTableData()->bout, t.GetBoutState());
}

TEST_F(GameRecords, AFreshTableRecord) {
  std::vector<std::uint8_t> bytes(sizeof(TableData), 0xEE);
  InitTableData(reinterpret_cast<TableData*>(bytes.data()));
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(Word(bytes, kChairBlocks + 36 * c + 1), 25);
    EXPECT_EQ(Word(bytes, kChairBlocks + 36 * c + 7), -1);
    EXPECT_EQ(Word(bytes, kChairBlocks + 36 * c + 30), -1);
    EXPECT_EQ(Word(bytes, kChairBlocks + 36 * c + 31), 0);
  }
  EXPECT_EQ(Words(bytes, 1533, 24), std::vector<std::int32_t>(24, -1)) << "the trick's point cards";
  EXPECT_EQ(Word(bytes, 1557), 0);
  EXPECT_EQ(Words(bytes, 1558, 24), std::vector<std::int32_t>(24, -1)) << "the defenders' point cards";
  EXPECT_EQ(Words(bytes, 23, 30), std::vector<std::int32_t>(30, -1));
  EXPECT_EQ(Words(bytes, 63, 4), std::vector<std::int32_t>(4, -1));
  EXPECT_EQ(Words(bytes, 104, 8), std::vector<std::int32_t>(8, -1));
  EXPECT_EQ(Word(bytes, 112 + 3 * 68 + 4), -1) << "ids of the fourth throw block";
  EXPECT_EQ(Word(bytes, 112 + 4 * 68 + 4), 0) << "the other four blocks stay 0";
  EXPECT_EQ(Word(bytes, 0), 0);
  EXPECT_EQ(Word(bytes, 1858), 0);
  InitTableData(nullptr);
}

// A table in the middle of a hand: chair 0 is the banker, chair 1 has the
// turn; hands, a bottom, a last trick and a current trick in the records.
class GameRecordFill : public GameTableTest {
 protected:
  GameRecordFill() {
    CPeMkTable& t = table();
    SeatAll(t);
    t.m_nLevelRank = kTen;
    t.m_nTrumpSuit = 2;
    t.m_nFirstChair = 0;
    t.m_nCurrentChair = 1;
    t.m_dwStatus = TS_PLAYING_GAME | TS_WAITING_TRUMP;
    t.m_nBoutCount = 3;
    std::strcpy(t.m_szGameSerial, "serial-1");
    t.m_nLevelMark[2] = 6;
    t.m_dwChairStatus[3] = 0x40;
    t.m_nScoreHistory[1][0] = -4;
    t.m_nScoreTotal[3] = 12;
    t.m_nChairGameWord[2] = 77;
    std::copy(bottom_.begin(), bottom_.end(), t.m_nBottomCards);
    ClearCards();
    for (std::int32_t c = 0; c < 4; ++c) GiveHand(c, hands_[c]);
    SetCards(bottom_, CARD_BOTTOM, -1);
    SetCards(lastTrick_, CARD_LAST_TRICK, 3);
    SetCards(thrown_, CARD_THROWN, 0);
    SetCards(out_, CARD_OUT, 1);
  }

  std::vector<std::uint8_t> Fill(std::int32_t chair, std::int32_t onlooker) {
    std::vector<std::uint8_t> bytes(sizeof(TableData), 0xEE);
    table().FillTableData(bytes.data(), static_cast<std::int32_t>(bytes.size()), chair, onlooker);
    return bytes;
  }

  // The card record of an id in a filled record: its 8 words.
  static std::vector<std::int32_t> RecordOf(const std::vector<std::uint8_t>& bytes, CardId id) {
    return Words(bytes, kCardRecords + 8 * id, 8);  // the fixture keeps the records in id order
  }

  const std::vector<std::vector<CardId>> hands_ = {
      Singles({{0, kSix}, {1, kSix}}), Singles({{0, kSeven}}), Singles({{2, kKing}, {3, kNine}, {0, kTwo}}), {}};
  const std::vector<CardId> bottom_ = Singles({{0, kFive}, {1, kTen}, {2, kFour}, {3, kKing}});
  const std::vector<CardId> lastTrick_ = Singles({{1, kAce}});
  const std::vector<CardId> thrown_ = Singles({{2, kAce}});
  const std::vector<CardId> out_ = Singles({{3, kAce}});
};

TEST_F(GameRecordFill, APlayersTableRecord) {
  const std::vector<std::uint8_t> r = Fill(2, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data())), "serial-1");
  EXPECT_EQ(Word(r, 8), 3);
  EXPECT_EQ(Word(r, 13), 0);
  EXPECT_EQ(Word(r, 14), 1);
  EXPECT_EQ(Word(r, 15), static_cast<std::int32_t>(TS_PLAYING_GAME | TS_WAITING_TRUMP));
  EXPECT_EQ(Word(r, 16), 25);
  EXPECT_EQ(Word(r, 17), 90);
  EXPECT_EQ(Word(r, 18), 3);
  EXPECT_EQ(Word(r, 19), 3);
  EXPECT_EQ(Word(r, 20), kTen);
  EXPECT_EQ(Words(r, 23, 4), (std::vector<std::int32_t>{Card(0, kTwo), Card(2, kKing), Card(3, kNine), -1}))
      << "in card-record order";
  EXPECT_EQ(Word(r, 53), -1);
  EXPECT_EQ(Word(r, 54), 2);
  EXPECT_EQ(Words(r, 55, 4), (std::vector<std::int32_t>{13, 13, 6, 13}));
  EXPECT_EQ(Word(r, 59), kTen);
  EXPECT_EQ(Words(r, 60, 3), (std::vector<std::int32_t>{10, 30, 20}));
  EXPECT_EQ(Words(r, 63, 4), std::vector<std::int32_t>(bottom_.begin(), bottom_.end()));
  EXPECT_EQ(Word(r, 67), 1);
  EXPECT_EQ(Words(r, 68, 5), (std::vector<std::int32_t>{-1, -1, 0, 0, -1})) << "the cleared throw summary";
  EXPECT_EQ(Word(r, 100), 0) << "nobody is thinking";
  EXPECT_EQ(Word(r, 658 + 3), 0x40);
  EXPECT_EQ(Word(r, 1583 + 30), -4) << "chair 1's first score";
  EXPECT_EQ(Word(r, 1703 + 3), 12);

  // Card records: id, index, suit, rank, state, owner, place, count.
  EXPECT_EQ(RecordOf(r, Card(2, kKing)), (std::vector<std::int32_t>{Card(2, kKing), Ix(2, kKing), 2, kKing, 1, 2,
                                                                    Card(2, kKing), 3}));
  EXPECT_EQ(RecordOf(r, Card(0, kSix)), (std::vector<std::int32_t>{-1, -1, -1, -1, 1, 0, Card(0, kSix), 2}))
      << "another chair's card: hidden, with its owner's card count";
  EXPECT_EQ(RecordOf(r, Card(1, kAce))[0], Card(1, kAce)) << "the last trick is shown to a player";
  EXPECT_EQ(RecordOf(r, Card(2, kAce))[0], Card(2, kAce)) << "the current trick is shown";
  EXPECT_EQ(RecordOf(r, Card(3, kAce))[0], -1) << "out of play";
  EXPECT_EQ(RecordOf(r, Card(0, kFive))[0], -1) << "the bottom while not waiting for a throw";
  EXPECT_EQ(RecordOf(r, Card(1, kTwo))[0], -1) << "the deck";

  for (std::int32_t c = 0; c < 4; ++c)
    EXPECT_EQ(Word(r, kChairBlocks + 36 * c + 3), static_cast<std::int32_t>(hands_[c].size())) << c;
  EXPECT_EQ(Word(r, kChairBlocks + 36 * 2 + 31), 77) << "the requester's game word";
  EXPECT_EQ(Word(r, kChairBlocks + 36 * 1 + 31), 0);
  EXPECT_EQ(table().GetChairState(2)->nCardCount, 3) << "written into the table's own record too";
  EXPECT_EQ(Words(r, 1855, 4), std::vector<std::int32_t>(4, 0));
}

TEST_F(GameRecordFill, AnOnlookersTableRecord) {
  const std::vector<std::uint8_t> r = Fill(2, 1);
  EXPECT_EQ(Word(r, 19), 3) << "the chair's card count";
  EXPECT_EQ(Words(r, 23, 30), std::vector<std::int32_t>(30, -1));
  EXPECT_EQ(Words(r, 63, 4), std::vector<std::int32_t>(4, -1));
  for (CardId id = 0; id < PEMK_CARDS; ++id) {
    const std::vector<std::int32_t> record = RecordOf(r, id);
    if (record[4] == CARD_IN_HAND || record[4] == CARD_BOTTOM || record[4] == CARD_LAST_TRICK) {
      EXPECT_EQ(record[0], -1) << id;
      EXPECT_EQ(record[2], -1) << id << ": the suit would tell the card";
      EXPECT_EQ(record[3], -1) << id;
    }
  }
  EXPECT_EQ(RecordOf(r, Card(2, kAce))[0], Card(2, kAce)) << "the current trick is public";
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(Word(r, kChairBlocks + 36 * c + 3), static_cast<std::int32_t>(hands_[c].size())) << c;
    EXPECT_EQ(Word(r, kChairBlocks + 36 * c + 31), 0) << c;
  }
}

TEST_F(GameRecordFill, TheBottomWhileWaitingForAThrowAndTheThinkingTime) {
  table().m_dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
  table().m_dwThinkStartTick = clock_.TickCount();
  clock_.Advance(7900);
  std::vector<std::uint8_t> r = Fill(1, 1);
  EXPECT_EQ(RecordOf(r, Card(1, kTen))[0], Card(1, kTen));
  EXPECT_EQ(Word(r, 100), 7);
  clock_.Advance(60000);
  r = Fill(1, 0);
  EXPECT_EQ(Word(r, 100), 25) << "at most the wait less 5 seconds";
  for (std::uint32_t flag : {TS_FLAG_1000000, TS_FLAG_2000000}) {
    table().m_dwStatus = TS_PLAYING_GAME | flag;
    EXPECT_EQ(RecordOf(Fill(1, 1), Card(1, kTen))[0], Card(1, kTen)) << flag;
  }
}

TEST_F(GameRecordFill, PlayRecords) {
  std::vector<std::uint8_t> r(sizeof(PlayData), 0xEE);
  table().FillPlayData(r.data(), static_cast<std::int32_t>(r.size()), 2, 0);
  EXPECT_EQ(Word(r, 19), 26);
  EXPECT_EQ(Word(r, 20), 0) << "the level rank is not in a play record";
  EXPECT_EQ(Words(r, 23, 4), (std::vector<std::int32_t>{Card(0, kTwo), Card(2, kKing), Card(3, kNine), -1}));
  EXPECT_EQ(Word(r, 59), kTen);
  EXPECT_EQ(Word(r, 100), 0);

  table().FillPlayData(r.data(), static_cast<std::int32_t>(r.size()), 2, 1);
  EXPECT_EQ(Words(r, 23, 30), std::vector<std::int32_t>(30, -1));
  EXPECT_EQ(Words(r, 63, 4), std::vector<std::int32_t>(4, -1)) << "no bottom card for an onlooker";
  EXPECT_EQ(Word(r, 54), 2);

  // A buffer smaller than the record is left alone.
  std::vector<std::uint8_t> small(415, 0xEE);
  table().FillPlayData(small.data(), 415, 2, 0);
  table().FillTableData(small.data(), 415, 2, 0);
  table().FillGameData(small.data(), 415);
  EXPECT_EQ(small, std::vector<std::uint8_t>(415, 0xEE));
  std::vector<std::uint8_t> almost(sizeof(TableData) - 1, 0xEE);
  table().FillTableData(almost.data(), static_cast<std::int32_t>(almost.size()), 2, 0);
  EXPECT_EQ(almost, std::vector<std::uint8_t>(sizeof(TableData) - 1, 0xEE));
  // A larger one is cleared behind the record.
  std::vector<std::uint8_t> large(sizeof(PlayData) + 8, 0xEE);
  table().FillPlayData(large.data(), static_cast<std::int32_t>(large.size()), 2, 0);
  EXPECT_EQ(Word(large, 104), 0);
}

TEST_F(GameRecordFill, CardRecordsOfTheHand) {
  CPeMkTable& t = table();
  CardId out[PEMK_HAND_PLACES];
  EXPECT_EQ(t.GetChairCards(2, out), 3);
  EXPECT_EQ(t.CountHandCards(0), 2);
  const std::vector<CardId> mine = {Card(2, kKing), -1, Card(0, kTwo)};
  EXPECT_EQ(t.IsCardInHand(2, mine.data(), 3), 1);
  const std::vector<CardId> thrown = {Card(2, kAce)};
  EXPECT_EQ(t.IsCardInHand(0, thrown.data(), 1), 0) << "a thrown card is no longer in the hand";
  const std::vector<CardId> outside = {200};
  EXPECT_EQ(t.IsCardInHand(0, outside.data(), 1), 0);
  EXPECT_EQ(t.FindCardOwner(200), nullptr);
  EXPECT_EQ(t.FindCardOwner(Card(1, kAce))->nOwner, 3);

  // A hand of more than 30 cards is listed in 30 places.
  ClearCards();
  std::vector<CardId> big;
  for (CardId id = 0; id < 40; ++id) big.push_back(id);
  GiveHand(1, big);
  EXPECT_EQ(t.GetChairCards(1, out), 30);
  EXPECT_EQ(t.CountHandCards(1), 40);

  EXPECT_EQ(t.GetCardPoints(Card(0, kFive)), 5);
  EXPECT_EQ(t.GetCardPoints(Card(1, kTen, 1)), 10);
  EXPECT_EQ(t.GetCardPoints(Card(3, kKing)), 10);
  EXPECT_EQ(t.GetCardPoints(53), 0);
}

TEST_F(GameRecordFill, TeamsAndTheResultRecord) {
  CPeMkTable& t = table();
  EXPECT_EQ(t.IsSameTeam(0, 2), 1);
  EXPECT_EQ(t.IsSameTeam(1, 3), 1);
  EXPECT_EQ(t.IsSameTeam(0, 0), 1);
  EXPECT_EQ(t.IsSameTeam(0, 1), 0);
  EXPECT_EQ(t.IsSameTeam(0, 4), 0);
  EXPECT_EQ(t.IsSameTeam(-1, -1), 0);
  EXPECT_EQ(t.GetPartnerChair(3), 1);

  const std::int32_t points[4] = {10, 30, 25, 15};
  for (std::int32_t c = 0; c < 4; ++c) t.GetChairState(c)->nPoints = points[c];
  EXPECT_EQ(t.GetDefenderPoints(), 45) << "chairs 1 and 3";

  // The last trick: chair 1 (a defender) took it with throws of two cards.
  BoutState* bout = t.GetBoutState();
  bout->throws[2] = Block(SHAPE_PAIR, Both(0, kNine));
  bout->nTrickWinner = 2;
  CardId winning[THROW_CARDS];
  EXPECT_EQ(t.GetWinningCards(3, winning), 2);
  EXPECT_EQ(t.CountValidCards(winning), 2);
  t.m_pDealtCards = std::make_unique<CardId[]>(PEMK_DEALT_PLACES);
  for (std::int32_t i = 0; i < PEMK_DEALT_PLACES; ++i) t.m_pDealtCards[i] = i % 30 < 26 ? i : -1;

  std::vector<std::uint8_t> r(sizeof(GameResult), 0xEE);
  t.FillGameResult(reinterpret_cast<GameResultBase*>(r.data()), 0, 0);
  EXPECT_EQ(Words(r, 108, 4), (std::vector<std::int32_t>{10, 30, 25, 15}));
  EXPECT_EQ(Word(r, 117), 1);
  EXPECT_EQ(Word(r, 118), 2);
  EXPECT_EQ(Word(r, 119), 25) << "a five, a ten and a king";
  EXPECT_EQ(Word(r, 116), 45 + 25 * 2);
  EXPECT_EQ(Words(r, 120, 5), (std::vector<std::int32_t>{bottom_[0], bottom_[1], bottom_[2], bottom_[3], 0}));
  const std::int32_t banker = Word(r, 161);
  ASSERT_TRUE(IsValidChair(banker));
  EXPECT_EQ(Word(r, 163), t.m_nLevelMark[banker]);
  EXPECT_EQ(t.m_nLevelRank, t.m_nLevelMark[banker]) << "the next level rank is taken at once";
  EXPECT_EQ(Word(r, 164), 0);
  EXPECT_EQ(Word(r, 165), 5);
  EXPECT_EQ(Word(r, 166), 1) << "no match rule: over";
  EXPECT_EQ(Word(r, 167), 0);
  EXPECT_EQ(Words(r, 168 + 25, 6), (std::vector<std::int32_t>{25, -1, -1, -1, -1, 30}));
  EXPECT_EQ(Word(r, 271), 103) << "the 104th place: chair 3's 14th";
  EXPECT_EQ(Words(r, 272, 4), std::vector<std::int32_t>(4, 0));
  EXPECT_EQ(Word(r, 2), 4) << "the base part follows";

  // The banker's side took the last trick: no bonus.
  t.m_nCurrentChair = 2;
  t.FillGameResult(reinterpret_cast<GameResultBase*>(r.data()), 0, 0);
  EXPECT_EQ(Words(r, 116, 4), (std::vector<std::int32_t>{45, 0, 0, 0}));
}

TEST_F(GameRecords, MatchLength) {
  CPeMkTable& t = table();
  EXPECT_EQ(t.IsMatchOver(), 1);
  t.m_nLeastBout = 5;
  t.m_nBoutCount = 4;
  EXPECT_EQ(t.IsMatchOver(), 0);
  t.m_nBoutCount = 5;
  EXPECT_EQ(t.IsMatchOver(), 1);
  t.m_nLeastRank = 10;
  EXPECT_EQ(t.IsMatchOver(), 0);
  t.m_nMatchLevel[2] = 10;
  EXPECT_EQ(t.IsMatchOver(), 1);
}

}  // namespace
}  // namespace rules_test
