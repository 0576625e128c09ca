// The vector form of the row kernels, written once over a small set of
// operations that blit_rows_sse2.cpp (128-bit) and blit_rows_avx2.cpp
// (256-bit) supply. Each translation unit includes this after its own
// instruction-set operations; everything has internal linkage.
//
// The arithmetic is that of ApplyPixel, lane for lane: colour bytes are
// widened to 16 bits, x * k + y * (255 - k) fits in 16 unsigned bits, the
// sum is shifted right by 8 and packed back.
#pragma once

#include <cstdint>

#include "engine/media/pixel_ops.h"

namespace {

// Needs V with: type T, kLanes, Load, Store, Set32, Set16, Zero, And, Or,
// AndNot (~a & b), Select (mask ? a : b), Srl32, Sll32, Srl16, GtI32, Eq32,
// Lo8, Hi8 (bytes to 16-bit against zero), Lo32, Hi32 (interleave 32-bit
// lanes of a with themselves), Mul16, Add16, Sub16, Pack16 (unsigned
// saturating), MaxU8, SubSatU8, AnySet, AllSet (on 32-bit lane masks).
template <class V, OpMode M>
void VectorRow(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, const RowParams& p) {
  using T = typename V::T;
  constexpr std::int32_t kLanes = V::kLanes;
  const T threshold = V::Set32(p.threshold);
  const T colourMask = V::Set32(0x00FFFFFF);
  const T alphaMask = V::Set32(static_cast<std::int32_t>(0xFF000000u));
  const T opaque255 = V::Set32(255);
  const T zero = V::Zero();
  const T w255 = V::Set16(255);
  const T a8 = V::Set32(static_cast<std::int32_t>(p.a8));
  const T a8x16 = V::Set16(static_cast<std::int16_t>(p.a8));
  const T tint = V::Set32(static_cast<std::int32_t>(p.tint));
  const T tintLo = V::Lo8(tint, zero);
  const T ones = V::Set32(0x00010101);

  std::int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const T sv = V::Load(s + i);
    const T dv = V::Load(d + i);
    const T sa = V::Srl32(sv, 24);
    T drawn = V::GtI32(sa, threshold);
    if constexpr (M.needOpaque) drawn = V::And(drawn, V::Eq32(V::Srl32(dv, 24), opaque255));
    if (!V::AnySet(drawn)) continue;

    T result;
    if constexpr (M.copy) {
      result = sv;
    } else {
      T da;
      if constexpr (M.alpha != AlphaOut::kOpaque || M.emptyCopy) da = V::And(dv, alphaMask);
      // k as one value per 32-bit lane.
      T k;
      if constexpr (M.k == KSource::kConst)
        k = a8;
      else if constexpr (M.k == KSource::kAlpha)
        k = sa;
      else
        k = V::Srl32(V::Mul16(sa, a8), 8);

      T colour;
      if (M.k == KSource::kAlpha && V::AllSet(V::Eq32(sa, opaque255))) {
        // k = 255 everywhere: mix(x, y, 255) = (x * 255) >> 8, which is x - 1
        // for x >= 1 and 0 for x = 0, whatever y is.
        colour = V::SubSatU8(sv, ones);
      } else {
        T kLo, kHi;
        if constexpr (M.k == KSource::kConst) {
          kLo = kHi = a8x16;
        } else {
          const T kPair = V::Or(k, V::Sll32(k, 16));
          kLo = V::Lo32(kPair);
          kHi = V::Hi32(kPair);
        }
        const T ikLo = V::Sub16(w255, kLo);
        const T ikHi = V::Sub16(w255, kHi);
        T oLo, oHi;
        if constexpr (M.tint) {
          oLo = tintLo;
          oHi = tintLo;
        } else {
          oLo = V::Lo8(dv, zero);
          oHi = V::Hi8(dv, zero);
        }
        const T lo = V::Srl16(V::Add16(V::Mul16(V::Lo8(sv, zero), kLo), V::Mul16(oLo, ikLo)), 8);
        const T hi = V::Srl16(V::Add16(V::Mul16(V::Hi8(sv, zero), kHi), V::Mul16(oHi, ikHi)), 8);
        colour = V::Pack16(lo, hi);
      }
      colour = V::And(colour, colourMask);

      T alpha;
      if constexpr (M.alpha == AlphaOut::kOpaque)
        alpha = alphaMask;
      else if constexpr (M.alpha == AlphaOut::kMax)
        alpha = V::MaxU8(V::Sll32(k, 24), da);
      else
        alpha = da;
      result = V::Or(colour, alpha);

      if constexpr (M.emptyCopy) {
        const T empty = V::Eq32(da, zero);
        const T copied = V::Or(V::And(sv, colourMask), V::Sll32(k, 24));
        result = V::Select(empty, copied, result);
      }
    }
    V::Store(d + i, V::Select(drawn, result, dv));
  }
  ScalarRow<M>(d + i, s + i, n - i, p);
}

template <class V>
RowFunction VectorRowFunction(RowOp op) {
  RowFunction f = nullptr;
  WithOpMode(op, [&f]<OpMode M>() { f = &VectorRow<V, M>; });
  return f;
}

}  // namespace
