// Self-play of the game's table: four robot chairs play whole hands through
// the table's server operations, as a game server drives them: the start and
// the deal, bidding, trump calls and passes, the bury, every throw, the
// settlement and the step to the next hand. The robots choose their actions
// with the engine's own searches (shapes, extractions, follow hints), and
// every step is checked against the invariants of the game; a broken one is
// noted as a fault, never thrown.
//
// Used by the self-play test and the benchmark of whole hands; it needs no
// test framework.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "port/clock.h"
#include "rules/pemk_table.h"
#include "testing/fake_clock.h"
#include "tools/robots/pemk_robot.h"

namespace rules_test {

// What a run of hands did, and every invariant it saw broken.
struct SelfPlayReport {
  std::int32_t rounds = 0;
  std::int32_t matches = 0;
  std::int64_t throws = 0;
  std::int32_t biddingRounds = 0;
  std::int32_t acceptedCalls = 0;
  std::int32_t refusedCalls = 0;
  std::int32_t roundsWithoutCall = 0;
  std::int32_t defenderWins = 0;
  std::int32_t bottomBonuses = 0;
  std::int32_t matchesOver = 0;
  std::map<std::int32_t, std::int32_t> leadShapes;  // SHAPE_ flag -> leads
  std::vector<std::string> faults;                  // the first few, with their round
  std::int32_t faultCount = 0;
};

// The rules of one table: bidding and calling rule bits, and whether a
// bidding phase comes before the calling.
struct SelfPlayRules {
  std::uint32_t options = 0;
  bool bidding = false;
};

class SelfPlayTable {
 public:
  static constexpr std::int32_t kRoom = 7;
  static constexpr std::int32_t kTable = 3;
  static constexpr std::int32_t kBaseScore = 2;

  // Four robot users seated at a table of the game's parameters with the
  // given rule bits. The robots draw from their own generator (seed); the
  // table's generator is seeded by the table from the clock. A fake clock,
  // when given, is moved on between the steps of a hand.
  SelfPlayTable(std::uint32_t seed, const SelfPlayRules& rules, ksl_testing::FakeClock* clock);
  ~SelfPlayTable();

  // One hand from the start to the step to the next hand. False when the
  // hand could not be played to its end (the reason is a fault).
  bool PlayRound(SelfPlayReport& report);

  CPeMkTable& table() { return *table_; }
  // The result record of the last hand settled.
  const GameResult& LastResult() const { return lastResult_; }

 private:
  struct Round;  // the state of the hand being played

  std::int32_t UserOf(std::int32_t chair) const { return 1001 + chair; }
  RequestHead Head(std::int32_t chair) const;
  std::vector<CardId> HandOf(std::int32_t chair);
  std::int32_t Draw(std::int32_t n);  // 0..n-1 from the robots' generator
  void Tick(std::uint32_t maxMs);

  bool CheckDeal(Round& round);
  bool RunBidding(Round& round);
  bool RunCalling(Round& round);
  bool RunBury(Round& round);
  bool RunTricks(Round& round);
  bool Settle(Round& round);

  std::unique_ptr<CPeMkTable> table_;
  SelfPlayRules rules_;
  PeMkRobot robot_;  // the choices of all four chairs, and the hand's other draws
  ksl_testing::FakeClock* clock_;
  GameResult lastResult_{};
};

// Plays `rounds` hands at tables whose rules are drawn from the seed, a new
// table every `roundsPerTable` hands.
SelfPlayReport RunSelfPlay(std::uint32_t seed, std::int32_t rounds, std::int32_t roundsPerTable,
                           ksl_testing::FakeClock* clock);

}  // namespace rules_test
