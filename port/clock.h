// The one clock service: a 32-bit millisecond tick count that wraps, a
// high-resolution counter, and the local date and time. Tests replace the
// system clock with a clock of their own through ScopedClock.
#pragma once

#include <cstdint>
#include <ctime>

#include "port/service_slot.h"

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

// The clock in use: the system clock unless a test installed another
// (ScopedClock, for the lifetime of that object).
ServiceSlot<Clock>& ClockSlot();
inline Clock& CurrentClock() { return ClockSlot().Current(); }
using ScopedClock = ScopedService<Clock, ClockSlot>;

// A C calendar record and its milliseconds as a LocalTime.
LocalTime ToLocalTime(const std::tm& tm, int millisecond);

inline std::uint32_t TickCount() { return CurrentClock().TickCount(); }
inline std::uint64_t HighResCounter() { return CurrentClock().Counter(); }
inline std::uint64_t HighResFrequency() { return CurrentClock().CounterFrequency(); }
inline LocalTime LocalNow() { return CurrentClock().Now(); }
inline std::int64_t UnixTime() { return CurrentClock().UnixTime(); }

// Milliseconds from `since` to `now` on the wrapping tick count.
inline std::uint32_t TicksSince(std::uint32_t since, std::uint32_t now) { return now - since; }

}  // namespace port
