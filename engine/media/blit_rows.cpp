/*
 * Decides how a draw combines pixels, picks the fastest kernel the processor can run for it, and
 * walks the visible rows. Opacity and tint first become a BlitOp; BlitUnrotated32 then cuts the
 * rectangle to clip and target, looks the kernel up by mode and SIMD level, and calls it on the
 * rows that remain. Nearest and bilinear scaling get their kernels by the same level rule, and
 * nearest scaling plans its columns once for use on many rows. The processor test and the kernel
 * table are computed on first use and then shared by later calls.
 */
#include "engine/media/blit_rows.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "engine/media/image_scale.h"
#include "engine/media/pixel_ops.h"

// Defined by the vector translation units (none on other processors).
RowFunction GetRowFunctionSse2(RowOp op);
// Fetched only after Avx2Runs or Avx512Runs agreed, since a kernel with instructions the processor
// lacks would stop the program.
RowFunction GetRowFunctionAvx2(RowOp op);
RowFunction GetRowFunctionAvx512(RowOp op);
BilinearRunFunction GetBilinearRunFunctionSse2();
BilinearRunFunction GetBilinearRunFunctionAvx2();
NearestRowsFunction GetNearestRowsFunctionAvx2();

// Right and bottom edges are exclusive: columns 0 to 100 and 80 to 200 share 80 to 100. Rectangles
// that do not meet would give negative sizes, so the result becomes all zeros instead.
BlitRect IntersectBlitRect(const BlitRect& a, const BlitRect& b) {
  BlitRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
             a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.IsEmpty()) return BlitRect{};
  return r;
}

// ---- mode selection ---------------------------------------------------------

std::uint32_t OpacityByte(double opacity) {
  const double v = opacity * 255.0;
  // Converting a double outside the int32 range is undefined, so such values give 0. The test is
  // written as a negation so that NaN, which fails both comparisons, ends here too.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  // The fraction is cut and the low byte kept, without clamping: 0.5 gives 127, 2.0 gives 510 &
  // 255 = 254, and -0.5 gives -127, which becomes 129.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFu;
}

// Swaps the red and blue bytes, because a tint has red lowest and a pixel word has blue lowest.
// The top byte is dropped: 0x80112233 becomes 0x00332211.
std::uint32_t TintWord(std::uint32_t tint) {
  return ((tint & 0xFFu) << 16) | (tint & 0xFF00u) | ((tint >> 16) & 0xFFu);
}

namespace {

// The tint's top byte is kept apart as the threshold, since TintWord loses it.
BlitOp MakeOp(RowOp op, double opacity, std::uint32_t tint, bool tinted) {
  BlitOp r;
  r.op = op;
  r.params.a8 = OpacityByte(opacity);
  r.params.tint = TintWord(tint);
  r.params.threshold = tinted ? static_cast<std::int32_t>(tint >> 24) : 0;
  return r;
}

}  // namespace

// An opacity of zero or below, or NaN, passes neither test and yields the empty operation, which
// the callers skip.
BlitOp Blit32Op(double o, std::uint32_t tint) {
  const bool tinted = tint != kNoTint;
  if (o >= 1.0) return MakeOp(RowOp::kKeyedCopy, o, tint, false);  // the tint plays no part
  if (o > 0.0) return MakeOp(tinted ? RowOp::kTintConst : RowOp::kMixConst, o, tint, tinted);
  return BlitOp{};
}

// Settles two things: whether the source alpha is used as it is or scaled by the opacity, and
// which of eight modes does it. The opacity rules differ at exactly 0.0: the rotated split scales
// by 0, a tinted draw uses the plain alpha, and an untinted draw does nothing. Below 0.0 the three
// agree on the plain alpha, and from 1.0 up as well.
BlitOp PixelAlphaOp(double o, std::uint32_t tint, bool overOpaque, bool rotatedSplit) {
  const bool tinted = tint != kNoTint;
  // Which k the opacity gives: the source alpha, the scaled alpha, or none.
  enum { kNoDraw, kPlainK, kScaledK } kind = kNoDraw;
  // Tested before the tint, so a rotated draw follows the same opacity rule with or without one.
  // The closing comparison in each branch still matters: NaN fails it and leaves kNoDraw.
  if (rotatedSplit) {
    if (o < 0.0 || o >= 1.0)
      kind = kPlainK;
    else if (o >= 0.0)
      kind = kScaledK;
  } else if (tinted) {
    if (o >= 1.0 || o <= 0.0)
      kind = kPlainK;
    else if (o > 0.0)
      kind = kScaledK;
  } else {
    if (o >= 1.0 || o < 0.0)
      kind = kPlainK;
    else if (o > 0.0)
      kind = kScaledK;
  }
  if (kind == kNoDraw) return BlitOp{};
  const bool scaled = kind == kScaledK;
  RowOp op;
  if (overOpaque) {
    op = tinted ? (scaled ? RowOp::kOpaqueTintScaled : RowOp::kOpaqueTint)
                : (scaled ? RowOp::kOpaqueAlphaScaled : RowOp::kOpaqueAlpha);
  } else {
    op = tinted ? (scaled ? RowOp::kAlphaTintScaled : RowOp::kAlphaTint)
                : (scaled ? RowOp::kAlphaOverScaled : RowOp::kAlphaOver);
  }
  return MakeOp(op, o, tint, tinted);
}

// ---- row kernels ------------------------------------------------------------

namespace {

// Strides count words, while memcpy needs bytes, hence the factor 4. Source and target rows must
// not overlap.
void CopyWords(std::uint32_t* target, std::ptrdiff_t targetStride, const std::uint32_t* source,
               std::ptrdiff_t sourceStride, std::int32_t count, std::int32_t rows, const RowParams&) {
  for (std::int32_t r = 0; r < rows; ++r, target += targetStride, source += sourceStride)
    std::memcpy(target, source, static_cast<std::size_t>(count) * 4);
}

// The whole copy has a kernel of its own; other modes take the scalar template made for them. The
// result stays null if WithOpMode does not call back.
RowFunction GetPlainRowFunction(RowOp op) {
  if (op == RowOp::kCopy) return &CopyWords;
  RowFunction f = nullptr;
  WithOpMode(op, [&f]<OpMode M>() { f = &ScalarRows<M>; });
  return f;
}

}  // namespace

SimdLevel BestSimdLevel() {
#if defined(__x86_64__)
  // Tested from widest to narrowest. AVX-512 counts only when both the F and BW parts are there;
  // SSE2 needs no test because every x86-64 processor has it.
  static const SimdLevel level = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                                     ? SimdLevel::kAvx512
                                 : __builtin_cpu_supports("avx2") ? SimdLevel::kAvx2
                                                                  : SimdLevel::kSse2;
  return level;
#else
  return SimdLevel::kPlain;
#endif
}

bool FastStringCopy() {
#if defined(__x86_64__)
  // Leaf 7, EBX bit 9: enhanced REP MOVSB/STOSB.
  static const bool fast = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The call returns 0 when the processor does not offer this leaf, and the bit is then not
    // looked at.
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 9)) != 0;
  }();
  return fast;
#else
  return false;
#endif
}

namespace {

// Whether the level asked for, and this processor, reach AVX2 (or AVX-512).
bool Avx2Runs(SimdLevel level) { return level >= SimdLevel::kAvx2 && BestSimdLevel() >= SimdLevel::kAvx2; }
bool Avx512Runs(SimdLevel level) { return level == SimdLevel::kAvx512 && BestSimdLevel() == SimdLevel::kAvx512; }

}  // namespace

namespace {

// Where group g of a row of count pixels starts: the last group ends at the
// row's end.
std::int32_t NearestGroupStart(std::int32_t g, std::int32_t count) {
  // Moving the last group back keeps it full and inside the row: for 20 pixels the groups start at
  // 0, 8 and 12, not 16, so pixels 12 to 15 are done twice with the same result. A row shorter
  // than 8 has one group at 0.
  return count >= 8 && g * 8 > count - 8 ? count - 8 : g * 8;
}

}  // namespace

// Works out once which source columns a scaled row reads, so that the kernels need no position
// arithmetic. The plan points into the caller's groups, which need room for
// NearestGroupCount(count) entries and must live as long as the plan.
NearestColumns PlanNearestColumns(std::int64_t position, std::int64_t step, std::int32_t count,
                                  std::int32_t rowLength, NearestGroup* groups) {
  NearestColumns plan;
  plan.groups = groups;
  plan.count = count;
  // A full window of 24 words can only be read from a row at least that long.
  plan.windowed = rowLength >= 24;
  const std::int64_t last = std::int64_t{rowLength} - 1;
  const std::int32_t groupCount = NearestGroupCount(count);
  const std::int32_t lanes = count < 8 ? count : 8;
  // Positions have 10 fraction bits. Only the right end is clamped, so position and step must not
  // be negative.
  auto column = [last](std::int64_t p) { return (p >> 10) < last ? p >> 10 : last; };
  for (std::int32_t g = 0; g < groupCount; ++g) {
    // Computed from the row's start, not carried over from the group before, because the last
    // group may overlap its neighbour.
    const std::int64_t p = position + NearestGroupStart(g, count) * step;
    // The window of 24 words starts at the group's first column, or ends
    // at the row's end.
    std::int64_t base = column(p);
    // With a row of 100 words the base goes no higher than 76, so the window ends at column 99.
    // The indices below are taken from the moved base and still name the same columns.
    if (plan.windowed && base > last - 23) base = last - 23;
    NearestGroup& group = groups[g];
    group.base = static_cast<std::int32_t>(base);
    std::int64_t q = p;
    std::int64_t widest = 0;
    std::int32_t k = 0;
    for (; k < lanes; ++k, q += step) {
      // With a step of 2048, two columns per pixel, a group at the row's start has indices 0 to 14
      // and fits the window. With 4096 they reach 28 and do not.
      const std::int64_t index = column(q) - base;
      group.index[k] = static_cast<std::int32_t>(index);
      widest = index;  // the columns rise with k
    }
    // Unused lanes of a short row point at the group's base, a column that exists.
    for (; k < 8; ++k) group.index[k] = 0;
    // One group that is too wide ends windowed reading for the whole plan. Groups already filled
    // stay valid, as their indices are relative to their own base.
    if (widest > 23) plan.windowed = false;
  }
  return plan;
}

namespace {

void PlainNearestRows(std::uint32_t* out, std::ptrdiff_t outStride, const std::uint32_t* const* rows,
                      std::int32_t rowCount, const NearestColumns& columns) {
  const std::int32_t count = columns.count;
  const std::int32_t groupCount = NearestGroupCount(count);
  const std::int32_t lanes = count < 8 ? count : 8;
  for (std::int32_t j = 0; j < rowCount; ++j, out += outStride) {
    // When enlarging, neighbouring target rows often share a source row; equal pointers show this,
    // and the finished row above is copied instead of being sampled again.
    if (j > 0 && rows[j] == rows[j - 1]) {
      std::memcpy(out, out - outStride, static_cast<std::size_t>(count) * 4);
      continue;
    }
    for (std::int32_t g = 0; g < groupCount; ++g) {
      const NearestGroup& group = columns.groups[g];
      const std::int32_t at = NearestGroupStart(g, count);
      const std::uint32_t* words = rows[j] + group.base;
      for (std::int32_t k = 0; k < lanes; ++k) out[at + k] = words[group.index[k]];
    }
  }
}

}  // namespace

NearestRowsFunction GetNearestRowsFunction(SimdLevel level) {
#if defined(__x86_64__)
  // There is no SSE2 or AVX-512 version: SSE2 takes the plain loop, and AVX-512 passes the AVX2
  // test.
  if (Avx2Runs(level)) return GetNearestRowsFunctionAvx2();
#else
  (void)level;
#endif
  return &PlainNearestRows;
}

namespace {

// Both counts rest on the last enumerator. A mode or level added after it would fall outside the
// table and get no kernel.
constexpr std::size_t kRowOpCount = static_cast<std::size_t>(RowOp::kOpaqueTintScaled) + 1;
constexpr std::size_t kSimdLevelCount = static_cast<std::size_t>(SimdLevel::kAvx512) + 1;

RowFunction ChooseRowFunction(RowOp op, SimdLevel level) {
  if (op == RowOp::kNone) return nullptr;
#if defined(__x86_64__)
  // A level above the processor's falls through to the next one it can run: kAvx512 asked for on
  // an AVX2 machine ends at the AVX2 kernels.
  if (Avx512Runs(level)) return GetRowFunctionAvx512(op);
  if (Avx2Runs(level)) return GetRowFunctionAvx2(op);
  if (level != SimdLevel::kPlain) return GetRowFunctionSse2(op);
#else
  (void)level;
#endif
  return GetPlainRowFunction(op);
}

}  // namespace

RowFunction GetRowFunction(RowOp op, SimdLevel level) {
  // Chosen once for every mode and level: a draw only looks its kernel up.
  using Table = std::array<std::array<RowFunction, kRowOpCount>, kSimdLevelCount>;
  static const Table table = [] {
    Table t{};
    for (std::size_t l = 0; l < kSimdLevelCount; ++l)
      for (std::size_t o = 0; o < kRowOpCount; ++o)
        t[l][o] = ChooseRowFunction(static_cast<RowOp>(o), static_cast<SimdLevel>(l));
    return t;
  }();
  const auto o = static_cast<std::size_t>(op);
  const auto l = static_cast<std::size_t>(level);
  // Null is returned for kNone and for values outside the table. BlitUnrotated32 calls the result
  // untested, so it turns kNone away beforehand.
  return o < kRowOpCount && l < kSimdLevelCount ? table[l][o] : nullptr;
}

namespace {

// Each pixel mixes columns x and x + 1 of two rows, so the last column used needs a word to its
// right. The horizontal weight is the low 16 bits of its entry; the unnamed argument plays no part
// here.
void PlainBilinearRun(const std::uint32_t* top, const std::uint32_t* below, const std::int32_t* columns,
                      const std::uint32_t* weights, std::uint32_t wy, std::int32_t count, std::int64_t, std::uint32_t* out) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t x = columns[i];
    out[i] = BilinearMix(top[x], top[x + 1], below[x], below[x + 1], weights[i] & 0xFFFFu, wy);
  }
}

}  // namespace

BilinearRunFunction GetBilinearRunFunction(SimdLevel level) {
#if defined(__x86_64__)
  if (Avx2Runs(level)) return GetBilinearRunFunctionAvx2();
  if (level != SimdLevel::kPlain) return GetBilinearRunFunctionSse2();
#else
  (void)level;
#endif
  return &PlainBilinearRun;
}

// ---- unrotated row walk -----------------------------------------------------

void RowSource32::CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out) {
  std::memcpy(out, Row(row, first, count), static_cast<std::size_t>(count) * 4);
}

// Rows must be filled from the top down, because a repeated one is read back from the target just
// above. The first is always made, since its upper neighbour may lie outside the cut.
void RowSource32::CopyRows(std::int32_t firstRow, std::int32_t rows, std::int32_t first, std::int32_t count,
                           std::uint32_t* out, std::ptrdiff_t outStride, RowFunction copy) {
  for (std::int32_t j = 0; j < rows; ++j, out += outStride) {
    // A copy does not depend on the target: a repeated source row is the
    // target row above again.
    if (j > 0 && SameAsRowAbove(firstRow + j))
      copy(out, 0, out - outStride, 0, count, 1, RowParams{});
    else
      CopyRow(firstRow + j, first, count, out);
  }
}

// Finds the visible part of a rectangle, both where it lands and where reading starts. For x = -5,
// width 20 and a target 10 wide, first becomes 5, x becomes 0, and the width goes from 15 to 10.
bool CutToClip(const PaintSurface& target, const BlitRect& clip, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height, UnrotatedCut& cut) {
  const BlitRect c = IntersectBlitRect(clip, BlitRect{0, 0, target.width, target.height});
  if (c.IsEmpty()) return false;
  cut = UnrotatedCut{x, y, 0, 0, width, height};
  if (x < c.left) {
    cut.first = c.left - x;
    cut.width -= cut.first;
    cut.x = c.left;
  }
  if (y < c.top) {
    cut.firstRow = c.top - y;
    cut.height -= cut.firstRow;
    cut.y = c.top;
  }
  // The right and bottom cuts use the corner already moved above, so they must come after it.
  if (cut.width > c.right - cut.x) cut.width = c.right - cut.x;
  if (cut.height > c.bottom - cut.y) cut.height = c.bottom - cut.y;
  // A rectangle wholly outside the clip has ended up with a zero or negative size by now.
  return cut.width > 0 && cut.height > 0;
}

void BlitUnrotated32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                     std::int32_t width, std::int32_t height, const BlitOp& op, const std::uint32_t* pixels,
                     std::ptrdiff_t pixelStride, SimdLevel level) {
  UnrotatedCut cut;
  if (op.op == RowOp::kNone || !target.pixels || !pixels || !CutToClip(target, clip, x, y, width, height, cut))
    return;
  const std::ptrdiff_t stride = target.width;
  std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(cut.y) * stride + cut.x;
  const std::uint32_t* in = pixels + cut.firstRow * pixelStride + cut.first;
  std::int32_t count = cut.width;
  std::int32_t rows = cut.height;
  // The product is formed in 64 bits because count is an int32. An 800 by 600 sprite on a target
  // 800 wide becomes one row of 480000 pixels; the strides no longer matter then.
  if (stride == count && pixelStride == count && std::int64_t{count} * rows <= INT32_MAX) {
    // Both blocks hold the rows back to back (a sprite as wide as the
    // target): the kernels work pixel by pixel, so this is one long row,
    // and the start and tail of a row are paid once.
    count *= rows;
    rows = 1;
  }
  GetRowFunction(op.op, level)(out, stride, in, pixelStride, count, rows, op.params);
}

// The same draw for a source that supplies its rows on request. They need not lie together in
// memory, so they cannot be joined into one long row.
void BlitUnrotated32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                     std::int32_t width, std::int32_t height, const BlitOp& op, RowSource32& rows,
                     SimdLevel level) {
  UnrotatedCut cut;
  if (op.op == RowOp::kNone || !target.pixels || !CutToClip(target, clip, x, y, width, height, cut)) return;
  const RowFunction kernel = GetRowFunction(op.op, level);
  const std::ptrdiff_t stride = target.width;
  std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(cut.y) * stride + cut.x;
  if (op.op == RowOp::kCopy) {
    // Made rows are made in the target.
    rows.CopyRows(cut.firstRow, cut.height, cut.first, cut.width, out, stride, kernel);
    return;
  }
  // Each row is used up before the next is requested, so the source may reuse one buffer. The
  // strides are 0 because the kernel gets a single row at a time.
  for (std::int32_t j = 0; j < cut.height; ++j, out += stride)
    kernel(out, 0, rows.Row(cut.firstRow + j, cut.first, cut.width), 0, cut.width, 1, op.params);
}
