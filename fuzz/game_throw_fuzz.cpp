// The game's table takes two records from outside: a throw received from a
// player (checked by ValidateThrow on the server's table), and the table
// record the server sends, from which the client's rules engine takes its
// trump suit and level rank, its hand, the trick's lead block and the card
// records. Whatever their words hold, the table must stay within its arrays.
//
// Input: a 16-bit size, that many bytes of a received throw, then the bytes
// of a table record (missing bytes are 0).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "rules/pemk_table.h"

namespace {

std::unique_ptr<CPeMkTable> MakeTable() {
  auto table = std::make_unique<CPeMkTable>(PeMkTableSetup());
  for (std::int32_t c = 0; c < 4; ++c) {
    auto* user = new TableUser;
    user->nUserID = 100 + c;
    user->nChairNO = c;
    if (table->AddPlayer(user) < 0) delete user;
  }
  return table;
}

// What the table view does with a table record: the two words, then the
// card questions of a selection from the hand against the trick's lead.
void AskAsTheClient(CPeMkTable& table, const TableData& record, std::uint32_t pick) {
  table.m_nTrumpSuit = record.play.nTrumpSuit;
  table.m_nLevelRank = record.play.nLevelRankCopy;
  const ThrowBlock& lead = record.bout.throws[0];
  CardId hand[PEMK_HAND_PLACES];
  std::copy(std::begin(record.play.nHand), std::end(record.play.nHand), hand);
  CardId selection[PEMK_HAND_PLACES];
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < PEMK_HAND_PLACES; ++i)
    if (pick & (1u << i)) selection[n++] = hand[i];

  const std::int32_t shape = table.ClassifyShape(selection, n);
  table.GetShapeOrder(selection, n, shape);
  table.IsValidShape(selection, n);
  table.GetCardsSuit(lead.nCards, std::clamp(lead.nCount, 0, THROW_CARDS));
  const std::int32_t follow = table.CheckFollowShape(selection, n, lead);
  table.GetShapeOrder(selection, n, follow);
  table.GetShapeOrder(selection, n, lead.nShape);
  table.ValidateFollow(hand, PEMK_HAND_PLACES, selection, n, lead);

  CardId out[2 * PEMK_HAND_PLACES];
  std::int32_t count = 0;
  table.FindHintCards(hand, PEMK_HAND_PLACES, out, &count, lead);
  table.FindFollowHint(hand, PEMK_HAND_PLACES, out, lead);
  table.HasFourSuitSet(hand, PEMK_HAND_PLACES, 0);
  table.HasFourSuitSet(hand, PEMK_HAND_PLACES, 1);
  CPeMkTable::HasPairRun(hand, PEMK_HAND_PLACES, 4);
  CPeMkTable::HasStraight(hand, PEMK_HAND_PLACES, 5);
  for (auto extract : {&CPeMkTable::ExtractPairRuns, &CPeMkTable::ExtractStraights, &CPeMkTable::ExtractFourSuitSets}) {
    CardId copy[PEMK_HAND_PLACES];
    std::copy(std::begin(hand), std::end(hand), copy);
    count = 0;
    (table.*extract)(copy, PEMK_HAND_PLACES, out, &count);
  }
  SortKeyCountTable counts = {};
  CountCardsBySuitRank(hand, PEMK_HAND_PLACES, counts);
  CardId arranged[PEMK_HAND_PLACES];
  std::fill(std::begin(arranged), std::end(arranged), -1);
  CardId source[PEMK_HAND_PLACES];
  std::copy(std::begin(hand), std::end(hand), source);
  MoveCardsWithKey(arranged, PEMK_HAND_PLACES, source, PEMK_HAND_PLACES, record.play.nBoutCount);
  table.ChooseFollowCards(hand, PEMK_HAND_PLACES, out, table.GetCardsSuit(lead.nCards, 1), lead.nCount, lead.nCards,
                          table.m_nTrumpSuit, table.m_nLevelRank);
  table.GetThrowSuit(selection, n, table.m_nTrumpSuit);
}

// The server's side: the table in the state of the record, then the
// received throw, then every record the table fills.
void CheckAsTheServer(CPeMkTable& table, const TableData& record, const std::uint8_t* data, std::size_t size) {
  table.m_nTrumpSuit = record.play.nTrumpSuit;
  table.m_nLevelRank = record.play.nLevelRankCopy;
  table.m_dwStatus = record.play.dwStatus;
  // The table's own chairs and chair blocks are its own state, not outside
  // input: chair numbers stay small (in range or just outside it), and the
  // chair blocks start fresh. The bout state (card records and the trick)
  // is taken whole, whatever it holds.
  table.m_nCurrentChair = static_cast<std::int8_t>(record.play.nCurrentChair);
  table.m_nFirstChair = static_cast<std::int8_t>(record.play.nFirstChair);
  table.m_dwThinkStartTick = static_cast<std::uint32_t>(record.play.nTurnSeconds);
  table.GetTableData()->bout = record.bout;

  CardsThrow received;
  if (ReadCardsThrow(data, size, &received)) {
    CardId out[THROW_CARDS];
    table.ValidateThrow(&received, out);
  }
  std::vector<std::uint8_t> buffer(sizeof(TableData));
  table.FillTableData(buffer.data(), static_cast<std::int32_t>(buffer.size()), record.play.nClockChair,
                      record.play.nMatchFlag & 1);
  table.FillPlayData(buffer.data(), static_cast<std::int32_t>(sizeof(PlayData)), record.play.nClockChair, 0);
  GameResult result;
  table.FillGameResult(reinterpret_cast<GameResultBase*>(&result), 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 2) return 0;
  std::uint16_t throwSize = 0;
  std::memcpy(&throwSize, data, 2);
  const std::size_t taken = std::min<std::size_t>(throwSize, size - 2);
  const std::uint8_t* throwBytes = data + 2;
  const std::uint8_t* rest = throwBytes + taken;
  const std::size_t restSize = size - 2 - taken;

  auto record = std::make_unique<TableData>();
  std::memset(record.get(), 0, sizeof *record);
  std::memcpy(record.get(), rest, std::min(restSize, sizeof *record));

  auto table = MakeTable();
  std::uint32_t pick = 0;
  std::memcpy(&pick, throwBytes, std::min<std::size_t>(taken, sizeof pick));
  AskAsTheClient(*table, *record, pick);
  CheckAsTheServer(*table, *record, throwBytes, taken);
  return 0;
}
