// The row kernels in 256-bit AVX2, chosen at run time where the processor
// has it. Only the code below the target switch uses AVX2: the headers
// above it keep the plain instruction set, so no shared inline function is
// ever compiled with AVX2.
#include "engine/media/blit_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "engine/media/image_scale.h"
#include "engine/media/pixel_ops.h"

// Every function from here to the matching pop, the shared kernels'
// templates included, is compiled for AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "engine/media/blit_rows_simd.h"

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

// Two neighbouring words at each of two columns: [row[c0], row[c0 + 1], row[c1], row[c1 + 1]].
inline __m128i WordPairs(const std::uint32_t* row, const std::int32_t* c) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c[0])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c[1])));
}
inline __m256i Join(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }
inline __m256i Evens(__m256i x, __m256i y) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(x), _mm256_castsi256_ps(y), _MM_SHUFFLE(2, 0, 2, 0)));
}
inline __m256i Odds(__m256i x, __m256i y) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(x), _mm256_castsi256_ps(y), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Eight pixels of a bilinear run from pixel i on (BilinearRunSse2 eight
// at a time: each 128-bit half holds four).
[[gnu::always_inline]] inline __m256i BilinearGroup(const std::uint32_t* top, const std::uint32_t* below,
                                                    const std::int32_t* c, const std::uint32_t* weights,
                                                    __m256i wys, __m256i rest, std::int64_t limit) {
  __m256i a, b, cc, d;
  const std::int32_t base = c[0];
  if (c[7] - base <= 7 && base + 9 <= limit) {
    // Eight columns within eight words (an enlargement): the words at the
    // columns and right of them are two loads of each row, permuted.
    const __m256i rel =
        _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), _mm256_set1_epi32(base));
    a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + base)), rel);
    b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + base + 1)), rel);
    cc = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + base)), rel);
    d = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + base + 1)), rel);
  } else {
    const __m256i t0 = Join(WordPairs(top, c), WordPairs(top, c + 4));
    const __m256i t1 = Join(WordPairs(top, c + 2), WordPairs(top, c + 6));
    const __m256i b0 = Join(WordPairs(below, c), WordPairs(below, c + 4));
    const __m256i b1 = Join(WordPairs(below, c + 2), WordPairs(below, c + 6));
    a = Evens(t0, t1);
    b = Odds(t0, t1);
    cc = Evens(b0, b1);
    d = Odds(b0, b1);
  }
  const __m256i wx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
  const __m256i w11 = _mm256_srli_epi16(_mm256_mullo_epi16(wx, wys), 8);
  const __m256i w10 = _mm256_sub_epi16(wx, w11);
  const __m256i w01 = _mm256_sub_epi16(wys, w11);
  const __m256i w00 = _mm256_add_epi16(_mm256_sub_epi16(rest, wx), w11);
  // Two channels per 32-bit lane as BilinearMix does: every 16-bit sum
  // stays below 65536, so the lanes never carry. Blue and red are the low
  // bytes of the 16-bit lanes; green and alpha the high bytes, brought down
  // by a 16-bit shift.
  const __m256i pairs = _mm256_set1_epi32(0x00FF00FF);
  const __m256i low = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, pairs), w00),
                       _mm256_mullo_epi16(_mm256_and_si256(b, pairs), w10)),
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(cc, pairs), w01),
                       _mm256_mullo_epi16(_mm256_and_si256(d, pairs), w11)));
  const __m256i high = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), w00), _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), w10)),
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(cc, 8), w01),
                       _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), w11)));
  return _mm256_or_si256(_mm256_srli_epi16(low, 8),
                         _mm256_and_si256(high, _mm256_set1_epi32(static_cast<std::int32_t>(0xFF00FF00u))));
}

void BilinearRunAvx2(const std::uint32_t* top, const std::uint32_t* below, const std::int32_t* columns,
                     const std::uint32_t* weights, std::uint32_t wy, std::int32_t count, std::int64_t limit,
                     std::uint32_t* out) {
  const __m256i wys = _mm256_set1_epi16(static_cast<std::int16_t>(wy));
  const __m256i rest = _mm256_set1_epi16(static_cast<std::int16_t>(256 - wy));
  // Inlined: a call would pass the vectors through memory.
  auto store = [&](std::int32_t i) __attribute__((always_inline)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        BilinearGroup(top, below, columns + i, weights + i, wys, rest, limit));
  };
  VectorBilinearRun<8>(top, below, columns, weights, wy, count, out, store);
}

// Rows the vector form does not take, out of line so that the vector
// form needs no stack frame.
[[gnu::noinline]] void NearestRowsPlain(std::uint32_t* out, std::ptrdiff_t outStride, const std::uint32_t* const* rows,
                                        std::int32_t rowCount, const NearestColumns& columns) {
  GetNearestRowsFunction(SimdLevel::kPlain)(out, outStride, rows, rowCount, columns);
}

// The eight words of a windowed group: three loads of eight, each permuted
// by the indices (vpermd reads only their low three bits), and the right
// one of the three picked per lane by bits 3 and 4 of its index.
inline __m256i NearestGroupWords(const std::uint32_t* row, const NearestGroup& group) {
  const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.index));
  const std::uint32_t* w = row + group.base;
  const __m256 p0 = _mm256_castsi256_ps(
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), index));
  const __m256 p1 = _mm256_castsi256_ps(
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8)), index));
  const __m256 p2 = _mm256_castsi256_ps(
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16)), index));
  // blendv_ps takes each lane's top bit: bit 3 of the index moved there
  // picks the second vector, then bit 4 the third (indices 16 .. 23 have
  // bit 3 clear).
  const __m256 low = _mm256_blendv_ps(p0, p1, _mm256_castsi256_ps(_mm256_slli_epi32(index, 28)));
  return _mm256_castps_si256(_mm256_blendv_ps(low, p2, _mm256_castsi256_ps(_mm256_slli_epi32(index, 27))));
}

void NearestRowsAvx2(std::uint32_t* out, std::ptrdiff_t outStride, const std::uint32_t* const* rows,
                     std::int32_t rowCount, const NearestColumns& columns) {
  const std::int32_t count = columns.count;
  if (!columns.windowed || count < 8) [[unlikely]] {
    NearestRowsPlain(out, outStride, rows, rowCount, columns);
    return;
  }
  const NearestGroup* const first = columns.groups;
  const NearestGroup* const last = first + NearestGroupCount(count) - 1;
  const std::int64_t total = std::int64_t{count} * rowCount;
  for (std::int32_t j = 0; j < rowCount; ++j, out += outStride) {
    const std::uint32_t* row = rows[j];
    if (j > 0 && row == rows[j - 1]) {
      CopyRowOfBlock<Avx2>(out, out - outStride, count, total);
      continue;
    }
    const NearestGroup* group = first;
    for (std::uint32_t* at = out; group != last; ++group, at += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), NearestGroupWords(row, *group));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), NearestGroupWords(row, *last));
  }
}

}  // namespace

RowFunction GetRowFunctionAvx2(RowOp op) { return VectorRowFunction<Avx2>(op); }
BilinearRunFunction GetBilinearRunFunctionAvx2() { return &BilinearRunAvx2; }
NearestRowsFunction GetNearestRowsFunctionAvx2() { return &NearestRowsAvx2; }

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
