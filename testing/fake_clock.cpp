/*
 * Keeps a tick count, a counter and a local time that Advance moves together; SetLocalTime changes
 * only the last.
 */
#include "testing/fake_clock.h"

#include <ctime>

namespace ksl_testing {

FakeClock::FakeClock() { SetLocalTime(2015, 1, 20, 12, 0, 0); }

void FakeClock::Advance(std::uint32_t ms) {
  tick_ += ms;
  // Widened before multiplying: ms * 1000 passes 32 bits from 4294968 ms on.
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
  // Read as UTC here and in Now, so the machine's time zone does not shift it.
  unixMs_ = static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

port::LocalTime FakeClock::Now() {
  time_t t = static_cast<time_t>(unixMs_ / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return port::ToLocalTime(tm, static_cast<int>(unixMs_ % 1000));
}

}  // namespace ksl_testing
