// Plain reference forms of the pixel rules, the rotation mapping and the
// scalers, written byte by byte from the rules rather than from the
// library's word arithmetic; the tests hold the library to them.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/media/blit_types.h"

namespace blit_test {

inline std::uint32_t Byte(std::uint32_t w, int i) { return (w >> (8 * i)) & 255u; }
inline std::uint32_t Word(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
  return b | (g << 8) | (r << 16) | (a << 24);
}
inline std::uint32_t RefMix(std::uint32_t x, std::uint32_t y, std::uint32_t k) { return (x * k + y * (255 - k)) >> 8; }

// Colour bytes mix(s, o, k) with the given alpha.
inline std::uint32_t MixWord(std::uint32_t s, std::uint32_t o, std::uint32_t k, std::uint32_t a) {
  return Word(RefMix(Byte(s, 0), Byte(o, 0), k), RefMix(Byte(s, 1), Byte(o, 1), k), RefMix(Byte(s, 2), Byte(o, 2), k),
              a);
}

inline std::uint32_t RefA8(double o) { return static_cast<std::uint8_t>(static_cast<int>(o * 255.0)); }
// The tint colour as a target word: red byte from the tint's low byte.
inline std::uint32_t RefTintWord(std::uint32_t tint) { return Word(Byte(tint, 2), Byte(tint, 1), Byte(tint, 0), 0); }

// Blit32 / Blit32Rotated. threshold test "s.a > T"; for the paletted
// members pass thresholdOffset -1 (s.a >= T) or noThreshold.
inline std::uint32_t RefBlit32(double o, std::uint32_t tint, std::uint32_t s, std::uint32_t d,
                               bool noThreshold = false) {
  const bool tinted = tint != kNoTint;
  const std::uint32_t sa = s >> 24;
  if (o >= 1.0) return sa != 0 ? s : d;
  if (!(o > 0.0)) return d;
  const std::uint32_t a8 = RefA8(o);
  if (!tinted) return sa != 0 ? MixWord(s, d, a8, 255) : d;
  if (noThreshold || sa > (tint >> 24)) return MixWord(s, RefTintWord(tint), a8, 255);
  return d;
}

// Blit32PixelAlpha, its over-opaque form and the rotated split. thresholdGe
// gives the paletted "s.a >= T".
inline std::uint32_t RefPixelAlpha(double o, std::uint32_t tint, std::uint32_t s, std::uint32_t d, bool overOpaque,
                                   bool rotatedSplit, bool thresholdGe = false) {
  const bool tinted = tint != kNoTint;
  const std::uint32_t sa = s >> 24;
  const std::uint32_t da = d >> 24;
  const std::uint32_t a8 = RefA8(o);
  bool plainK, scaledK;
  if (rotatedSplit) {
    plainK = o < 0.0 || o >= 1.0;
    scaledK = o >= 0.0 && o < 1.0;
  } else if (tinted) {
    plainK = o >= 1.0 || o <= 0.0;
    scaledK = o > 0.0 && o < 1.0;
  } else {
    plainK = o >= 1.0 || o < 0.0;
    scaledK = o > 0.0 && o < 1.0;
  }
  if (!plainK && !scaledK) return d;
  const std::uint32_t k = plainK ? sa : (sa * a8) >> 8;
  if (overOpaque && da != 255) return d;
  if (tinted) {
    const std::uint32_t T = tint >> 24;
    const bool drawn = thresholdGe ? sa >= T : sa > T;
    if (!drawn) return d;
    return MixWord(s, RefTintWord(tint), k, overOpaque ? da : 255);
  }
  if (sa == 0) return d;
  if (overOpaque) return MixWord(s, d, k, da);
  if (da == 0) return (s & 0xFFFFFFu) | (k << 24);
  return MixWord(s, d, k, k > da ? k : da);
}

// BlendPixel.
inline std::uint32_t RefBlend(std::uint32_t d, std::uint32_t c, std::uint32_t k) {
  const std::uint32_t K = (k * (c >> 24)) >> 8;
  const std::uint32_t L = 255 - K;
  if ((d >> 24) == 0) return (c & 0xFFFFFFu) | (K << 24);
  return Word((Byte(d, 0) * L + Byte(c, 0) * K) >> 8, (Byte(d, 1) * L + Byte(c, 1) * K) >> 8,
              (Byte(d, 2) * L + Byte(c, 2) * K) >> 8, K > L ? K : L);
}

// SampleBilinear's arithmetic, channel by channel.
inline std::uint32_t RefBilinear(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t wx,
                                 std::uint32_t wy) {
  const std::uint32_t w11 = (wx * wy) >> 8;
  const std::uint32_t w10 = wx - w11;
  const std::uint32_t w01 = wy - w11;
  const std::uint32_t w00 = 256 - wx - wy + w11;
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i)
    out |= (((Byte(a, i) * w00 + Byte(b, i) * w10 + Byte(c, i) * w01 + Byte(d, i) * w11) >> 8) & 255u) << (8 * i);
  return out;
}

// The rotation mapping, pixel by pixel over the whole square: calls
// visit(X, Y, sx, sy, fx, fy) for each target pixel with a source pixel
// inside the clip (fx, fy only for the filtered mapping).
inline void RefRotatedVisit(std::int32_t cornerX, std::int32_t cornerY, std::int32_t w, std::int32_t h, double angle,
                            bool filtered, const BlitRect& clip,
                            const std::function<void(int, int, int, int, std::int64_t, std::int64_t)>& visit) {
  const int r = (w > 0 && h > 0) ? static_cast<int>(std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0))) : 0;
  const std::int64_t scale = filtered ? 65536 : 1024;
  std::int64_t c, s;
  if (angle == 0.0) {
    c = scale, s = 0;
  } else if (angle == 90.0) {
    c = 0, s = scale;
  } else if (angle == 180.0) {
    c = -scale, s = 0;
  } else if (angle == 270.0) {
    c = 0, s = -scale;
  } else {
    c = static_cast<std::int64_t>(std::cos(angle * 3.14159 / 180.0) * static_cast<double>(scale));
    s = static_cast<std::int64_t>(std::sin(angle * 3.14159 / 180.0) * static_cast<double>(scale));
  }
  const int hw = (w + 1) / 2, hh = (h + 1) / 2;
  for (int j = 0; j < 2 * r; ++j) {
    for (int i = 0; i < 2 * r; ++i) {
      const int X = cornerX + i, Y = cornerY + j;
      if (X < 0 || Y < 0 || X < clip.left || X >= clip.right || Y < clip.top || Y >= clip.bottom) continue;
      const std::int64_t dx = i - r, dy = r - j;
      std::int64_t sx, sy, fx = 0, fy = 0;
      if (filtered) {
        fx = (w + 1) * std::int64_t{32768} + dx * c + dy * s;
        fy = (h + 1) * std::int64_t{32768} - (dy * c - dx * s);
        sx = fx >> 16;
        sy = fy >> 16;
      } else {
        sx = hw + ((dx * c + dy * s) >> 10);
        sy = hh - ((dy * c - dx * s) >> 10);
      }
      if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
      visit(X, Y, static_cast<int>(sx), static_cast<int>(sy), fx, fy);
    }
  }
}

// A 32-bit target block with a PaintSurface over it.
struct Surface {
  std::vector<std::uint32_t> pixels;
  PaintSurface surface;
  Surface(int w, int h, std::uint32_t fill = 0) : pixels(static_cast<std::size_t>(w) * h, fill) {
    surface.pixels = pixels.data();
    surface.width = w;
    surface.height = h;
  }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * surface.width + x]; }
  BlitRect Whole() const { return BlitRect{0, 0, surface.width, surface.height}; }
};

// Words whose bytes favour the values the rules treat specially.
inline std::uint32_t InterestingByte(std::mt19937& rng) {
  static const std::uint32_t kSpecial[] = {0, 1, 2, 127, 128, 129, 254, 255};
  return (rng() % 3 == 0) ? kSpecial[rng() % 8] : rng() % 256;
}
inline std::uint32_t InterestingWord(std::mt19937& rng) {
  return Word(rng() % 256, rng() % 256, rng() % 256, InterestingByte(rng));
}

}  // namespace blit_test
