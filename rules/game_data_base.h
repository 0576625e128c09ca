// The interface of the client's copy of the game state: the game's client
// class implements it over the table record the server sends.
#pragma once

#include <cstdint>

class CGameDataBase {
 public:
  CGameDataBase() = default;
  virtual ~CGameDataBase() = default;
  CGameDataBase(const CGameDataBase&) = delete;
  CGameDataBase& operator=(const CGameDataBase&) = delete;

  // Whether the copied status word has TS_PLAYING_GAME.
  virtual std::int32_t IsGamePlaying() = 0;
  // The copied word telling whether every chair has player flag 0x4000.
  virtual std::int32_t GetAllFlag4000() = 0;
  // Whether the chair's flag word has the ready bit 0x2.
  virtual std::int32_t IsChairReady(std::int32_t chair) = 0;
  virtual std::uint32_t GetTableStatus() = 0;
  virtual std::uint32_t SetTableStatus(std::uint32_t status) = 0;
  virtual std::int32_t GetBoutCount() = 0;
  virtual std::int32_t GetBaseSilver() = 0;
  virtual std::int32_t GetBaseScore() = 0;
  virtual std::int32_t GetCurrentChair() = 0;
  virtual std::int32_t GetBankerChair() = 0;
  // Resets the copy of the table data.
  virtual void InitTableData() = 0;
  virtual void SetCurrentChair(std::int32_t chair) = 0;
  // Sets the ready bit of the chair named in the record's fourth word; answers that chair.
  virtual std::int32_t MarkChairReady(const void* record) = 0;
  // Clears the ready marks; here: both words of this class.
  virtual void ClearReadyFlags();

 protected:
  std::int32_t m_nWordA = 0;
  std::int32_t m_nWordB = 0;
};
