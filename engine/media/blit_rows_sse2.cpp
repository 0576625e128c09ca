// The row kernels in 128-bit SSE2, which every x86-64 processor has.
#include "engine/media/blit_rows.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#include "engine/media/blit_rows_simd.h"
#include "engine/media/image_scale.h"

namespace {

// Supplies the shared row kernels with four-pixel SSE2 operations and adds a bilinear scaler of
// the same width. The struct holds no state: VectorRows and VectorCopy take it as a template
// argument, and GetRowFunctionSse2 returns the kernel instantiated over it for an operation. For
// scaled runs, BilinearRunSse2 spreads the vertical weight once, VectorBilinearRun steps through
// the run, and BilinearGroup makes four pixels a step. Runs under four pixels go through the
// scalar BilinearMix instead.
struct Sse2 {
  using T = __m128i;
  static constexpr std::int32_t kLanes = 4;
  static constexpr bool kMaskedTail = false;
  // Lane masks are vectors of all-ones or all-zero lanes.
  using Mask = T;
  static Mask EveryLane() { return _mm_set1_epi32(-1); }
  static Mask Both(Mask a, Mask b) { return _mm_and_si128(a, b); }
  static T Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(std::uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static T Set32(std::int32_t v) { return _mm_set1_epi32(v); }
  static T Set16(std::int16_t v) { return _mm_set1_epi16(v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
  // SSE2 has no blend instruction, so the choice is made bit by bit; it is a lane choice only
  // while each mask lane is all ones or all zeros.
  static T Select(T m, T a, T b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
  static T Srl32(T a, int n) { return _mm_srli_epi32(a, n); }
  static T Sll32(T a, int n) { return _mm_slli_epi32(a, n); }
  static T Srl16(T a, int n) { return _mm_srli_epi16(a, n); }
  static T GtI32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
  static T Eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm_max_epu8(a, b); }
  static T SubSatU8(T a, T b) { return _mm_subs_epu8(a, b); }
  // Plain loops, as SSE2 has no 32-bit masked load. Words of the buffer from n on keep the zeros
  // VectorRows put there.
  static void LoadPartial(std::uint32_t* to, const std::uint32_t* from, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) to[k] = from[k];
  }
  static void StorePartial(std::uint32_t* to, const std::uint32_t* from, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) to[k] = from[k];
  }
  // VectorRows compares these with a bound to find a row's tail: for n = 10 the bound is 4 - 2 - 1
  // = 1, so lanes 2 and 3 are live, pixels 8 and 9.
  static T LaneIndex() { return _mm_setr_epi32(0, 1, 2, 3); }
  static bool AnySet(T m) { return _mm_movemask_epi8(m) != 0; }
  static bool AllOpaque(T v, T alphaMask) {
    // The byte mask has four bits per lane; a single alpha of 254 in lane 0 gives 0xFFF0.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alphaMask), alphaMask)) == 0xFFFF;
  }
};

// Four pixels of a bilinear run from pixel i on, two channels per 32-bit
// lane as BilinearMix does: every 16-bit sum stays below 65536, so the
// lanes never carry.
inline __m128i BilinearGroup(const std::uint32_t* top, const std::uint32_t* below, const std::int32_t* c,
                             const std::uint32_t* weights, __m128i wys, __m128i rest) {
  // Reads p[0] and p[1] together, so the column after each c[i] must be readable even where its
  // weight is 0.
  auto load2 = [](const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
  auto evens = [](__m128i x, __m128i y) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(x), _mm_castsi128_ps(y), _MM_SHUFFLE(2, 0, 2, 0)));
  };
  auto odds = [](__m128i x, __m128i y) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(x), _mm_castsi128_ps(y), _MM_SHUFFLE(3, 1, 3, 1)));
  };
  const __m128i t01 = _mm_unpacklo_epi64(load2(top + c[0]), load2(top + c[1]));
  const __m128i t23 = _mm_unpacklo_epi64(load2(top + c[2]), load2(top + c[3]));
  const __m128i b01 = _mm_unpacklo_epi64(load2(below + c[0]), load2(below + c[1]));
  const __m128i b23 = _mm_unpacklo_epi64(load2(below + c[2]), load2(below + c[3]));
  // Left neighbours sit in the even lanes and right ones in the odd: a and b from the top row, cc
  // and d from the one below.
  const __m128i a = evens(t01, t23), b = odds(t01, t23), cc = evens(b01, b23), d = odds(b01, b23);
  // Both 16-bit halves of a weight word are used, the low for blue and green, the high for red and
  // alpha, so they must hold the same weight.
  const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
  const __m128i w11 = _mm_srli_epi16(_mm_mullo_epi16(wx, wys), 8);
  const __m128i w10 = _mm_sub_epi16(wx, w11);
  const __m128i w01 = _mm_sub_epi16(wys, w11);
  // The four weights add up to 256. With wx = 192 and wy = 128: w11 = 96, w10 = 96, w01 = 32, and
  // w00 = 128 - 192 + 96 = 32; the step below zero wraps in 16 bits and the addition undoes it.
  const __m128i w00 = _mm_add_epi16(_mm_sub_epi16(rest, wx), w11);
  auto sum = [&](__m128i pa, __m128i pb, __m128i pc, __m128i pd) {
    return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, w00), _mm_mullo_epi16(pb, w10)),
                         _mm_add_epi16(_mm_mullo_epi16(pc, w01), _mm_mullo_epi16(pd, w11)));
  };
  // Blue and red are the low bytes of the 16-bit lanes; green and alpha the
  // high bytes, brought down by a 16-bit shift.
  const __m128i pairs = _mm_set1_epi32(0x00FF00FF);
  const __m128i low = sum(_mm_and_si128(a, pairs), _mm_and_si128(b, pairs), _mm_and_si128(cc, pairs),
                          _mm_and_si128(d, pairs));
  const __m128i high = sum(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8), _mm_srli_epi16(cc, 8), _mm_srli_epi16(d, 8));
  // The high sums already have their result in the upper byte, so they are masked where the low
  // ones are shifted.
  return _mm_or_si128(_mm_srli_epi16(low, 8),
                      _mm_and_si128(high, _mm_set1_epi32(static_cast<std::int32_t>(0xFF00FF00u))));
}

void BilinearRunSse2(const std::uint32_t* top, const std::uint32_t* below, const std::int32_t* columns,
                     const std::uint32_t* weights, std::uint32_t wy, std::int32_t count, std::int64_t, std::uint32_t* out) {
  const __m128i wys = _mm_set1_epi16(static_cast<std::int16_t>(wy));
  const __m128i rest = _mm_set1_epi16(static_cast<std::int16_t>(256 - wy));
  // Inlined: a call would pass the vectors through memory.
  auto store = [&](std::int32_t i) __attribute__((always_inline)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), BilinearGroup(top, below, columns + i, weights + i, wys, rest));
  };
  // A run of 10 stores from pixels 0, 4 and then 6; pixels 6 and 7 are made twice with the same
  // result, since each group depends only on its own columns and weights.
  VectorBilinearRun<4>(top, below, columns, weights, wy, count, out, store);
}

}  // namespace

RowFunction GetRowFunctionSse2(RowOp op) { return VectorRowFunction<Sse2>(op); }
BilinearRunFunction GetBilinearRunFunctionSse2() { return &BilinearRunSse2; }

#endif
