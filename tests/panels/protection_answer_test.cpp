// The protection answer the keypad sends and the server checks, and the
// keypad's shuffle.
#include "panels/protection_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "panels/keypad_random.h"

namespace {

TEST(ProtectionAnswer, GroupsQuotientAndRemainderAddUp) {
  const struct {
    const char* password;
    std::int32_t challenge;
    std::int32_t group, divisor;
    std::int32_t answer;
  } cases[] = {
      // 1234 + 5678 + 12 + 3456
      {"12345678", 123456, 4, 10000, 1234 + 5678 + 12 + 3456},
      // groups of 3: 123 456 78 (the last shorter)
      {"12345678", 0, 3, 10000, 123 + 456 + 78},
      {"0000000000000000", 99999, 4, 10000, 9 + 9999},
      {"9999999999999999", 7, 4, 100, 4 * 9999 + 7},
      // a negative challenge divides towards zero
      {"11111111", -12345, 4, 100, 1111 + 1111 - 123 - 45},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComputeProtectionAnswer(c.password, c.challenge, {c.group, c.divisor}), c.answer) << c.password;
}

TEST(ProtectionAnswer, WrapsAroundInThirtyTwoBits) {
  // Two groups of nine nines and the largest challenge: the exact sum does
  // not fit, the answer wraps as unsigned 32-bit arithmetic does.
  const std::uint64_t exact = 2ull * 999999999 + 2147483647 / 10 + 2147483647 % 10;
  const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
  EXPECT_EQ(ComputeProtectionAnswer("999999999999999999", 2147483647, {9, 10}), wrapped);
}

TEST(ProtectionAnswer, SettingsOutOfRangeFallBackToTheDefaults) {
  const ProtectionSettings defaults;
  for (ProtectionSettings odd : {ProtectionSettings{0, 10000}, ProtectionSettings{12, 10000},
                                 ProtectionSettings{4, 0}, ProtectionSettings{4, 1}, ProtectionSettings{4, 250}})
    EXPECT_EQ(ComputeProtectionAnswer("12345678", 777, odd), ComputeProtectionAnswer("12345678", 777, defaults));
}

TEST(KeypadShuffle, AlwaysAPermutationAndTheSameForTheSameSeed) {
  KeypadRandom a, b;
  std::array<std::int32_t, 10> first{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, second = first;
  bool moved = false;
  for (std::uint32_t seed : {0u, 1u, 1700000000u, 0xFFFFFFFFu}) {
    a.Seed(seed);
    b.Seed(seed);
    ShuffleValues(first.data(), first.size(), a);
    ShuffleValues(second.data(), second.size(), b);
    EXPECT_EQ(first, second) << seed;
    std::array<std::int32_t, 10> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<std::int32_t, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << seed;
    moved = moved || first != sorted;
  }
  EXPECT_TRUE(moved);
  std::int32_t one = 5;
  ShuffleValues(&one, 1, a);
  EXPECT_EQ(one, 5);
}

}  // namespace
