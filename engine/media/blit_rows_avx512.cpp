// The row kernels in 512-bit AVX-512 (foundation and byte/word
// instructions), chosen at run time where the processor has them. As in
// blit_rows_avx2.cpp, only the code below the target switch uses them.
// The scaled runs keep their AVX2 form at this level.
#include "engine/media/blit_rows.h"

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start many results from an undefined
// vector, which its flow analysis takes for an uninitialised read.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <cstdint>

#include "engine/media/image_scale.h"
#include "engine/media/pixel_ops.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

#include "engine/media/blit_rows_simd.h"

namespace {

struct Avx512 {
  using T = __m512i;
  static constexpr std::int32_t kLanes = 16;
  static T Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint32_t* p, T v) { _mm512_storeu_si512(p, v); }
  static T Set32(std::int32_t v) { return _mm512_set1_epi32(v); }
  static T Set16(std::int16_t v) { return _mm512_set1_epi16(v); }
  static T Zero() { return _mm512_setzero_si512(); }
  static T And(T a, T b) { return _mm512_and_si512(a, b); }
  static T Or(T a, T b) { return _mm512_or_si512(a, b); }
  static T AndNot(T a, T b) { return _mm512_andnot_si512(a, b); }
  // Lane masks are mask registers.
  using Mask = __mmask16;
  static Mask EveryLane() { return 0xFFFF; }
  static Mask Both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  static T Select(Mask m, T a, T b) { return _mm512_mask_blend_epi32(m, b, a); }
  static T Srl32(T a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
  static T Sll32(T a, int n) { return _mm512_slli_epi32(a, static_cast<unsigned>(n)); }
  static T Srl16(T a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
  static Mask GtI32(T a, T b) { return _mm512_cmpgt_epi32_mask(a, b); }
  static Mask Eq32(T a, T b) { return _mm512_cmpeq_epi32_mask(a, b); }
  static T Mul16(T a, T b) { return _mm512_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm512_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm512_sub_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm512_max_epu8(a, b); }
  static T SubSatU8(T a, T b) { return _mm512_subs_epu8(a, b); }
  // The first n lanes; masked moves never touch the words whose lanes are
  // off (the lanes past n load as opaque black).
  static constexpr bool kMaskedTail = true;
  static __mmask16 First(std::int32_t n) { return static_cast<__mmask16>((1u << n) - 1u); }
  static T LoadFirst(const std::uint32_t* p, std::int32_t n) {
    return _mm512_mask_loadu_epi32(_mm512_set1_epi32(static_cast<std::int32_t>(0xFF000000u)), First(n), p);
  }
  static void StoreFirst(std::uint32_t* p, T v, std::int32_t n) { _mm512_mask_storeu_epi32(p, First(n), v); }
  static T LaneIndex() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  static bool AnySet(Mask m) { return m != 0; }
  static bool AllOpaque(T v, T alphaMask) {
    return _mm512_cmpeq_epi32_mask(_mm512_and_si512(v, alphaMask), alphaMask) == 0xFFFF;
  }
};

// How a row that starts at a given target word is copied: masked moves
// for the words before the first 64-byte boundary and for the tail, whole
// aligned stores between.
struct CopyPlan {
  __mmask16 headMask;
  __mmask16 tailMask;
  std::int32_t head;     // words before the boundary (at most the row)
  std::int32_t bodyEnd;  // where the tail starts
};

inline CopyPlan PlanCopyRow(const std::uint32_t* target, std::int32_t n) {
  std::int32_t head = static_cast<std::int32_t>((-reinterpret_cast<std::uintptr_t>(target) & 63) / 4);
  if (head > n) head = n;
  const std::int32_t bodyEnd = head + (n - head) / 16 * 16;
  return CopyPlan{Avx512::First(head), Avx512::First(n - bodyEnd), head, bodyEnd};
}

inline void CopyRowPlanned(std::uint32_t* d, const std::uint32_t* s, const CopyPlan& p) {
  if (p.headMask != 0) _mm512_mask_storeu_epi32(d, p.headMask, _mm512_maskz_loadu_epi32(p.headMask, s));
  for (std::int32_t i = p.head; i < p.bodyEnd; i += 16) _mm512_store_si512(d + i, _mm512_loadu_si512(s + i));
  if (p.tailMask != 0)
    _mm512_mask_storeu_epi32(d + p.bodyEnd, p.tailMask, _mm512_maskz_loadu_epi32(p.tailMask, s + p.bodyEnd));
}

// Copies of up to kLargeCopyPixels, one row at a time, each row's stores
// on 64-byte boundaries of the target (CopyPlan): no store spans two cache
// lines and no pixel is written twice. A card's rows lie a view's width
// apart and their lines crowd a few sets of the core's cache: fewer,
// whole-line stores wait less on them than two rows of 32-byte stores at
// a time (measured). Where every row starts at the same place in its
// 64-byte line (the target's stride a multiple of 16 words, as a view's
// is), the plan is made once.
void CopyAvx512(std::uint32_t* target, std::ptrdiff_t targetStride, const std::uint32_t* source,
                std::ptrdiff_t sourceStride, std::int32_t n, std::int32_t rows, const RowParams&) {
  const std::int64_t total = std::int64_t{n} * rows;
  if (total >= kLargeCopyPixels) {
    for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride)
      CopyRowOfBlock<Avx512>(target, source, n, total);
    return;
  }
  if (targetStride % 16 == 0) {
    const CopyPlan plan = PlanCopyRow(target, n);
    for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride)
      CopyRowPlanned(target, source, plan);
    return;
  }
  for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride)
    CopyRowPlanned(target, source, PlanCopyRow(target, n));
}

}  // namespace

RowFunction GetRowFunctionAvx512(RowOp op) {
  if (op == RowOp::kCopy) return &CopyAvx512;
  return VectorRowFunction<Avx512>(op);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#pragma GCC diagnostic pop
#endif

#endif
