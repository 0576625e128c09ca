/*
 * Supplies time from two sources: ticks and the counter come from the steady clock, which never
 * runs backwards, while the date and Unix time follow the system's wall clock, which can be set.
 * Measure intervals with the first pair.
 */
#include "port/clock.h"

#include <chrono>
#include <ctime>

namespace port {

// std::tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1; the weekday
// stays 0 for Sunday.
LocalTime ToLocalTime(const std::tm& tm, int millisecond) {
  LocalTime lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  lt.millisecond = millisecond;
  lt.dayOfWeek = tm.tm_wday;
  return lt;
}

namespace {

class RealClock : public Clock {
 public:
  std::uint32_t TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The cut to 32 bits wraps after about 49.7 days. Unsigned subtraction still works across it:
    // 0x10 minus 0xFFFFFFF0 gives 32 ms.
    return static_cast<std::uint32_t>(ms.count());
  }
  std::uint64_t Counter() override {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  std::uint64_t CounterFrequency() override {
    using P = std::chrono::steady_clock::period;
    return static_cast<std::uint64_t>(P::den / P::num);
  }
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    time_t t = ts.tv_sec;
    localtime_r(&t, &tm);
    return ToLocalTime(tm, static_cast<int>(ts.tv_nsec / 1000000));
  }
  std::int64_t UnixTime() override { return static_cast<std::int64_t>(time(nullptr)); }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

ServiceSlot<Clock>& ClockSlot() {
  static constinit ServiceSlot<Clock> slot{&SystemClock};
  return slot;
}

}  // namespace port
