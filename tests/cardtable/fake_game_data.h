// The client's copy of the table state for the card table's tests: a
// status word, the current and banker chairs and the ready bits, set by
// hand or by the notices that change them.
#pragma once

#include <cstdint>
#include <cstring>

#include "rules/game_data_base.h"

namespace cardtable_test {

class FakeGameData : public CGameDataBase {
 public:
  std::int32_t IsGamePlaying() override { return (status & 0x1) ? 1 : 0; }
  std::int32_t GetAllFlag4000() override { return 0; }
  std::int32_t IsChairReady(std::int32_t chair) override { return (ready >> chair) & 1; }
  std::uint32_t GetTableStatus() override { return status; }
  std::uint32_t SetTableStatus(std::uint32_t s) override { return status = s; }
  std::int32_t GetBoutCount() override { return bout; }
  std::int32_t GetBaseSilver() override { return baseSilver; }
  std::int32_t GetBaseScore() override { return baseScore; }
  std::int32_t GetCurrentChair() override { return current; }
  std::int32_t GetBankerChair() override { return banker; }
  void InitTableData() override { ++inits; }
  void SetCurrentChair(std::int32_t chair) override { current = chair; }
  // The chair in the record's fourth word gets its ready bit.
  std::int32_t MarkChairReady(const void* record) override {
    std::int32_t chair = -1;
    if (record) std::memcpy(&chair, static_cast<const std::uint8_t*>(record) + 12, 4);
    if (chair >= 0 && chair < 32) ready |= 1u << chair;
    return chair;
  }

  std::uint32_t status = 0x2;
  std::int32_t current = 0;
  std::int32_t banker = -1;
  std::uint32_t ready = 0;
  int inits = 0;
  std::int32_t bout = 0, baseScore = 0, baseSilver = 0;
};


}  // namespace cardtable_test
