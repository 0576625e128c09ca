/*
 * Resamples a rectangle of pixels to a new size, as rows on demand or as a whole new block. The
 * row sources fix their steps when built, turn a target row and a run of target columns into
 * source positions, and pass these to run functions chosen by SIMD level. They keep the column
 * plan between calls, since it is the same for every row. The 32-bit block scalers build a row
 * source and let FillBlock pull its rows; the indexed scaler has a loop of its own. A row source
 * holds only a pointer to the pixels, so the block must outlive it, and its calls change its
 * caches.
 */
#include "engine/media/image_scale.h"

#include <cstdlib>
#include <cstring>


namespace {

// (srcSize - 1) / (dstSize - 1) in fixed point with `bits` fraction bits,
// or 0 when either size is below 2.
std::int64_t EndpointStep(std::int32_t srcSize, std::int32_t dstSize, int bits) {
  // A step of 0 keeps every target pixel on the first source pixel and avoids dividing by dstSize
  // - 1 when that is 0.
  if (srcSize < 2 || dstSize < 2) return 0;
  // The first and last pixels of both sides line up: 3 to 5 with 10 bits gives 2048 / 4 = 512,
  // half a source pixel per target pixel. The division truncates, so an inexact step falls a
  // little short of the last source pixel, never past it.
  return (static_cast<std::int64_t>(srcSize - 1) << bits) / (dstSize - 1);
}

// A zeroed block of count pixels of pixelBytes each; none when a size is 0
// or less or too large.
void* NewBlock(std::int32_t w, std::int32_t h, std::size_t pixelBytes) {
  // Tested before the casts, which would turn a negative size into a huge count.
  if (w <= 0 || h <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (count > SIZE_MAX / pixelBytes) return nullptr;
  return std::calloc(count, pixelBytes);
}

bool HasArea(std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH) {
  return srcW > 0 && srcH > 0 && dstW > 0 && dstH > 0;
}

}  // namespace

// ---- samplers ---------------------------------------------------------------

std::uint32_t SampleNearestClampedAt(const SampleImage& image, std::int64_t x, std::int64_t y) {
  // Records whether either coordinate was moved. In an image 10 wide, x = 12 reads column 9 and
  // returns its colour with alpha 0, while x = 9 returns the word unchanged. The image needs at
  // least one pixel, or there is nothing to clamp to.
  bool moved = false;
  if (x < 0) {
    x = 0;
    moved = true;
  } else if (x >= image.width) {
    x = image.width - 1;
    moved = true;
  }
  if (y < 0) {
    y = 0;
    moved = true;
  } else if (y >= image.height) {
    y = image.height - 1;
    moved = true;
  }
  const std::uint32_t word = image.pixels[y * image.width + x];
  return moved ? word & 0x00FFFFFFu : word;
}

std::uint32_t SampleNearestClamped(const SampleImage& image, std::int32_t fx, std::int32_t fy) {
  // The shift rounds down, so a position just left of or above the image becomes -1 and counts as
  // moved; a division would give 0 and keep the alpha.
  return SampleNearestClampedAt(image, fx >> 16, fy >> 16);
}

std::uint32_t SampleBilinear(const SampleImage& image, std::int32_t fx, std::int32_t fy) {
  const std::int64_t x = fx >> 16;
  const std::int64_t y = fy >> 16;
  const std::uint32_t* row = image.pixels + y * image.width + x;
  const std::uint32_t* below = row + image.width;
  // The top eight fraction bits are the weights: fx = 0x28000 is column 2 with weight 128, halfway
  // to column 3.
  return BilinearMix(row[0], row[1], below[0], below[1], static_cast<std::uint32_t>(fx >> 8) & 255u,
                     static_cast<std::uint32_t>(fy >> 8) & 255u);
}

// ---- row sources ------------------------------------------------------------

NearestRows32::NearestRows32(const std::uint32_t* pixels, std::int32_t stride, std::int32_t srcX,
                             std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, std::int32_t dstW,
                             std::int32_t dstH)
    : pixels_(pixels),
      stride_(stride),
      srcX_(srcX),
      srcY_(srcY),
      srcW_(srcW),
      lastRow_(srcH - 1),
      stepX_(EndpointStep(srcW, dstW, 10)),
      stepY_(EndpointStep(srcH, dstH, 10)),
      run_(GetNearestRowsFunction(BestSimdLevel())) {}

// Adding 512, half a unit, rounds to the nearest row. For 3 rows drawn as 5 the step is 512, and
// target rows 0 to 4 take source rows 0, 1, 1, 2, 2.
std::int32_t NearestRows32::SourceRow(std::int32_t row) const {
  const std::int64_t sy = (row * stepY_ + 512) >> 10;
  return sy > lastRow_ ? lastRow_ : static_cast<std::int32_t>(sy);
}

// True where an enlargement repeats a source row, as for target rows 2 and 4 of the 3 to 5
// example; row 0 has nothing above it.
bool NearestRows32::SameAsRowAbove(std::int32_t row) const {
  return row > 0 && SourceRow(row) == SourceRow(row - 1);
}

const NearestColumns& NearestRows32::Columns(std::int32_t first, std::int32_t count) {
  if (first != columnsFirst_ || count != columns_.count) {
    // The rounding half goes into the start position, so each column is rounded as SourceRow
    // rounds rows. Starting at first * stepX_ gives a clipped run the same pixels as the full row.
    columns_ = PlanNearestColumns(first * stepX_ + 512, stepX_, count, srcW_,
                                  groups_.Resize(static_cast<std::size_t>(NearestGroupCount(count))));
    columnsFirst_ = first;
  }
  return columns_;
}

void NearestRows32::CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out) {
  const std::uint32_t* source = SourceRowPixels(row);
  run_(out, 0, &source, 1, Columns(first, count));
}

// The row function passed in is ignored, because run_ does the copying itself. Target rows that
// repeat a source row simply get the same pointer.
void NearestRows32::CopyRows(std::int32_t firstRow, std::int32_t rows, std::int32_t first, std::int32_t count,
                             std::uint32_t* out, std::ptrdiff_t outStride, RowFunction) {
  // The source row of each target row, then all of them in one call.
  ScratchArray<const std::uint32_t*, 256> sources;
  const std::uint32_t** source = sources.Resize(static_cast<std::size_t>(rows));
  for (std::int32_t j = 0; j < rows; ++j) source[j] = SourceRowPixels(firstRow + j);
  run_(out, outStride, source, rows, Columns(first, count));
}

const std::uint32_t* NearestRows32::Row(std::int32_t row, std::int32_t first, std::int32_t count) {
  const std::int32_t sourceRow = SourceRow(row);
  // Keyed by source row, not target row, so repeated rows of an enlargement are copied once. The
  // pointer returned is the shared buffer, which the next call with another key overwrites.
  if (sourceRow != bufferRow_ || first != bufferFirst_ || count != bufferCount_) {
    CopyRow(row, first, count, buffer_.Resize(static_cast<std::size_t>(count)));
    bufferRow_ = sourceRow;
    bufferFirst_ = first;
    bufferCount_ = count;
  }
  return buffer_.data();
}

BilinearRows32::BilinearRows32(const SampleImage& image, std::int32_t srcX, std::int32_t srcY,
                               std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH)
    : image_(image),
      srcX_(srcX),
      srcY_(srcY),
      srcW_(srcW),
      srcH_(srcH),
      stepX_(EndpointStep(srcW, dstW, 16)),
      stepY_(EndpointStep(srcH, dstH, 16)),
      inside_(srcX >= 0 && srcY >= 0 && std::int64_t{srcX} + srcW <= image.width &&
              std::int64_t{srcY} + srcH <= image.height),
      mix_(GetBilinearRunFunction(BestSimdLevel())) {}

// Splits each 16.16 position into a column and a weight. For 3 columns drawn as 5 the step is
// 32768, giving columns 0, 0, 1, 1, 2 and weights 0, 128, 0, 128, 0; the inner run is then target
// columns 2 and 3, those strictly between the first and last source columns.
void BilinearRows32::PrepareColumns(std::int32_t first, std::int32_t count) {
  if (first == columnsFirst_ && static_cast<std::size_t>(count) == columns_.size()) return;
  std::int32_t* columns = columns_.Resize(static_cast<std::size_t>(count));
  std::uint32_t* weights = weights_.Resize(static_cast<std::size_t>(count));
  // Kept in 64 bits, since 16.16 in 32 bits would overflow from source column 32768 on.
  std::int64_t fx = first * stepX_;
  for (std::int32_t i = 0; i < count; ++i, fx += stepX_) {
    columns[i] = static_cast<std::int32_t>(fx >> 16);
    const auto wx = static_cast<std::uint32_t>((fx >> 8) & 255);
    weights[i] = wx | (wx << 16);
  }
  columnsFirst_ = first;
  // The columns rise with i: the inside ones form one run.
  innerFirst_ = 0;
  while (innerFirst_ < count && columns[innerFirst_] <= 0) ++innerFirst_;
  innerEnd_ = innerFirst_;
  while (innerEnd_ < count && columns[innerEnd_] < srcW_ - 1) ++innerEnd_;
}

void BilinearRows32::CopyRow(std::int32_t row, std::int32_t first, std::int32_t count, std::uint32_t* out) {
  PrepareColumns(first, count);
  const std::int32_t* columns = columns_.data();
  const std::int64_t fy = row * stepY_;
  std::int64_t iy = fy >> 16;
  if (iy > srcH_ - 1) iy = srcH_ - 1;
  const std::int64_t y = srcY_ + (fy >> 16);
  // The rectangle's border is taken unfiltered: border rows whole, and the
  // columns at either end of the others (the columns rise with i).
  std::int32_t i0 = count, i1 = count;
  // For a first or last source row both bounds stay at count, so the first border call fills the
  // whole row and the rest does nothing. Leaving out the last row and column keeps the right and
  // lower neighbours of a mixed pixel within the source rectangle.
  if (iy != 0 && iy != srcH_ - 1) {
    i0 = innerFirst_;
    i1 = innerEnd_;
  }
  const std::ptrdiff_t rowStart = y * image_.width + srcX_;
  auto border = [&](std::int32_t from, std::int32_t to) {
    if (inside_) {
      const std::uint32_t* row = image_.pixels + rowStart;
      for (std::int32_t i = from; i < to; ++i) out[i] = row[columns[i]];
    } else {
      // When the rectangle reaches past the image, border pixels are clamped one by one, and those
      // outside come back with alpha 0.
      for (std::int32_t i = from; i < to; ++i) out[i] = SampleNearestClampedAt(image_, srcX_ + columns[i], y);
    }
  };
  border(0, i0);
  if (i0 < i1) {
    const std::uint32_t* top = image_.pixels + rowStart;
    mix_(top, top + image_.width, columns + i0, weights_.data() + i0, static_cast<std::uint32_t>(fy >> 8) & 255u,
         i1 - i0, srcW_, out + i0);
  }
  border(i1, count);
}

const std::uint32_t* BilinearRows32::Row(std::int32_t row, std::int32_t first, std::int32_t count) {
  // Filled anew on every call, unlike the nearest rows, because the vertical weight changes even
  // between target rows that share a source row.
  std::uint32_t* buffer = buffer_.Resize(static_cast<std::size_t>(count));
  CopyRow(row, first, count, buffer);
  return buffer;
}

// ---- whole blocks -----------------------------------------------------------

namespace {

// Returns null when the block cannot be had; otherwise the block passes to the caller.
std::uint32_t* FillBlock(RowSource32& rows, std::int32_t dstW, std::int32_t dstH) {
  auto* block = static_cast<std::uint32_t*>(NewBlock(dstW, dstH, 4));
  if (!block) return nullptr;
  for (std::int32_t y = 0; y < dstH; ++y)
    rows.CopyRow(y, 0, dstW, block + static_cast<std::size_t>(y) * static_cast<std::size_t>(dstW));
  return block;
}

}  // namespace

std::uint32_t* ScaleImage32(const std::uint32_t* pixels, std::int32_t imageWidth, std::int32_t /*imageHeight*/,
                            std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH,
                            std::int32_t dstW, std::int32_t dstH) {
  if (!pixels || !HasArea(srcW, srcH, dstW, dstH)) return nullptr;
  // The image width serves as the stride. Nothing clamps to the image here, so the caller must
  // keep the source rectangle inside it.
  NearestRows32 rows(pixels, imageWidth, srcX, srcY, srcW, srcH, dstW, dstH);
  return FillBlock(rows, dstW, dstH);
}

std::uint32_t* ScaleImage32Bilinear(const std::uint32_t* pixels, std::int32_t imageWidth,
                                    std::int32_t imageHeight, std::int32_t srcX, std::int32_t srcY,
                                    std::int32_t srcW, std::int32_t srcH, std::int32_t dstW, std::int32_t dstH) {
  if (!pixels || !HasArea(srcW, srcH, dstW, dstH)) return nullptr;
  // The image height matters here: with it the row source finds out whether the rectangle reaches
  // past the image.
  BilinearRows32 rows(SampleImage{pixels, imageWidth, imageHeight, 4}, srcX, srcY, srcW, srcH, dstW, dstH);
  return FillBlock(rows, dstW, dstH);
}

std::uint8_t* ScaleImageIndexed(const std::uint8_t* pixels, std::int32_t imageWidth, std::int32_t /*imageHeight*/,
                                std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH,
                                std::int32_t dstW, std::int32_t dstH, std::uint32_t imageFlags) {
  if (!pixels || !HasArea(srcW, srcH, dstW, dstH)) return nullptr;
  const std::size_t pixelBytes = (imageFlags & 8u) ? 2 : 1;
  auto* block = static_cast<std::uint8_t*>(NewBlock(dstW, dstH, pixelBytes));
  if (!block) return nullptr;
  // Steps by the plain size ratio and rounds down: 3 to 5 gives 3072 / 5 = 614 and columns 0, 0,
  // 1, 1, 2, where ScaleImage32 takes 0, 1, 1, 2, 2.
  const std::int64_t stepX = (static_cast<std::int64_t>(srcW) << 10) / dstW;
  const std::int64_t stepY = (static_cast<std::int64_t>(srcH) << 10) / dstH;
  std::uint8_t* out = block;
  for (std::int32_t y = 0; y < dstH; ++y) {
    std::int64_t sy = (y * stepY) >> 10;
    if (sy > srcH - 1) sy = srcH - 1;
    const std::uint8_t* row =
        pixels + (static_cast<std::size_t>(srcY + sy) * static_cast<std::size_t>(imageWidth) + srcX) * pixelBytes;
    for (std::int32_t x = 0; x < dstW; ++x, out += pixelBytes) {
      std::int64_t sx = (x * stepX) >> 10;
      if (sx > srcW - 1) sx = srcW - 1;
      // Copies an index and its alpha byte together, so a pair is never split.
      std::memcpy(out, row + sx * static_cast<std::int64_t>(pixelBytes), pixelBytes);
    }
  }
  return block;
}
