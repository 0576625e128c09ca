// CPeMkGameData: the client's copy of its table's state. It keeps the table
// record (TableData), the last result (GameResult) and the start record
// (StartData) whose chair words carry the started marks. It holds data
// only: the notice handler and the request sender fill it, the table view
// reads it and writes the status word with the phase of the round.
//
// Records from outside are taken only at their full size: a short one is
// refused and leaves the copy as it was.
//
// Sections: interface of the game-data base / the game's getters and
// setters / status tests / records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/game_data_base.h"
#include "rules/pemk_records.h"

// Phases of the round in the status word, written whole by the table view.
constexpr std::uint32_t PEMK_STATUS_WAITING_START = 0x2;
constexpr std::uint32_t PEMK_STATUS_DEALING = 0x100001;
constexpr std::uint32_t PEMK_STATUS_CALLING = 0x200001;
constexpr std::uint32_t PEMK_STATUS_TRUMP_FIXED = 0x400001;
constexpr std::uint32_t PEMK_STATUS_PICKING = 0x2000001;
constexpr std::uint32_t PEMK_STATUS_BURYING = 0x800001;
constexpr std::uint32_t PEMK_STATUS_BURIED = 0x1000001;
constexpr std::uint32_t PEMK_STATUS_THROWING = 0x101;
constexpr std::uint32_t PEMK_STATUS_REDEAL = 0x4000000;

// A level counts the ranks from 1 (the twos) to 13 (the aces), as the level
// rank does; the level digits show level n in their frame n.
constexpr bool IsLevel(std::int32_t level) { return level >= 1 && level <= 13; }

// The bit of a chair's start word that marks "pressed start".
constexpr std::uint32_t PEMK_CHAIR_STARTED = 0x2;

class CPeMkGameData : public CGameDataBase {
 public:
  static constexpr std::int32_t kStartMarks = 8;  // chairs 0..7

  CPeMkGameData();
  ~CPeMkGameData() override = default;

  // ---- interface of the game-data base ----
  std::int32_t IsGamePlaying() override { return Has(0x1); }
  std::int32_t GetAllFlag4000() override { return table_.play.bAllFlag4000; }
  std::int32_t IsChairReady(std::int32_t chair) override;  // started mark
  std::uint32_t GetTableStatus() override { return table_.play.dwStatus; }
  std::uint32_t SetTableStatus(std::uint32_t status) override { return table_.play.dwStatus = status; }
  std::int32_t GetBoutCount() override { return table_.play.nBoutCount; }
  std::int32_t GetBaseSilver() override { return table_.play.nBaseSilver; }
  std::int32_t GetBaseScore() override { return table_.play.nBaseScore; }
  std::int32_t GetCurrentChair() override { return table_.play.nCurrentChair; }
  std::int32_t GetBankerChair() override { return table_.play.nFirstChair; }
  void InitTableData() override;
  void SetCurrentChair(std::int32_t chair) override { table_.play.nCurrentChair = chair; }
  // Marks the chair named by word 3 of a start notice; answers that chair,
  // -1 (and nothing marked) for a record shorter than 16 bytes or a chair
  // outside 0..7.
  std::int32_t MarkChairReady(const void* record) override { return MarkChairStarted(record, 16); }
  void ClearReadyFlags() override { ClearChairsStarted(); }

  // ---- started marks ----
  std::int32_t MarkChairStarted(const void* record, std::size_t length);
  void ClearChairsStarted();

  // ---- the game's getters and setters ----
  std::int32_t GetTrumpSuit() const { return table_.play.nTrumpSuit; }
  // The level rank as the table record carries it (word 59; word 20 is 0
  // in the records the game begins with).
  std::int32_t GetLevelRank() const { return table_.play.nLevelRankCopy; }
  std::int32_t GetShowChair() const { return table_.play.nClockChair; }
  std::int32_t GetWord17() const { return table_.play.nConst90; }
  std::int32_t GetWord18() const { return table_.play.nConst3; }
  std::int32_t GetCallTrumpSeconds() const { return table_.play.nCallTime; }
  std::int32_t GetBottomSeconds() const { return table_.play.nBottomTime; }
  std::int32_t GetThrowSeconds() const { return table_.play.nThrowTime; }
  void SetBanker(std::int32_t chair) { table_.play.nFirstChair = chair; }
  void SetTrumpSuit(std::int32_t suit) { table_.play.nTrumpSuit = suit; }
  // Both words that carry the level rank.
  void SetLevelRank(std::int32_t rank) { table_.play.nLevelRank = table_.play.nLevelRankCopy = rank; }
  // The word of the interface base a table refresh copies from the own
  // chair's block (its meaning is the server's).
  std::int32_t GetInterfaceWord() const { return m_nWordA; }
  void SetInterfaceWord(std::int32_t word) { m_nWordA = word; }
  // The chair's block of the table record; null for a chair outside 0..3.
  ChairState* GetChairRecord(std::int32_t chair);

  // ---- status tests: 1 when every bit of the mask is set ----
  std::int32_t IsCallingTrump() const { return Has(0x200000); }
  std::int32_t IsBuryingBottom() const { return Has(0x800000); }
  std::int32_t IsWaitingThrow() const { return Has(0x100); }
  std::int32_t IsPickingBottom() const { return Has(0x2000000); }
  std::int32_t IsRedealing() const { return Has(0x4000000); }

  // ---- records ----
  // The game begins: marks cleared, the first 416 bytes of the table record
  // replaced, the result zeroed. False (nothing changed) for a short record.
  bool SetPlayData(const void* record, std::size_t length);
  // The game is over: status 2, the result kept. False for a short record.
  bool SetGameResult(const void* record, std::size_t length);
  // The whole table record replaced. False for a short record.
  bool SetTableData(const void* record, std::size_t length);

  // 1 when the last result ends a round that is dealt again because nobody
  // showed a trump. OPEN: where the result record carries this flag is not
  // known; word 167, which the table's result leaves 0, is read for it.
  std::int32_t IsRedealResult() const { return result_.nReserved167 != 0 ? 1 : 0; }

  TableData& GetTableData() { return table_; }
  const TableData& GetTableData() const { return table_; }
  GameResult& GetGameResult() { return result_; }
  StartData& GetStartData() { return start_; }

 private:
  std::int32_t Has(std::uint32_t mask) const { return (table_.play.dwStatus & mask) == mask ? 1 : 0; }

  StartData start_{};
  TableData table_{};
  GameResult result_{};
};
