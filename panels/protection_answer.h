// The protection answer: what the keypad sends in place of the safe box's
// protection password, and what the server computes again to check it.
// The password's digits are cut from the left into groups of `groupWidth`
// digits (the last may be shorter), each read as a decimal number; the
// challenge is split into the quotient and remainder of its division by
// `divisor`; the answer is the sum of the groups, the quotient and the
// remainder, in wrap-around 32-bit arithmetic.
//
// Both sides must use the same two settings. The client reads them from its
// ini ([DEPOSIT] "PasswordGroup", "ChallengeDivisor"); the game-server
// stand-in takes the same defaults. Header only, so that the stand-in uses
// this very code without linking the panels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ProtectionSettings {
  static constexpr std::int32_t kDefaultGroupWidth = 4;
  static constexpr std::int32_t kDefaultDivisor = 10000;
  std::int32_t groupWidth = kDefaultGroupWidth;  // 1..9 digits
  std::int32_t divisor = kDefaultDivisor;        // a power of ten, 10..10^9

  // Values out of range fall back to the defaults.
  ProtectionSettings Checked() const {
    ProtectionSettings s = *this;
    if (s.groupWidth < 1 || s.groupWidth > 9) s.groupWidth = kDefaultGroupWidth;
    bool power = s.divisor >= 10;
    for (std::int32_t d = s.divisor; power && d > 1; d /= 10) power = d % 10 == 0;
    if (!power) s.divisor = kDefaultDivisor;
    return s;
  }
};

// The answer for a password of digits '0'..'9' (anything else counts as 0).
inline std::int32_t ComputeProtectionAnswer(std::string_view password, std::int32_t challenge,
                                            const ProtectionSettings& settings) {
  const ProtectionSettings s = settings.Checked();
  std::uint32_t sum = 0;
  std::uint32_t group = 0;
  std::int32_t inGroup = 0;
  for (char c : password) {
    group = group * 10 + static_cast<std::uint32_t>(c >= '0' && c <= '9' ? c - '0' : 0);
    if (++inGroup == s.groupWidth) {
      sum += group;
      group = 0;
      inGroup = 0;
    }
  }
  sum += group;
  sum += static_cast<std::uint32_t>(challenge / s.divisor);
  sum += static_cast<std::uint32_t>(challenge % s.divisor);
  return static_cast<std::int32_t>(sum);
}
