// The keypad's own pseudo-random generator (a 32-bit xorshift), seeded
// anew at every showing, and the shuffle of the digit keys it drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class KeypadRandom {
 public:
  void Seed(std::uint32_t seed) { state_ = seed ^ 0x9E3779B9u ? seed ^ 0x9E3779B9u : 1u; }
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_ = 1;
};

// For i = 0 .. n-1 swaps values[i] with values[next mod n]; nothing for
// fewer than two values.
inline void ShuffleValues(std::int32_t* values, std::size_t n, KeypadRandom& random) {
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) std::swap(values[i], values[random.Next() % n]);
}
