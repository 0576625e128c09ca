/*
 * Draws table numbers from bits 16 to 30 of the state; seed 1 gives 41 first.
 */
#include "rules/table_random.h"

namespace {
thread_local std::uint32_t t_state = 1;
}

void SeedTableRandom(std::uint32_t seed) { t_state = seed; }

std::int32_t NextTableRandom() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<std::int32_t>((t_state >> 16) & TABLE_RAND_MAX);
}
