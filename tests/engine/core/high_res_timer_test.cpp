#include "engine/core/high_res_timer.h"

#include <gtest/gtest.h>

#include "port/clock.h"

namespace {

// A clock whose counter and tick count are set separately, so the counter
// can fall behind.
class SplitClock : public port::Clock {
 public:
  std::uint32_t TickCount() override { return tick; }
  std::uint64_t Counter() override { return counter; }
  std::uint64_t CounterFrequency() override { return frequency; }
  port::LocalTime Now() override { return {}; }
  std::int64_t UnixTime() override { return 0; }

  std::uint32_t tick = 0;
  std::uint64_t counter = 0;
  std::uint64_t frequency = 3000000;  // 3 MHz
};

class HighResTimerTest : public ::testing::Test {
 protected:
  SplitClock clock_;
  port::ScopedClock scope_{clock_};
};

TEST_F(HighResTimerTest, FirstReadingComesFromTheTickCountThenTheCounter) {
  clock_.counter = 9000000;  // 3 s of counts
  clock_.tick = 70000;
  HighResTimer timer;
  clock_.counter += 3000 * 40;  // 40 ms by the counter
  clock_.tick += 42;            // 42 ms by the tick count
  EXPECT_EQ(timer.GetElapsedMs(), 42);
  clock_.counter += 3000 * 10;  // 50 ms by the counter: not below 42
  clock_.tick += 10;
  EXPECT_EQ(timer.GetElapsedMs(), 50);
  clock_.counter += 1000;  // a third of a millisecond: truncated
  EXPECT_EQ(timer.GetElapsedMs(), 50);
}

TEST_F(HighResTimerTest, ACounterBelowTheLastReadingFallsBackToTheTickCount) {
  clock_.counter = 9000000;
  HighResTimer timer;
  clock_.tick = 5;
  EXPECT_EQ(timer.GetElapsedMs(), 5);  // first reading: tick count
  clock_.counter += 3000 * 100;
  EXPECT_EQ(timer.GetElapsedMs(), 100);
  clock_.counter -= 3000 * 30;  // the counter jumps back to 70 ms
  clock_.tick = 120;
  EXPECT_EQ(timer.GetElapsedMs(), 120);  // tick count since the reset
  clock_.counter += 3000 * 60;           // 130 ms by the counter again
  EXPECT_EQ(timer.GetElapsedMs(), 130);
}

TEST_F(HighResTimerTest, TheTickFallbackAllowsOneWrap) {
  clock_.counter = 9000000;
  clock_.tick = 0xFFFFFF00u;
  HighResTimer timer;
  clock_.tick = 0x100;  // 512 ms later, past the wrap
  EXPECT_EQ(timer.GetElapsedMs(), 512);
}

TEST_F(HighResTimerTest, SetElapsedMovesTheClock) {
  HighResTimer timer;
  clock_.tick = 1000;
  clock_.counter = 3000 * 1000;
  timer.SetElapsed(250);
  EXPECT_EQ(timer.GetElapsedMs(), 250);  // from the tick count: start tick = 1000 - 250
  clock_.counter += 3000 * 10;
  EXPECT_EQ(timer.GetElapsedMs(), 260);
  EXPECT_EQ(timer.Reserved(1, 2), 0);
}

TEST_F(HighResTimerTest, LongRunsOfAFastCounterDoNotOverflow) {
  clock_.frequency = 1000000000;  // 1 GHz: counts x 1000 passes 2^63 after 107 days
  HighResTimer timer;             // reset at counter 0
  EXPECT_EQ(timer.GetElapsedMs(), 0);  // counter 0 is not below the last reading 0
  clock_.counter = 1000000000ull * 86400 * 200 + 999999;
  EXPECT_EQ(timer.GetElapsedMs(), 1000ll * 86400 * 200);
}

}  // namespace
