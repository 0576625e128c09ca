// A clock stepped by hand, for tests: install it with port::ScopedClock.
#pragma once

#include <cstdint>

#include "port/clock.h"

namespace ksl_testing {

// Local time and the tick count advance together; the counter runs at a
// million counts per second.
class FakeClock : public port::Clock {
 public:
  FakeClock();

  std::uint32_t TickCount() override { return tick_; }
  std::uint64_t Counter() override { return counter_; }
  std::uint64_t CounterFrequency() override { return 1000000; }
  port::LocalTime Now() override;
  std::int64_t UnixTime() override { return unixMs_ / 1000; }

  void Advance(std::uint32_t ms);
  void SetTickCount(std::uint32_t tick) { tick_ = tick; }
  // Local time given as a calendar date; the day of week is derived.
  void SetLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

 private:
  std::uint32_t tick_ = 0;
  std::uint64_t counter_ = 0;
  std::int64_t unixMs_ = 0;  // the fake local time, as if it were UTC
};

}  // namespace ksl_testing
