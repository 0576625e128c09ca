// Per-pixel arithmetic shared by every blitter: the byte mix, the opacity
// byte, and the effect of one drawing mode on one target pixel.
//
// Everything here has internal linkage on purpose: the vector kernels are
// compiled once per instruction set, and a shared inline function compiled
// with wider instructions must never be picked by the linker for the plain
// build.
#pragma once

#include <cstdint>

#include "engine/media/blit_rows.h"

namespace {

// mix(x, y, k) = (x * k + y * (255 - k)) >> 8 on the three colour bytes of
// two words at once (blue and red in one product, green in another); the
// alpha byte of the result is 0. Each byte's sum is below 65536, so no
// carry crosses into the next byte's field.
inline std::uint32_t MixColour(std::uint32_t s, std::uint32_t o, std::uint32_t k) {
  const std::uint32_t ik = 255 - k;
  const std::uint32_t rb = (((s & 0xFF00FFu) * k + (o & 0xFF00FFu) * ik) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((s & 0xFF00u) * k + (o & 0xFF00u) * ik) >> 8) & 0xFF00u;
  return rb | g;
}

inline std::uint32_t AlphaOf(std::uint32_t word) { return word >> 24; }

// The effect of one drawing mode on target word d for source word s, for a
// pixel that passed its drawn-where tests.
template <OpMode M>
inline std::uint32_t ApplyPixel(std::uint32_t d, std::uint32_t s, const RowParams& p) {
  if constexpr (M.copy) {
    return s;
  } else {
    const std::uint32_t sa = AlphaOf(s);
    const std::uint32_t da = AlphaOf(d);
    std::uint32_t k;
    if constexpr (M.k == KSource::kConst)
      k = p.a8;
    else if constexpr (M.k == KSource::kAlpha)
      k = sa;
    else
      k = (sa * p.a8) >> 8;
    if constexpr (M.emptyCopy) {
      if (da == 0) return (s & 0xFFFFFFu) | (k << 24);
    }
    const std::uint32_t colour = MixColour(s, M.tint ? p.tint : d, k);
    std::uint32_t a;
    if constexpr (M.alpha == AlphaOut::kOpaque)
      a = 255;
    else if constexpr (M.alpha == AlphaOut::kMax)
      a = k > da ? k : da;
    else
      a = da;
    return colour | (a << 24);
  }
}

// The drawn-where test shared by all modes: source alpha above the
// threshold and, for the over-opaque modes, an opaque target pixel.
template <OpMode M>
inline bool PixelDrawn(std::uint32_t d, std::uint32_t s, const RowParams& p) {
  if (static_cast<std::int32_t>(AlphaOf(s)) <= p.threshold) return false;
  if constexpr (M.needOpaque) return AlphaOf(d) == 255;
  return true;
}

template <OpMode M>
inline void PutPixel(std::uint32_t& d, std::uint32_t s, const RowParams& p) {
  if (PixelDrawn<M>(d, s, p)) d = ApplyPixel<M>(d, s, p);
}

// The plain form of a kernel (blit_rows.h), where no vector form exists.
template <OpMode M>
void ScalarRows(std::uint32_t* d, std::ptrdiff_t dStride, const std::uint32_t* s, std::ptrdiff_t sStride,
                std::int32_t n, std::int32_t rows, const RowParams& p) {
  for (std::int32_t r = 0; r < rows; ++r, d += dStride, s += sStride)
    for (std::int32_t i = 0; i < n; ++i) PutPixel<M>(d[i], s[i], p);
}

// Calls f.template operator()<mode>() with the compile-time mode of op; does
// nothing for RowOp::kNone.
template <typename F>
inline void WithOpMode(RowOp op, F&& f) {
  switch (op) {
    case RowOp::kNone: return;
    case RowOp::kCopy: return f.template operator()<kModeCopy>();
    case RowOp::kKeyedCopy: return f.template operator()<kModeKeyedCopy>();
    case RowOp::kMixConst: return f.template operator()<kModeMixConst>();
    case RowOp::kTintConst: return f.template operator()<kModeTintConst>();
    case RowOp::kAlphaOver: return f.template operator()<kModeAlphaOver>();
    case RowOp::kAlphaOverScaled: return f.template operator()<kModeAlphaOverScaled>();
    case RowOp::kAlphaTint: return f.template operator()<kModeAlphaTint>();
    case RowOp::kAlphaTintScaled: return f.template operator()<kModeAlphaTintScaled>();
    case RowOp::kOpaqueAlpha: return f.template operator()<kModeOpaqueAlpha>();
    case RowOp::kOpaqueAlphaScaled: return f.template operator()<kModeOpaqueAlphaScaled>();
    case RowOp::kOpaqueTint: return f.template operator()<kModeOpaqueTint>();
    case RowOp::kOpaqueTintScaled: return f.template operator()<kModeOpaqueTintScaled>();
  }
}

}  // namespace
