// The engine's millisecond clock: the high-resolution counter, with the
// tick count as fallback whenever the counter reads less than the clock last
// answered (and for the first reading after a reset).
#pragma once

#include <cstdint>

// What a clock of the engine answers.
class ElapsedClock {
 public:
  virtual ~ElapsedClock() = default;
  // Milliseconds since the reset.
  virtual std::int64_t GetElapsedMs() = 0;
  // Reserved; answers 0.
  virtual int Reserved(std::uint32_t a, std::uint32_t b) = 0;
};

class HighResTimer : public ElapsedClock {
 public:
  // Reads the counter frequency once and resets the clock to 0.
  HighResTimer();

  std::int64_t GetElapsedMs() override;
  int Reserved(std::uint32_t, std::uint32_t) override { return 0; }

  // Makes the clock read `ms` now.
  void SetElapsed(std::uint32_t ms);

 private:
  std::int64_t startCounter_ = 0;
  std::int64_t frequency_ = 1;
  std::int64_t currentCounter_ = 0;
  std::int64_t lastReading_ = 0;
  std::uint32_t startTick_ = 0;
  std::uint32_t lastTick_ = 0;
};
