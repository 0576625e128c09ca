// Builds a small PCM WAV file in memory, for tests of sound output.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace testing_support {

// `ms` milliseconds of a 440 Hz tone, 16-bit mono.
inline std::string MakeToneWave(int ms, int rate = 22050) {
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  auto u16 = [](std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  std::uint32_t samples = static_cast<std::uint32_t>(rate) * ms / 1000;
  std::string w = "RIFF";
  u32(w, 36 + samples * 2);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);  // PCM
  u16(w, 1);  // mono
  u32(w, rate);
  u32(w, rate * 2);
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
  return w;
}

}  // namespace testing_support
