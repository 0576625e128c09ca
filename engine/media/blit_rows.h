// The drawing modes of the blitters and the row kernels that apply them.
//
// Every unrotated and nearest-rotated blitter reduces one draw to a mode
// (what happens to a target pixel under a source pixel) and its parameters
// (opacity byte, tint, threshold), chosen once per call from the opacity and
// the tint. The unrotated ones then run a row kernel over each clipped row;
// row kernels exist in a plain form and, on x86-64, in SSE2, AVX2 and
// AVX-512 forms that give the same bytes (the wider ones only where the
// processor has them).
//
// Section index:
//   modes and parameters     OpMode, RowOp, RowParams, BlitOp
//   mode selection           Blit32Op, PixelAlphaOp
//   row kernels              SimdLevel, GetRowFunction, GetBilinearRunFunction,
//                            PlanNearestColumns, GetNearestRowsFunction
//   unrotated row walk       RowSource32, UnrotatedCut, BlitUnrotated32
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/media/blit_types.h"

// ---- modes and parameters ---------------------------------------------------

// Where the mix weight k of a pixel comes from.
enum class KSource : std::uint8_t {
  kConst,        // the opacity byte a8
  kAlpha,        // the source alpha
  kAlphaScaled,  // (source alpha * a8) >> 8
};

// What becomes of the target's alpha byte.
enum class AlphaOut : std::uint8_t { kOpaque, kMax, kKeep };

// One drawing mode, as compile-time data of the kernels.
struct OpMode {
  bool copy = false;        // the target word becomes the source word
  KSource k = KSource::kConst;
  bool tint = false;        // mix toward the tint colour instead of the target
  bool emptyCopy = false;   // over target alpha 0: source colour, alpha k
  AlphaOut alpha = AlphaOut::kOpaque;
  bool needOpaque = false;  // only over target pixels of alpha 255
};

inline constexpr OpMode kModeCopy{.copy = true};
inline constexpr OpMode kModeKeyedCopy{.copy = true};
inline constexpr OpMode kModeMixConst{};
inline constexpr OpMode kModeTintConst{.tint = true};
inline constexpr OpMode kModeAlphaOver{.k = KSource::kAlpha, .emptyCopy = true, .alpha = AlphaOut::kMax};
inline constexpr OpMode kModeAlphaOverScaled{.k = KSource::kAlphaScaled, .emptyCopy = true, .alpha = AlphaOut::kMax};
inline constexpr OpMode kModeAlphaTint{.k = KSource::kAlpha, .tint = true};
inline constexpr OpMode kModeAlphaTintScaled{.k = KSource::kAlphaScaled, .tint = true};
inline constexpr OpMode kModeOpaqueAlpha{.k = KSource::kAlpha, .alpha = AlphaOut::kKeep, .needOpaque = true};
inline constexpr OpMode kModeOpaqueAlphaScaled{.k = KSource::kAlphaScaled, .alpha = AlphaOut::kKeep, .needOpaque = true};
inline constexpr OpMode kModeOpaqueTint{.k = KSource::kAlpha, .tint = true, .alpha = AlphaOut::kKeep, .needOpaque = true};
inline constexpr OpMode kModeOpaqueTintScaled{.k = KSource::kAlphaScaled, .tint = true, .alpha = AlphaOut::kKeep, .needOpaque = true};

// The modes by name, for run-time choice.
enum class RowOp : std::uint8_t {
  kNone,               // draws nothing
  kCopy,               // every pixel copied whole
  kKeyedCopy,          // pixels above the threshold copied whole
  kMixConst,           // colour mix(s, d, a8), alpha 255
  kTintConst,          // colour mix(s, tint, a8), alpha 255
  kAlphaOver,          // per-pixel alpha over the target, k = s.a
  kAlphaOverScaled,    // the same with k = (s.a * a8) >> 8
  kAlphaTint,          // colour mix(s, tint, k), alpha 255, k = s.a
  kAlphaTintScaled,
  kOpaqueAlpha,        // colour mix(s, d, k) over opaque target pixels only
  kOpaqueAlphaScaled,
  kOpaqueTint,         // colour mix(s, tint, k) over opaque target pixels only
  kOpaqueTintScaled,
};

struct RowParams {
  std::int32_t threshold = 0;  // a pixel is drawn only when its alpha is above this
  std::uint32_t a8 = 0;        // opacity byte
  std::uint32_t tint = 0;      // tint colour as a target word: 0x00RRGGBB
};

struct BlitOp {
  RowOp op = RowOp::kNone;
  RowParams params;
};

// ---- mode selection ---------------------------------------------------------

// The opacity byte: o * 255.0 truncated, kept to its low byte (so 1.0 gives
// 255); 0 for a value that is not a number or lies far out of range.
std::uint32_t OpacityByte(double opacity);
// A 0x00BBGGRR tint colour as the target word 0x00RRGGBB.
std::uint32_t TintWord(std::uint32_t tint);

// The mode of an image without per-pixel alpha (the opacity rows of the
// unrotated and nearest-rotated 32-bit blitters).
BlitOp Blit32Op(double opacity, std::uint32_t tint);
// The mode of a per-pixel-alpha image. rotatedSplit gives the opacity
// ranges of the rotated blitter (k = s.a for o < 0 or o >= 1, scaled for
// 0 <= o < 1) instead of the unrotated ones (o = 0 untinted draws nothing).
BlitOp PixelAlphaOp(double opacity, std::uint32_t tint, bool overOpaque, bool rotatedSplit);

// ---- row kernels ------------------------------------------------------------

enum class SimdLevel : std::uint8_t { kPlain, kSse2, kAvx2, kAvx512 };

// The widest level this processor runs.
SimdLevel BestSimdLevel();

// A kernel applies its mode to `rows` rows of `count` pixels: target row r
// starts at target + r * targetStride, source row r at source + r *
// sourceStride (strides in words).
using RowFunction = void (*)(std::uint32_t* target, std::ptrdiff_t targetStride, const std::uint32_t* source,
                             std::ptrdiff_t sourceStride, std::int32_t count, std::int32_t rows,
                             const RowParams& params);

// The kernel of op at the given level (a lower level where the wider one
// is not built or not supported); none for RowOp::kNone. The scaled runs
// below have no AVX-512 form: that level gives their AVX2 one.
RowFunction GetRowFunction(RowOp op, SimdLevel level);

// The inside pixels of one bilinear row: for each i < count, the mix of
// top[c], top[c + 1], below[c], below[c + 1] with c = columns[i], the
// fraction byte wx of weights[i] (held twice: wx | wx << 16) and the row's
// fraction byte wy, exactly as BilinearMix. The columns rise with i, and
// no word of either row at or beyond `limit` is read.
using BilinearRunFunction = void (*)(const std::uint32_t* top, const std::uint32_t* below,
                                     const std::int32_t* columns, const std::uint32_t* weights, std::uint32_t wy,
                                     std::int32_t count, std::int64_t limit, std::uint32_t* out);
BilinearRunFunction GetBilinearRunFunction(SimdLevel level);

// The columns of a row of the 22.10 nearest scale, made once for all the
// rows of a draw: groups of eight target pixels, pixel k of a group taking
// word base + index[k] of the source row. The last group ends at the row's
// end (so it overlaps the one before when the count is not a multiple of
// eight); a row shorter than eight pixels is one group of that many.
struct NearestGroup {
  std::int32_t base;
  std::int32_t index[8];
};
struct NearestColumns {
  const NearestGroup* groups = nullptr;
  std::int32_t count = 0;  // target pixels
  // Every index lies in 0 .. 23 and every group's 24 words from its base
  // lie inside the row: the vector form reads them as three vectors.
  bool windowed = false;
};
// The number of groups of a row of count pixels.
inline std::int32_t NearestGroupCount(std::int32_t count) { return (count + 7) / 8; }
// Fills NearestGroupCount(count) groups with the columns
// min((position + i * step) >> 10, rowLength - 1) for i < count (position
// >= 0, step >= 0, rowLength >= 1); no word at or beyond rowLength is read.
NearestColumns PlanNearestColumns(std::int64_t position, std::int64_t step, std::int32_t count,
                                  std::int32_t rowLength, NearestGroup* groups);

// Target rows of the nearest scale: target row j (at out + j * outStride)
// takes the columns of source row rows[j]; where rows[j] equals rows[j - 1]
// the target row above is copied instead.
using NearestRowsFunction = void (*)(std::uint32_t* out, std::ptrdiff_t outStride, const std::uint32_t* const* rows,
                                     std::int32_t rowCount, const NearestColumns& columns);
NearestRowsFunction GetNearestRowsFunction(SimdLevel level);

// ---- unrotated row walk -----------------------------------------------------

// The rows of a source rectangle, plain or scaled on the fly.
class RowSource32 {
 public:
  RowSource32() = default;
  virtual ~RowSource32() = default;
  RowSource32(const RowSource32&) = delete;
  RowSource32& operator=(const RowSource32&) = delete;

  // Pixels first .. first + count - 1 of row `row` of the rectangle; valid
  // until the next call.
  virtual const std::uint32_t* Row(std::int32_t row, std::int32_t first, std::int32_t count) = 0;
  // Writes the same pixels into out.
  virtual void CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out);
  // Writes rows firstRow .. firstRow + rows - 1 into out, out + outStride
  // ...; copy is a copy kernel at the caller's level, for rows that repeat
  // the one above.
  virtual void CopyRows(std::int32_t firstRow, std::int32_t rows, std::int32_t first, std::int32_t count,
                        std::uint32_t* out, std::ptrdiff_t outStride, RowFunction copy);
  // True when row `row` holds the same pixels as row - 1.
  virtual bool SameAsRowAbove(std::int32_t /*row*/) const { return false; }
};

// An unrotated rectangle cut to a clip rectangle (itself cut to the
// target): the target position, the first source column and row, and the
// size left. A left or top overhang moves the first source column or row
// by the same amount.
struct UnrotatedCut {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t first = 0;
  std::int32_t firstRow = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// False when nothing of the rectangle is left.
bool CutToClip(const PaintSurface& target, const BlitRect& clip, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height, UnrotatedCut& cut);

// Draws a width x height rectangle whose top-left pixel goes to (x, y),
// cut to the clip rectangle (and to the target), row by row with the
// kernel of op: a rectangle of a block read in place (pixels is its
// top-left word, stride the block's words per row), or made rows.
void BlitUnrotated32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                     std::int32_t width, std::int32_t height, const BlitOp& op, const std::uint32_t* pixels,
                     std::ptrdiff_t stride, SimdLevel level);
void BlitUnrotated32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                     std::int32_t width, std::int32_t height, const BlitOp& op, RowSource32& rows,
                     SimdLevel level);
