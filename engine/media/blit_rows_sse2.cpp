// The row kernels in 128-bit SSE2, which every x86-64 processor has.
#include "engine/media/blit_rows.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#include "engine/media/blit_rows_simd.h"

namespace {

struct Sse2 {
  using T = __m128i;
  static constexpr std::int32_t kLanes = 4;
  static T Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(std::uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static T Set32(std::int32_t v) { return _mm_set1_epi32(v); }
  static T Set16(std::int16_t v) { return _mm_set1_epi16(v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T Select(T m, T a, T b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
  static T Srl32(T a, int n) { return _mm_srli_epi32(a, n); }
  static T Sll32(T a, int n) { return _mm_slli_epi32(a, n); }
  static T Srl16(T a, int n) { return _mm_srli_epi16(a, n); }
  static T GtI32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
  static T Eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T Lo8(T a, T z) { return _mm_unpacklo_epi8(a, z); }
  static T Hi8(T a, T z) { return _mm_unpackhi_epi8(a, z); }
  static T Lo32(T a) { return _mm_unpacklo_epi32(a, a); }
  static T Hi32(T a) { return _mm_unpackhi_epi32(a, a); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Pack16(T a, T b) { return _mm_packus_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm_max_epu8(a, b); }
  static T SubSatU8(T a, T b) { return _mm_subs_epu8(a, b); }
  static bool AnySet(T m) { return _mm_movemask_epi8(m) != 0; }
  static bool AllSet(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
};

}  // namespace

RowFunction GetRowFunctionSse2(RowOp op) { return VectorRowFunction<Sse2>(op); }

#endif
