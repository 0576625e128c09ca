// The pseudo-random generator of the table logic, with the behaviour of the
// C runtime's srand/rand that the tables were built on: a per-thread linear
// congruential generator, reseeded by the callers at each use (from the time
// or the tick count), drawing 15-bit numbers. Being our own, its sequence is
// the same on every platform, which lets tests predict the draws.
#pragma once

#include <cstdint>

constexpr std::int32_t TABLE_RAND_MAX = 0x7FFF;

void SeedTableRandom(std::uint32_t seed);

// The next number, 0..TABLE_RAND_MAX.
std::int32_t NextTableRandom();
