// Narrowing to the 32-bit range the engine's records hold.
#pragma once

#include <algorithm>
#include <cstdint>

inline std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Truncation toward zero, held to the range (0 for not a number).
inline std::int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
