// What display tests of the engine window share: running the message loop
// (the engine timer among it) until a condition holds, and reading the
// colour the window shows at a point.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "port/message_loop.h"
#include "port/presenter.h"

namespace testing_support {

// Runs the message loop until the condition holds or `seconds` have passed;
// the condition's last answer.
inline bool LoopUntil(const std::function<bool()>& condition, int seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  port::RunModalLoop([&] { return condition() || std::chrono::steady_clock::now() > deadline; });
  return condition();
}

// The window shows 0xRRGGBB at (x, y), each channel within the tolerance.
inline bool ShowsColour(port::Presenter& presenter, std::int32_t x, std::int32_t y, std::uint32_t colour,
                        std::uint32_t tolerance) {
  std::uint32_t seen = 0;
  if (!presenter.ReadPixel(x, y, &seen)) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
    if (static_cast<std::uint32_t>(a > b ? a - b : b - a) > tolerance) return false;
  }
  return true;
}

}  // namespace testing_support
