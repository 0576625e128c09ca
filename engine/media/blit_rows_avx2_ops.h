// The AVX2 operations of the vector row kernels (blit_rows_simd.h), for
// the AVX2 kernels and for the narrow rows of the AVX-512 ones. Include it
// only below a target switch that enables AVX2; it has internal linkage.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr std::int32_t kLanes = 8;
  static constexpr bool kMaskedTail = false;
  // Lane masks are vectors of all-ones or all-zero lanes.
  using Mask = T;
  static Mask EveryLane() { return _mm256_set1_epi32(-1); }
  static Mask Both(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  static T Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(std::uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static T Set32(std::int32_t v) { return _mm256_set1_epi32(v); }
  static T Set16(std::int16_t v) { return _mm256_set1_epi16(v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Select(T m, T a, T b) { return _mm256_blendv_epi8(b, a, m); }
  static T Srl32(T a, int n) { return _mm256_srli_epi32(a, n); }
  static T Sll32(T a, int n) { return _mm256_slli_epi32(a, n); }
  static T Srl16(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T GtI32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
  static T Eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm256_max_epu8(a, b); }
  static T SubSatU8(T a, T b) { return _mm256_subs_epu8(a, b); }
  // Masked moves never touch the words whose lanes are off.
  static T FirstMask(std::int32_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static void LoadPartial(std::uint32_t* to, const std::uint32_t* from, std::int32_t n) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to),
                       _mm256_maskload_epi32(reinterpret_cast<const int*>(from), FirstMask(n)));
  }
  static void StorePartial(std::uint32_t* to, const std::uint32_t* from, std::int32_t n) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(to), FirstMask(n),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(from)));
  }
  static T LaneIndex() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static bool AnySet(T m) { return _mm256_movemask_epi8(m) != 0; }
  // vptest: true when no bit of the mask is clear in v.
  static bool AllOpaque(T v, T alphaMask) { return _mm256_testc_si256(v, alphaMask) != 0; }
};

}  // namespace
