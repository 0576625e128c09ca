#include "port/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace port {
namespace {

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

class RealClock : public Clock {
 public:
  std::uint32_t TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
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

std::atomic<Clock*> g_current{nullptr};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

Clock& CurrentClock() {
  Clock* c = g_current.load(std::memory_order_acquire);
  return c ? *c : SystemClock();
}

ScopedClock::ScopedClock(Clock& clock) : previous_(g_current.exchange(&clock)) {}
ScopedClock::~ScopedClock() { g_current.store(previous_); }

FakeClock::FakeClock() { SetLocalTime(2015, 1, 20, 12, 0, 0); }

void FakeClock::Advance(std::uint32_t ms) {
  tick_ += ms;
  counter_ += static_cast<std::uint64_t>(ms) * 1000;
  unixMs_ += ms;
}

void FakeClock::SetLocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  unixMs_ = static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

LocalTime FakeClock::Now() {
  time_t t = static_cast<time_t>(unixMs_ / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return ToLocalTime(tm, static_cast<int>(unixMs_ % 1000));
}

}  // namespace port
