// The one clock service: a 32-bit millisecond tick count that wraps, a
// high-resolution counter, and the local date and time. Tests replace the
// system clock with a FakeClock through ScopedClock.
#pragma once

#include <cstdint>

namespace port {

struct LocalTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, modulo 2^32.
  virtual std::uint32_t TickCount() = 0;
  // A monotonic counter and its frequency in counts per second.
  virtual std::uint64_t Counter() = 0;
  virtual std::uint64_t CounterFrequency() = 0;
  virtual LocalTime Now() = 0;
  // Seconds since 1970-01-01 UTC.
  virtual std::int64_t UnixTime() = 0;
};

// The real clock of the machine.
Clock& SystemClock();

// The clock in use: the system clock unless a test installed another.
Clock& CurrentClock();

// Installs a clock for the lifetime of this object (not nestable across threads).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

inline std::uint32_t TickCount() { return CurrentClock().TickCount(); }
inline std::uint64_t HighResCounter() { return CurrentClock().Counter(); }
inline std::uint64_t HighResFrequency() { return CurrentClock().CounterFrequency(); }
inline LocalTime LocalNow() { return CurrentClock().Now(); }
inline std::int64_t UnixTime() { return CurrentClock().UnixTime(); }

// Milliseconds from `since` to `now` on the wrapping tick count.
inline std::uint32_t TicksSince(std::uint32_t since, std::uint32_t now) { return now - since; }

// A clock stepped by hand. Local time and the tick count advance together.
class FakeClock : public Clock {
 public:
  FakeClock();

  std::uint32_t TickCount() override { return tick_; }
  std::uint64_t Counter() override { return counter_; }
  std::uint64_t CounterFrequency() override { return 1000000; }
  LocalTime Now() override;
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

}  // namespace port
