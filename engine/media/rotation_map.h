// The inverse mapping every rotated blitter uses: the target square of side
// 2r around the sprite, and for each of its pixels the source pixel that
// lands there.
//
// For the pixel at column i and row j of the square, dx = i - r and
// dy = r - j. Nearest blitters use factors of 1024:
//   sx = hw + ((dx * cos + dy * sin) >> 10),  sy = hh - ((dy * cos - dx * sin) >> 10)
// with hw = (w + 1) / 2, hh = (h + 1) / 2; filtered ones factors of 65536
// and 16.16 positions:
//   fx = (w + 1) * 32768 + dx * cos + dy * sin,  fy = (h + 1) * 32768 - (dy * cos - dx * sin)
//   sx = fx >> 16, sy = fy >> 16.
// Both are written here as u = u0 + i * du, v = v0 + i * dv with
// sx = u >> shift and sy = v >> shift, so that along a row the source
// pixels exist on one run of columns, found exactly by integer division
// instead of a test per pixel. (For the nearest sy,
// hh - floor(y / 1024) = floor(((hh + 1) * 1024 - 1 - y) / 1024).)
#pragma once

#include <cstdint>

#include "engine/media/blit_types.h"

// cos and sin times the scale, truncated, exact at 0, 90, 180 and 270
// degrees; pi is taken as 3.14159. Both 0 for an angle that is not finite.
struct RotationFactors {
  std::int64_t cos = 0;
  std::int64_t sin = 0;
};
RotationFactors RotationFactorsFor(double angle, std::int32_t scale);

// trunc(sqrt((w / 2.0)^2 + (h / 2.0)^2)), or 0 unless both are above 0.
std::int32_t RotationRadius(std::int32_t width, std::int32_t height);

// One run of target pixels with a source pixel: row y of the target,
// columns x0 .. x1 - 1; u and v are the positions at x0 (see above).
struct RotatedRun {
  std::int32_t y = 0;
  std::int32_t x0 = 0;
  std::int32_t x1 = 0;
  std::int64_t u = 0;
  std::int64_t v = 0;
};

class RotatedSquare {
 public:
  // A square with its top-left corner at (cornerX, cornerY) over a source
  // rectangle of width x height, for the nearest (filtered = false) or the
  // filtered mapping, limited to the clip rectangle.
  RotatedSquare(std::int32_t cornerX, std::int32_t cornerY, std::int32_t width, std::int32_t height,
                double angle, bool filtered, const BlitRect& clip);

  std::int32_t Shift() const { return shift_; }
  std::int64_t StepU() const { return du_; }
  std::int64_t StepV() const { return dv_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // Calls run(const RotatedRun&) for every row of the square that has
  // target pixels with a source pixel inside the clip, top to bottom.
  template <typename F>
  void ForEachRun(F&& run) const {
    if (empty_) return;
    for (std::int32_t j = rowFirst_; j < rowEnd_; ++j) {
      RotatedRun r;
      if (RunOfRow(j, r)) run(r);
    }
  }

 private:
  bool RunOfRow(std::int32_t j, RotatedRun& run) const;

  bool empty_ = true;
  std::int32_t cornerX_ = 0;
  std::int32_t cornerY_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t r_ = 0;
  std::int32_t shift_ = 10;
  std::int64_t du_ = 0;
  std::int64_t dv_ = 0;
  std::int64_t uBase_ = 0;  // u at i = 0 is uBase_ + dy * uPerDy_
  std::int64_t uPerDy_ = 0;
  std::int64_t vBase_ = 0;
  std::int64_t vPerDy_ = 0;
  std::int32_t colFirst_ = 0;  // square columns inside the clip
  std::int32_t colEnd_ = 0;
  std::int32_t rowFirst_ = 0;
  std::int32_t rowEnd_ = 0;
};
