/*
 * Draws a rectangle of 32-bit pixels onto a 32-bit target. The unrotated entry points turn opacity
 * and tint into a BlitOp and pass through BlitUnrotated to the row kernels, which do their own
 * clipping. The plain rotated ones go through BlitRotated, where a RotatedSquare gives runs of
 * target pixels with their source positions. The inverse and filtered draws build their square
 * themselves, because neither uses a BlitOp. Nothing is kept between calls.
 */
#include "engine/media/blit32.h"

#include "engine/media/blit_rows.h"
#include "engine/media/rotated_runs.h"

namespace {

BlitRect ClipToTarget(const PaintSurface& target, const BlitRect& clip) {
  return IntersectBlitRect(clip, BlitRect{0, 0, target.width, target.height});
}

// The rectangle is not compared with the block's size, so it must already lie inside the block.
bool CanDraw(const PaintSurface& target, const Source32& source) {
  return target.pixels && source.pixels && source.width > 0 && source.height > 0;
}

void BlitUnrotated(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                   const Source32& source, const BlitOp& op) {
  if (!CanDraw(target, source)) return;
  // The pointer is moved to the rectangle's first pixel, so later coordinates count from 0: with
  // stride 64, x 3 and y 2 it advances 2 * 64 + 3 = 131 words. The clip goes on uncut, since
  // BlitUnrotated32 cuts it to the target.
  BlitUnrotated32(target, x, y, clip, source.width, source.height, op,
                  source.pixels + static_cast<std::ptrdiff_t>(source.y) * source.stride + source.x, source.stride,
                  BestSimdLevel());
}

void BlitRotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                 const Source32& source, double angle, const BlitOp& op) {
  if (!CanDraw(target, source) || op.op == RowOp::kNone) return;
  const RotatedSquare square(cornerX, cornerY, source.width, source.height, angle, false,
                             ClipToTarget(target, clip));
  const std::uint32_t* origin =
      source.pixels + static_cast<std::ptrdiff_t>(source.y) * source.stride + source.x;
  const std::ptrdiff_t stride = source.stride;
  // WithOpMode turns the run-time mode into a template argument, so the mode is not chosen again
  // for each pixel. The fetch answers true throughout because a 32-bit source has no colour key to
  // skip.
  WithOpMode(op.op, [&]<OpMode M>() {
    DrawRotatedRuns<M>(target, square, op.params, [&](std::int32_t sx, std::int32_t sy, std::uint32_t& s) {
      s = origin[sy * stride + sx];
      return true;
    });
  });
}

}  // namespace

void Blit32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
            const Source32& source, double opacity, std::uint32_t tint) {
  BlitUnrotated(target, x, y, clip, source, Blit32Op(opacity, tint));
}

void Blit32PixelAlpha(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                      const Source32& source, double opacity, std::uint32_t tint) {
  BlitUnrotated(target, x, y, clip, source, PixelAlphaOp(opacity, tint, false, false));
}

void Blit32PixelAlphaOverOpaque(const PaintSurface& target, std::int32_t x, std::int32_t y,
                                const BlitRect& clip, const Source32& source, double opacity,
                                std::uint32_t tint) {
  BlitUnrotated(target, x, y, clip, source, PixelAlphaOp(opacity, tint, true, false));
}

void Blit32Rotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                   const Source32& source, double angle, double opacity, std::uint32_t tint) {
  BlitRotated(target, cornerX, cornerY, clip, source, angle, Blit32Op(opacity, tint));
}

void Blit32RotatedPixelAlpha(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                             const BlitRect& clip, const Source32& source, double angle, double opacity,
                             std::uint32_t tint) {
  // The last flag selects the rotated opacity rule: at 0.0 this still draws, with a scaled alpha
  // of 0, where the unrotated untinted draw does nothing.
  BlitRotated(target, cornerX, cornerY, clip, source, angle, PixelAlphaOp(opacity, tint, false, true));
}

void Blit32Inverse(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                   const Source32& source, double angle, double opacity) {
  if (opacity == 0.0 || !CanDraw(target, source)) return;
  const RotatedSquare square(cornerX, cornerY, source.width, source.height, angle, false,
                             ClipToTarget(target, clip));
  const std::uint32_t* origin =
      source.pixels + static_cast<std::ptrdiff_t>(source.y) * source.stride + source.x;
  const std::ptrdiff_t stride = source.stride;
  // The inverted target word stands in as the "source" of a whole copy.
  std::uint32_t* pixels = target.pixels;
  const std::ptrdiff_t targetStride = target.width;
  square.ForEachRun([&](const RotatedRun& run) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(run.y) * targetStride;
    std::int64_t u = run.u;
    std::int64_t v = run.v;
    // u and v are source positions with 10 fraction bits: u = 2560 reads column 2. The loop tests
    // no bounds, so a run must stay inside both source and target.
    for (std::int32_t x = run.x0; x < run.x1; ++x, u += square.StepU(), v += square.StepV()) {
      // Source alpha serves as a yes-or-no mask here. A target word 0xFF102030 becomes 0xFFEFDFCF.
      if (AlphaOf(origin[(v >> 10) * stride + (u >> 10)]) != 0) row[x] = (~row[x] & 0xFFFFFFu) | 0xFF000000u;
    }
  });
}

void Blit32RotatedFiltered(const PaintSurface& target, const SampleImage& source, const BlitRect& clip,
                           std::int32_t cornerX, std::int32_t cornerY, std::int32_t srcX, std::int32_t srcY,
                           std::int32_t width, std::int32_t height, double angle, double opacity) {
  if (!target.pixels || !source.pixels || width <= 0 || height <= 0) return;
  // The view starts at row srcY; srcX is added to the x position.
  SampleImage view = source;
  // Moving the view down makes row 0 the rectangle's first row, and the new height ends the y
  // clamp at its last. Columns are not moved, so x is clamped against the whole block's width.
  if (srcY != 0) {
    view.pixels = source.pixels + static_cast<std::ptrdiff_t>(srcY) * source.width;
    view.height = height;
  }
  const RotatedSquare square(cornerX, cornerY, width, height, angle, true, ClipToTarget(target, clip));
  const std::uint32_t* origin = view.pixels + srcX;
  const std::ptrdiff_t stride = view.width;
  // The first sampler clamps its position; the second reads directly and suits only positions
  // inside the view.
  DrawFilteredRuns(
      target, square, OpacityByte(opacity),
      [&](std::int32_t sx, std::int32_t sy) { return FetchPixelClamped(view, srcX + sx, sy); },
      [&](std::int32_t sx, std::int32_t sy) { return origin[sy * stride + sx]; });
}

std::uint32_t FetchPixelClamped(const SampleImage& view, std::int32_t x, std::int32_t y) {
  return SampleNearestClampedAt(view, x, y);
}

// The weight is cut to its low byte before blending, so 256 counts as 0.
void BlendPixel(std::uint32_t* d, std::uint32_t c, std::uint32_t k) { BlendWord(*d, c, k & 255u); }
