// The vector form of the row kernels, written once over a small set of
// operations that blit_rows_sse2.cpp (128-bit) and blit_rows_avx2.cpp
// (256-bit) supply. Each translation unit includes this after its own
// instruction-set operations; everything has internal linkage.
//
// The arithmetic is that of ApplyPixel, lane for lane: two colour bytes
// of each word in its two 16-bit halves, where x * k + y * (255 - k) fits
// in 16 unsigned bits, shifted right by 8.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "engine/media/image_scale.h"
#include "engine/media/pixel_ops.h"

// Whether this processor runs the string copy (`rep movsb`) at full speed
// (blit_rows.cpp).
bool FastStringCopy();

namespace {

// Which lanes of a vector a kernel's step draws, as a type: every one; the
// `live` ones of a whole vector (the others keep the target's word); or
// the first `count`, through masked moves that touch no word beyond them.
struct WholeVector {};
struct LiveLanes {};
struct FirstLanes {};

// V, named through a type a generic lambda takes: the masked step that
// only some V have is then compiled only where the lambda takes it (a name
// that depends on nothing there is compiled even in a discarded branch).
template <class V, class>
struct DependentOn {
  using type = V;
};

// The loads and stores of a step that draws `Lanes`: masked ones for
// FirstLanes, which only a V with kMaskedTail is given.
template <class V, class Lanes>
inline typename V::T LoadLanes(const std::uint32_t* p, [[maybe_unused]] std::int32_t count) {
  if constexpr (std::is_same_v<Lanes, FirstLanes>)
    return V::LoadFirst(p, count);
  else
    return V::Load(p);
}
template <class V, class Lanes>
inline void StoreLanes(std::uint32_t* p, typename V::T v, [[maybe_unused]] std::int32_t count) {
  if constexpr (std::is_same_v<Lanes, FirstLanes>)
    V::StoreFirst(p, v, count);
  else
    V::Store(p, v);
}

// With masked moves, the rows of a blend of at least this many pixels
// start with a masked step up to the target's first vector boundary, so
// that every whole vector after it is stored on one cache line: a store
// across two lines costs two, and a long row is bound by its stores
// (measured at 512 bits: a 1280 x 800 frame over another in three fifths
// to three quarters of the time while the shared cache holds them, rows
// of 876 pixels in nine tenths; in rows of up to a few hundred pixels the
// head costs more than it saves).
inline constexpr std::int32_t kAlignedRowPixels = 512;
// With masked moves, shorter rows end in a masked step rather than in an
// overlapping whole vector, whose load would wait on the store before it
// (measured: rows of 24 to 40 pixels in half to two thirds of the time).
inline constexpr std::int32_t kMaskedTailRowPixels = 64;

// Needs V with: type T, kLanes, Load, Store, Set32, Set16, Zero, And, Or,
// AndNot (~a & b), Srl32, Sll32, Srl16, Mul16, Add16, Sub16, MaxU8,
// SubSatU8; lane masks of type Mask from GtI32 and Eq32 (on 32-bit lanes)
// and EveryLane, combined by Both, used by Select (mask ? a : b) and AnySet;
// AllOpaque (every word's alpha byte 255, given the alpha mask), LaneIndex
// (0, 1, 2 ... in 32-bit lanes) and kMaskedTail: whether it moves the
// first n words of a vector itself (LoadFirst, whose lanes past n load as
// opaque black, StoreFirst, and First, the lane mask of the first n), so
// that a short row is one masked step and a row's head and tail may be
// masked steps; without, LoadPartial and StorePartial (the first
// n < kLanes words between a buffer and memory, touching no word beyond
// them).
template <class V, OpMode M>
void VectorRows(std::uint32_t* target, std::ptrdiff_t targetStride, const std::uint32_t* source,
                std::ptrdiff_t sourceStride, std::int32_t n, std::int32_t rows, const RowParams& p) {
  using T = typename V::T;
  constexpr std::int32_t kLanes = V::kLanes;
  // No source alpha lies above 255: nothing is drawn.
  if (p.threshold >= 255) return;
  const T threshold = V::Set32(p.threshold);
  const T colourMask = V::Set32(0x00FFFFFF);
  const T alphaMask = V::Set32(static_cast<std::int32_t>(0xFF000000u));
  const T opaque255 = V::Set32(255);
  const T zero = V::Zero();
  const T w255 = V::Set16(255);
  const T a8 = V::Set32(static_cast<std::int32_t>(p.a8));
  const T a8Pair = V::Set32(static_cast<std::int32_t>(p.a8 | p.a8 << 16));
  const T pairs = V::Set32(0x00FF00FF);
  const T greenMask = V::Set32(0x0000FF00);
  const T tint = V::Set32(static_cast<std::int32_t>(p.tint));
  const T tintRb = V::And(tint, pairs);
  const T tintG = V::Srl16(tint, 8);
  const T ones = V::Set32(0x00010101);

  // One vector of pixels: the target's words d[0 .. kLanes - 1] under the
  // source words s[0 .. kLanes - 1], the lanes drawn as `lanes` says
  // (WholeVector, LiveLanes, or FirstLanes with count, live then being
  // the first count lanes). The lanes a masked load leaves out hold opaque
  // black in both: they never make a vector less than opaque, and are
  // neither stored nor counted as drawn.
  using Mask = typename V::Mask;
  // Inlined at every step: a call would pass the constants through memory.
  auto block = [&](std::uint32_t* d, const std::uint32_t* s, Mask live, auto lanes, std::int32_t count)
                   __attribute__((always_inline)) {
    using Lanes = decltype(lanes);
    // No lane to keep: the masked move leaves the words past count alone.
    constexpr bool kWhole = !std::is_same_v<Lanes, LiveLanes>;
    const T sv = LoadLanes<V, Lanes>(s, count);
    const T dv = LoadLanes<V, Lanes>(d, count);
    auto put = [&](T v) { StoreLanes<V, Lanes>(d, v, count); };
    const T sa = V::Srl32(sv, 24);
    if constexpr (M.k == KSource::kAlpha && !M.copy) {
      // Source alpha 255 everywhere (always drawn, as the threshold is
      // below 255) makes k = 255, and mix(x, y, 255) = (x * 255) >> 8,
      // which is x - 1 for x >= 1 and 0 for x = 0 whatever y is: the
      // common opaque body of a sprite needs no multiplication.
      if (V::AllOpaque(sv, alphaMask)) {
        // s - 1 per colour byte (0 stays 0) keeps s's alpha of 255, which is
        // also every mode's alpha here: 255, max(255, d.a), or d.a where
        // only d.a = 255 is drawn.
        T result = V::SubSatU8(sv, ones);
        if constexpr (M.emptyCopy) {
          // Over an empty target pixel the source word itself (no test
          // needed over an opaque target, the common case).
          if (!V::AllOpaque(dv, alphaMask)) result = V::Select(V::Eq32(V::And(dv, alphaMask), zero), sv, result);
        }
        if constexpr (M.needOpaque) result = V::Select(V::Eq32(V::And(dv, alphaMask), alphaMask), result, dv);
        put(kWhole ? result : V::Select(live, result, dv));
        return;
      }
    }
    Mask drawn = V::GtI32(sa, threshold);
    if constexpr (M.needOpaque) drawn = V::Both(drawn, V::Eq32(V::Srl32(dv, 24), opaque255));
    if (!V::AnySet(std::is_same_v<Lanes, WholeVector> ? drawn : V::Both(drawn, live))) return;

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

      // Two channels per 32-bit lane, as MixColour: blue and red are the
      // low bytes of its 16-bit halves, green (beside the alpha, dropped)
      // comes down by a 16-bit shift. Each x * k + y * (255 - k) stays
      // below 65536, so no half carries into the other and no byte needs
      // unpacking; the colour's alpha byte is 0.
      T kPair;
      if constexpr (M.k == KSource::kConst)
        kPair = a8Pair;
      else
        kPair = V::Or(k, V::Sll32(k, 16));
      const T ikPair = V::Sub16(w255, kPair);
      T oRb, oG;
      if constexpr (M.tint) {
        oRb = tintRb;
        oG = tintG;
      } else {
        oRb = V::And(dv, pairs);
        oG = V::Srl16(dv, 8);
      }
      const T rb = V::Srl16(V::Add16(V::Mul16(V::And(sv, pairs), kPair), V::Mul16(oRb, ikPair)), 8);
      const T g = V::Add16(V::Mul16(V::Srl16(sv, 8), kPair), V::Mul16(oG, ikPair));
      const T colour = V::Or(rb, V::And(g, greenMask));

      if constexpr (M.alpha == AlphaOut::kMax && M.emptyCopy) {
        // Over an opaque target (the common case) the alpha is 255 and no
        // pixel is empty.
        if (V::AllOpaque(dv, alphaMask)) {
          put(V::Select(kWhole ? drawn : V::Both(drawn, live), V::Or(colour, alphaMask), dv));
          return;
        }
      }
      T alpha;
      if constexpr (M.alpha == AlphaOut::kOpaque)
        alpha = alphaMask;
      else if constexpr (M.alpha == AlphaOut::kMax)
        alpha = V::MaxU8(V::Sll32(k, 24), da);
      else
        alpha = da;
      result = V::Or(colour, alpha);

      if constexpr (M.emptyCopy) {
        const Mask empty = V::Eq32(da, zero);
        const T copied = V::Or(V::And(sv, colourMask), V::Sll32(k, 24));
        result = V::Select(empty, copied, result);
      }
    }
    put(V::Select(kWhole ? drawn : V::Both(drawn, live), result, dv));
  };

  const Mask all = V::EveryLane();
  const Mask tailLive = V::GtI32(V::LaneIndex(), V::Set32(kLanes - n % kLanes - 1));
  // The rows of at least kLanes pixels, the tail of each past its last
  // whole vector as `maskedTail` says: a masked step after the whole ones;
  // else the row's last whole vector changing only the lanes past the last
  // whole step (tailLive), done first: done last, its load would wait on
  // the store just before it, which overlaps it. Inlined, as are the
  // lambdas below: a call would pass the constants through memory.
  auto wholeRows = [&](auto maskedTail) __attribute__((always_inline)) {
    constexpr bool kMaskedAfter = decltype(maskedTail)::value;
    const std::int32_t rest = n % kLanes;
    auto before = [&](std::uint32_t* d, const std::uint32_t* s) __attribute__((always_inline)) {
      if (!kMaskedAfter && rest != 0) block(d + n - kLanes, s + n - kLanes, tailLive, LiveLanes{}, kLanes);
    };
    auto after = [&](std::uint32_t* d, const std::uint32_t* s) __attribute__((always_inline)) {
      if constexpr (kMaskedAfter) {
        using VM = typename DependentOn<V, decltype(maskedTail)>::type;
        if (rest != 0) block(d + n - rest, s + n - rest, VM::First(rest), FirstLanes{}, rest);
      }
    };
    std::int32_t r = 0;
    // Two rows at a time, as in VectorCopy: a sprite's rows lie a view's
    // width apart, and the target lines of both are fetched together.
    for (; r + 2 <= rows; r += 2, target += 2 * targetStride, source += 2 * sourceStride) {
      std::uint32_t* const d1 = target + targetStride;
      const std::uint32_t* const s1 = source + sourceStride;
      before(target, source);
      before(d1, s1);
      for (std::int32_t i = 0; i + kLanes <= n; i += kLanes) {
        block(target + i, source + i, all, WholeVector{}, kLanes);
        block(d1 + i, s1 + i, all, WholeVector{}, kLanes);
      }
      after(target, source);
      after(d1, s1);
    }
    if (r < rows) {
      before(target, source);
      for (std::int32_t i = 0; i + kLanes <= n; i += kLanes) block(target + i, source + i, all, WholeVector{}, kLanes);
      after(target, source);
    }
  };
  if constexpr (V::kMaskedTail) {
    if (n < kLanes) {
      // A row shorter than a vector: one masked step (its opaque filling
      // lets an opaque row take the shortcut above).
      for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride)
        block(target, source, V::First(n), FirstLanes{}, n);
      return;
    }
    if (n >= kAlignedRowPixels) {
      // A masked head up to the target's first vector boundary, then
      // whole aligned vectors, the tail first as above.
      for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride) {
        const auto head =
            static_cast<std::int32_t>((-reinterpret_cast<std::uintptr_t>(target) & (kLanes * 4 - 1)) / 4);
        if (head != 0) block(target, source, V::First(head), FirstLanes{}, head);
        std::uint32_t* const d = target + head;
        const std::uint32_t* const s = source + head;
        const std::int32_t m = n - head;
        if (m % kLanes != 0)
          block(d + m - kLanes, s + m - kLanes, V::GtI32(V::LaneIndex(), V::Set32(kLanes - m % kLanes - 1)),
                LiveLanes{}, kLanes);
        for (std::int32_t i = 0; i + kLanes <= m; i += kLanes) block(d + i, s + i, all, WholeVector{}, kLanes);
      }
      return;
    }
    if (n < kMaskedTailRowPixels) return wholeRows(std::true_type{});
    return wholeRows(std::false_type{});
  } else {
    if (n >= kLanes) return wholeRows(std::false_type{});
    for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride) {
      // A row shorter than a vector: through a vector on the stack whose
      // lanes past the row are neither read nor written.
      alignas(32) std::uint32_t tailSource[kLanes] = {};
      alignas(32) std::uint32_t tailTarget[kLanes] = {};
      V::LoadPartial(tailSource, source, n);
      V::LoadPartial(tailTarget, target, n);
      block(tailTarget, tailSource, all, WholeVector{}, kLanes);
      V::StorePartial(target, tailTarget, n);
    }
  }
}

// A copy of one row through 16-byte stores on 16-byte boundaries of the
// target, four at a time.
inline void CopyRowAligned16(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
  std::int32_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(d + i) & 15) != 0; ++i) d[i] = s[i];
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 4), b);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 8), c);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 12), e);
  }
  for (; i < n; ++i) d[i] = s[i];
}

// A copy of one row in whole vectors, four at a time.
template <class V>
void VectorCopyRow(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
  constexpr std::int32_t kLanes = V::kLanes;
  std::int32_t i = 0;
  if (n >= 2 * kLanes) {
    // One unaligned vector, then stores on vector boundaries of the target
    // (a store across two cache lines costs twice).
    V::Store(d, V::Load(s));
    i = static_cast<std::int32_t>((-reinterpret_cast<std::uintptr_t>(d) & (kLanes * 4 - 1)) / 4);
  }
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const typename V::T a = V::Load(s + i), b = V::Load(s + i + kLanes), c = V::Load(s + i + 2 * kLanes),
                        e = V::Load(s + i + 3 * kLanes);
    V::Store(d + i, a);
    V::Store(d + i + kLanes, b);
    V::Store(d + i + 2 * kLanes, c);
    V::Store(d + i + 3 * kLanes, e);
  }
  for (; i + kLanes <= n; i += kLanes) V::Store(d + i, V::Load(s + i));
  if (i < n) {
    if (n >= kLanes) {
      // A copy may write a pixel twice: the last whole vector of the row.
      V::Store(d + n - kLanes, V::Load(s + n - kLanes));
    } else {
      for (; i < n; ++i) d[i] = s[i];
    }
  }
}

// Copies of more pixels than this go at the speed of the shared cache or
// of memory (source and target no longer fit the core's own caches
// together), where 16-byte stores on 16-byte boundaries beat wider ones and
// the C library's copy; below it the vector form is faster (measured).
inline constexpr std::int64_t kLargeCopyPixels = 64 * 1024;
// In such a copy, rows of at least this many pixels go fastest by the
// processor's string copy, where it runs at full speed: it takes whole
// lines of the target without reading them first (measured: a 1280 x 800
// frame in four fifths of the time of the 16-byte stores; even at 256).
inline constexpr std::int32_t kStringCopyPixels = 256;

inline void CopyByString(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
  std::size_t bytes = static_cast<std::size_t>(n) * 4;
  asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(bytes) : : "memory");
}

// One row of a copy of `total` pixels, in the body that suits the size.
template <class V>
void CopyRowOfBlock(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::int64_t total) {
  if (total < kLargeCopyPixels)
    VectorCopyRow<V>(d, s, n);
  else if (n >= kStringCopyPixels && FastStringCopy())
    CopyByString(d, s, n);
  else
    CopyRowAligned16(d, s, n);
}

template <class V>
void VectorCopy(std::uint32_t* target, std::ptrdiff_t targetStride, const std::uint32_t* source,
                std::ptrdiff_t sourceStride, std::int32_t n, std::int32_t rows, const RowParams&) {
  constexpr std::int32_t kLanes = V::kLanes;
  const std::int64_t total = std::int64_t{n} * rows;
  std::int32_t r = 0;
  if (total < kLargeCopyPixels && n >= kLanes) {
    // A sprite's rows lie a view's width apart in the target, so every row
    // starts on cache lines the core does not hold: two rows at a time
    // wait for their lines together. A copy may write a pixel twice: the
    // last whole vector of each row.
    for (; r + 2 <= rows; r += 2, target += 2 * targetStride, source += 2 * sourceStride) {
      std::uint32_t* const d1 = target + targetStride;
      const std::uint32_t* const s1 = source + sourceStride;
      std::int32_t i = 0;
      for (; i + kLanes <= n; i += kLanes) {
        V::Store(target + i, V::Load(source + i));
        V::Store(d1 + i, V::Load(s1 + i));
      }
      if (i < n) {
        V::Store(target + n - kLanes, V::Load(source + n - kLanes));
        V::Store(d1 + n - kLanes, V::Load(s1 + n - kLanes));
      }
    }
  }
  for (; r < rows; ++r, target += targetStride, source += sourceStride)
    CopyRowOfBlock<V>(target, source, n, total);
}

// A bilinear run (BilinearRunFunction) kLanes pixels at a time:
// store(i) makes and stores the kLanes pixels from pixel i on.
template <std::int32_t kLanes, typename Store>
void VectorBilinearRun(const std::uint32_t* top, const std::uint32_t* below, const std::int32_t* columns,
                       const std::uint32_t* weights, std::uint32_t wy, std::int32_t count, std::uint32_t* out,
                       Store store) {
  if (count < kLanes) {
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t x = columns[i];
      out[i] = BilinearMix(top[x], top[x + 1], below[x], below[x + 1], weights[i] & 0xFFFFu, wy);
    }
    return;
  }
  std::int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) store(i);
  // The last pixels as the run's last kLanes, some of them made twice.
  if (i < count) store(count - kLanes);
}

template <class V>
RowFunction VectorRowFunction(RowOp op) {
  if (op == RowOp::kCopy) return &VectorCopy<V>;
  RowFunction f = nullptr;
  WithOpMode(op, [&f]<OpMode M>() { f = &VectorRows<V, M>; });
  return f;
}

}  // namespace
