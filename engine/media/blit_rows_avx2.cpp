// The row kernels in 256-bit AVX2, chosen at run time where the processor
// has it. Only the code below the target switch uses AVX2: the headers
// above it keep the plain instruction set, so no shared inline function is
// ever compiled with AVX2.
#include "engine/media/blit_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "engine/media/pixel_ops.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/media/blit_rows_simd.h"

namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr std::int32_t kLanes = 8;
  static T Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(std::uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static T Set32(std::int32_t v) { return _mm256_set1_epi32(v); }
  static T Set16(std::int16_t v) { return _mm256_set1_epi16(v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T Select(T m, T a, T b) { return _mm256_blendv_epi8(b, a, m); }
  static T Srl32(T a, int n) { return _mm256_srli_epi32(a, n); }
  static T Sll32(T a, int n) { return _mm256_slli_epi32(a, n); }
  static T Srl16(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T GtI32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
  static T Eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T Lo8(T a, T z) { return _mm256_unpacklo_epi8(a, z); }
  static T Hi8(T a, T z) { return _mm256_unpackhi_epi8(a, z); }
  static T Lo32(T a) { return _mm256_unpacklo_epi32(a, a); }
  static T Hi32(T a) { return _mm256_unpackhi_epi32(a, a); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Pack16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm256_max_epu8(a, b); }
  static T SubSatU8(T a, T b) { return _mm256_subs_epu8(a, b); }
  static bool AnySet(T m) { return _mm256_movemask_epi8(m) != 0; }
  static bool AllSet(T m) { return _mm256_movemask_epi8(m) == -1; }
};

}  // namespace

RowFunction GetRowFunctionAvx2(RowOp op) { return VectorRowFunction<Avx2>(op); }

#pragma GCC pop_options

#endif
