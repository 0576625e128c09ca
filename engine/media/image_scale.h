// Image scaling: a rectangle of a pixel block resampled to a new size, for
// sprites drawn at a size other than their source rectangle's and for the
// canvas's resize. Three scalers, each with its own fixed-point step rule:
//
//   ScaleImage32          nearest, 22.10, step (srcW - 1) / (dstW - 1), +512 rounding
//   ScaleImage32Bilinear  bilinear, 16.16, same step form, border pixels unfiltered
//   ScaleImageIndexed     nearest, 22.10, step srcW / dstW, truncating
//
// The whole-block scalers return a new zero-filled block from std::calloc
// that the caller releases with std::free (so a canvas can hand it to an
// ImageDesc); none when a size is 0 or less or the block cannot be had.
// The row sources give the same pixels row by row without the block; the
// sprite drawing streams them into the blitters.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/blit_rows.h"
#include "engine/media/blit_types.h"
#include "engine/media/scratch_array.h"

// ---- whole blocks -----------------------------------------------------------

std::uint32_t* ScaleImage32(const std::uint32_t* pixels, std::int32_t imageWidth, std::int32_t imageHeight,
                            std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH,
                            std::int32_t dstW, std::int32_t dstH);

std::uint32_t* ScaleImage32Bilinear(const std::uint32_t* pixels, std::int32_t imageWidth,
                                    std::int32_t imageHeight, std::int32_t srcX, std::int32_t srcY,
                                    std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH);

// Pixels of one byte (index), or two (index, alpha) when imageFlags has 8.
std::uint8_t* ScaleImageIndexed(const std::uint8_t* pixels, std::int32_t imageWidth, std::int32_t imageHeight,
                                std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH,
                                std::int32_t dstW, std::int32_t dstH, std::uint32_t imageFlags);

// ---- samplers ---------------------------------------------------------------

// The word at (fx >> 16, fy >> 16), each clamped into the block; a sample
// that had to be moved comes back with alpha 0.
std::uint32_t SampleNearestClamped(const SampleImage& image, std::int32_t fx, std::int32_t fy);
// The same at whole-pixel coordinates.
std::uint32_t SampleNearestClampedAt(const SampleImage& image, std::int64_t x, std::int64_t y);

// The four words at (fx >> 16, fy >> 16) and right of and below it, mixed
// with the weights of the 16.16 fractions; the caller keeps x + 1 and y + 1
// inside the block.
std::uint32_t SampleBilinear(const SampleImage& image, std::int32_t fx, std::int32_t fy);

// The bilinear mix of a (top-left), b (right), c (below), d (diagonal) with
// fraction bytes wx, wy, two channels per multiplication.
inline std::uint32_t BilinearMix(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                 std::uint32_t wx, std::uint32_t wy) {
  const std::uint32_t w11 = (wx * wy) >> 8;
  const std::uint32_t w10 = wx - w11;
  const std::uint32_t w01 = wy - w11;
  const std::uint32_t w00 = 256 - wx - wy + w11;
  const std::uint32_t high = (((a & 0xFF00FF00u) >> 8) * w00 + ((b & 0xFF00FF00u) >> 8) * w10 +
                              ((c & 0xFF00FF00u) >> 8) * w01 + ((d & 0xFF00FF00u) >> 8) * w11) &
                             0xFF00FF00u;
  const std::uint32_t low =
      (((a & 0x00FF00FFu) * w00 + (b & 0x00FF00FFu) * w10 + (c & 0x00FF00FFu) * w01 + (d & 0x00FF00FFu) * w11) &
       0xFF00FF00u) >>
      8;
  return high | low;
}

// ---- row sources ------------------------------------------------------------

// The rows of ScaleImage32's result.
class NearestRows32 : public RowSource32 {
 public:
  NearestRows32(const std::uint32_t* pixels, std::int32_t stride, std::int32_t srcX, std::int32_t srcY,
                std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH);

  const std::uint32_t* Row(std::int32_t row, std::int32_t first, std::int32_t count) override;
  void CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out) override;
  void CopyRows(std::int32_t firstRow, std::int32_t rows, std::int32_t first, std::int32_t count, std::uint32_t* out,
                std::ptrdiff_t outStride, RowFunction copy) override;
  bool SameAsRowAbove(std::int32_t row) const override;

 private:
  std::int32_t SourceRow(std::int32_t row) const;
  // The columns of target columns first .. first + count - 1, made when
  // they change.
  const NearestColumns& Columns(std::int32_t first, std::int32_t count);
  const std::uint32_t* SourceRowPixels(std::int32_t row) const {
    return pixels_ + static_cast<std::ptrdiff_t>(srcY_ + SourceRow(row)) * stride_ + srcX_;
  }

  const std::uint32_t* pixels_;
  std::int32_t stride_;
  std::int32_t srcX_;
  std::int32_t srcY_;
  std::int32_t srcW_;
  std::int32_t lastRow_;
  std::int64_t stepX_;
  std::int64_t stepY_;
  NearestRowsFunction run_;
  ScratchArray<NearestGroup, 64> groups_;
  NearestColumns columns_;
  std::int32_t columnsFirst_ = -1;
  ScratchArray<std::uint32_t, 512> buffer_;
  std::int32_t bufferRow_ = -1;  // the source row the buffer holds, with bufferFirst_/bufferCount_
  std::int32_t bufferFirst_ = 0;
  std::int32_t bufferCount_ = 0;
};

// The rows of ScaleImage32Bilinear's result. The image is the whole block
// (width = stride, height = all its rows).
class BilinearRows32 : public RowSource32 {
 public:
  BilinearRows32(const SampleImage& image, std::int32_t srcX, std::int32_t srcY, std::int32_t srcW,
                 std::int32_t srcH, std::int32_t dstW, std::int32_t dstH);

  const std::uint32_t* Row(std::int32_t row, std::int32_t first, std::int32_t count) override;
  void CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out) override;
  bool SameAsRowAbove(std::int32_t row) const override { return row > 0 && stepY_ == 0; }

 private:
  // The source column (fx >> 16) and its fraction byte of each target
  // column first .. first + count - 1.
  void PrepareColumns(std::int32_t first, std::int32_t count);

  SampleImage image_;
  std::int32_t srcX_;
  std::int32_t srcY_;
  std::int32_t srcW_;
  std::int32_t srcH_;
  std::int64_t stepX_;
  std::int64_t stepY_;
  bool inside_;  // the rectangle lies inside the image: no sample is clamped
  BilinearRunFunction mix_;
  ScratchArray<std::int32_t, 512> columns_;
  ScratchArray<std::uint32_t, 512> weights_;  // fraction bytes, each held twice
  std::int32_t columnsFirst_ = -1;
  std::int32_t innerFirst_ = 0;  // the run of columns whose pixels are mixed
  std::int32_t innerEnd_ = 0;
  ScratchArray<std::uint32_t, 512> buffer_;
};
