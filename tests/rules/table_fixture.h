// Shared set-up of the table tests: a fake clock, an in-memory file system
// with the program placed at /prog/PeMk, and helpers to seat users.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/files.h"
#include "rules/game_table.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"

namespace rules_test {

// A user record that counts its destruction.
class CountedUser : public TableUser {
 public:
  explicit CountedUser(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~CountedUser() override {
    if (destroyed_) ++*destroyed_;
  }
  bool IsActive() const override { return active; }
  bool active = true;

 private:
  int* destroyed_;
};

inline CountedUser* MakeUser(std::int32_t id, std::int32_t chair, std::int32_t score = 0, std::int32_t silver = 0,
                             int* destroyed = nullptr) {
  auto* user = new CountedUser(destroyed);
  user->nUserID = id;
  user->nChairNO = chair;
  user->nScore = score;
  user->nSilver = silver;
  return user;
}

// A four-chair table at room 7, table 3, level scale 1.
inline std::unique_ptr<CGameTable> MakeTable(std::uint32_t options = 0, std::int32_t chairs = 4) {
  return std::make_unique<CGameTable>(7, 3, 1, chairs, options, 0, 0);
}

class TableTest : public ::testing::Test {
 protected:
  TableTest() {
    clock_.SetTickCount(50000);
    port::SetProgramFolder("/prog/");
    port::SetProgramFileName("PeMk");
  }
  ~TableTest() override {
    port::SetProgramFolder("");
    port::SetProgramFileName("");
  }

  // Seats users 101.. at every chair of the table, with the given scores and silver.
  void SeatAll(CGameTable& table, std::initializer_list<std::int32_t> scores = {},
               std::initializer_list<std::int32_t> silvers = {}) {
    for (std::int32_t c = 0; c < table.m_nChairCount; ++c) {
      std::int32_t score = c < static_cast<std::int32_t>(scores.size()) ? scores.begin()[c] : 0;
      std::int32_t silver = c < static_cast<std::int32_t>(silvers.size()) ? silvers.begin()[c] : 0;
      ASSERT_GT(table.AddPlayer(MakeUser(101 + c, c, score, silver)), 0);
    }
  }

  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
};

// A fixture that sends the log to the daily file of the in-memory program
// folder for one test, and reads it back.
template <typename Base>
class Logged : public Base {
 protected:
  Logged() { KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE); }
  ~Logged() override { KslLogInit(nullptr, KSL_LOG_CRLF); }

  std::string Log() {
    std::string text;
    this->fs_.ReadWholeFile("/prog/Game20150120.log", text);
    return text;
  }
};

}  // namespace rules_test
