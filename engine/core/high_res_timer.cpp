#include "engine/core/high_res_timer.h"

#include "port/clock.h"

namespace {

// counts * 1000 / frequency without the 64-bit overflow of multiplying first
// (equal to it wherever that does not overflow).
std::int64_t CountsToMs(std::int64_t counts, std::int64_t frequency) {
  return counts / frequency * 1000 + counts % frequency * 1000 / frequency;
}

}  // namespace

HighResTimer::HighResTimer() {
  std::uint64_t frequency = port::HighResFrequency();
  frequency_ = frequency > 0 ? static_cast<std::int64_t>(frequency) : 1;
  SetElapsed(0);
  currentCounter_ = startCounter_;
  lastTick_ = startTick_;
}

void HighResTimer::SetElapsed(std::uint32_t ms) {
  std::int64_t counter = static_cast<std::int64_t>(port::HighResCounter());
  startCounter_ = counter - static_cast<std::int64_t>(ms) * frequency_ / 1000;
  startTick_ = port::TickCount() - ms;
  // The last reading is given the start counter, a counter value, not
  // milliseconds: unless the counter is still near 0, the first reading
  // after a reset falls below it and comes from the tick count.
  lastReading_ = startCounter_;
}

std::int64_t HighResTimer::GetElapsedMs() {
  currentCounter_ = static_cast<std::int64_t>(port::HighResCounter());
  std::int64_t elapsed = CountsToMs(currentCounter_ - startCounter_, frequency_);
  if (elapsed >= lastReading_) {
    lastReading_ = elapsed;
    return elapsed;
  }
  lastTick_ = port::TickCount();
  // The tick count wraps at 2^32; the unsigned difference is right across one wrap.
  std::int64_t ticks = static_cast<std::uint32_t>(lastTick_ - startTick_);
  lastReading_ = ticks;
  return ticks;
}
