/*
 * Works out where a rotated sprite lands, with trigonometry only at construction and integer
 * arithmetic for each row. The RotatedSquare constructor turns angle and size into linear
 * coefficients and cuts the square to the clip. RunOfRow then evaluates them for one row and has
 * Narrow cut the column range, once for u and once for v. What is left has a source pixel at every
 * column, so drawing loops can read without bounds tests.
 */
#include "engine/media/rotation_map.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  // Plain division rounds toward zero, which would be one too high for negatives: -7 / 2 must give
  // -4 here, and does as -((7 + 1) / 2).
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows [first, end) to the i with lo <= base + i * step < hi.
void Narrow(std::int64_t base, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& first,
            std::int64_t& end) {
  // A position that doesn't move along the row is inside for all columns or for none; this also
  // keeps the divisions below from dividing by 0.
  if (step == 0) {
    if (base < lo || base >= hi) end = first;
    return;
  }
  std::int64_t a, b;  // the solutions are a <= i <= b
  if (step > 0) {
    // With base -5, step 3 and limits 0 and 10, a = 2 and b = 4: the positions 1, 4 and 7.
    a = -FloorDiv(base - lo, step);  // ceil((lo - base) / step)
    b = FloorDiv(hi - 1 - base, step);
  } else {
    // hi is exclusive, hence the + 1: base 12, step -5 and limits 0 and 10 give a = 1 and b = 2,
    // the positions 7 and 2.
    a = FloorDiv(base - hi, -step) + 1;
    b = FloorDiv(base - lo, -step);
  }
  first = std::max(first, a);
  end = std::min(end, b + 1);
}

}  // namespace

RotationFactors RotationFactorsFor(double angle, std::int32_t scale) {
  RotationFactors f;
  if (!std::isfinite(angle)) return f;
  // The general formula would truncate sin at 90 degrees to 65535 instead of 65536.
  if (angle == 0.0) {
    f.cos = scale;
  } else if (angle == 90.0) {
    f.sin = scale;
  } else if (angle == 180.0) {
    f.cos = -scale;
  } else if (angle == 270.0) {
    f.sin = -scale;
  } else {
    const double radians = angle * 3.14159 / 180.0;
    f.cos = static_cast<std::int64_t>(std::cos(radians) * static_cast<double>(scale));
    f.sin = static_cast<std::int64_t>(std::sin(radians) * static_cast<double>(scale));
  }
  return f;
}

std::int32_t RotationRadius(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  const double hw = width / 2.0;
  const double hh = height / 2.0;
  return static_cast<std::int32_t>(std::sqrt(hw * hw + hh * hh));
}

RotatedSquare::RotatedSquare(std::int32_t cornerX, std::int32_t cornerY, std::int32_t width,
                             std::int32_t height, double angle, bool filtered, const BlitRect& clip)
    : cornerX_(cornerX), cornerY_(cornerY), width_(width), height_(height) {
  r_ = RotationRadius(width, height);
  // empty_ stays true on this path, so ForEachRun makes no calls; a 1 x 1 source, whose radius
  // truncates to 0, ends here too.
  if (r_ <= 0 || clip.IsEmpty() || !std::isfinite(angle)) return;
  const std::int64_t r = r_;
  const std::int64_t w = width;
  const std::int64_t h = height;
  if (filtered) {
    const RotationFactors f = RotationFactorsFor(angle, 65536);
    shift_ = 16;
    du_ = f.cos;
    dv_ = f.sin;
    uBase_ = (w + 1) * 32768 - r * f.cos;
    uPerDy_ = f.sin;
    vBase_ = (h + 1) * 32768 - r * f.sin;
    vPerDy_ = -f.cos;
  } else {
    const RotationFactors f = RotationFactorsFor(angle, 1024);
    const std::int64_t hw = (w + 1) / 2;
    const std::int64_t hh = (h + 1) / 2;
    shift_ = 10;
    du_ = f.cos;
    dv_ = f.sin;
    uBase_ = hw * 1024 - r * f.cos;
    uPerDy_ = f.sin;
    // For a 4 x 4 source at angle 0, r is 2 and vBase_ 3071; row 0 has dy = 2, so v = 1023 and sy
    // = 0.
    vBase_ = (hh + 1) * 1024 - 1 - r * f.sin;
    vPerDy_ = -f.cos;
  }
  // The square's columns and rows that lie inside the clip rectangle.
  const std::int64_t side = 2 * r;
  colFirst_ = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{clip.left} - cornerX));
  colEnd_ = static_cast<std::int32_t>(std::min<std::int64_t>(side, std::int64_t{clip.right} - cornerX));
  rowFirst_ = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{clip.top} - cornerY));
  rowEnd_ = static_cast<std::int32_t>(std::min<std::int64_t>(side, std::int64_t{clip.bottom} - cornerY));
  empty_ = colFirst_ >= colEnd_ || rowFirst_ >= rowEnd_;
}

bool RotatedSquare::RunOfRow(std::int32_t j, RotatedRun& run) const {
  const std::int64_t dy = std::int64_t{r_} - j;
  const std::int64_t u0 = uBase_ + dy * uPerDy_;
  const std::int64_t v0 = vBase_ + dy * vPerDy_;
  std::int64_t first = colFirst_;
  std::int64_t end = colEnd_;
  Narrow(u0, du_, 0, std::int64_t{width_} << shift_, first, end);
  // Works on the range the u test left; Narrow can only shrink it, so an empty range stays empty.
  Narrow(v0, dv_, 0, std::int64_t{height_} << shift_, first, end);
  if (first >= end) return false;
  run.y = cornerY_ + j;
  run.x0 = cornerX_ + static_cast<std::int32_t>(first);
  run.x1 = cornerX_ + static_cast<std::int32_t>(end);
  run.u = u0 + first * du_;
  run.v = v0 + first * dv_;
  return true;
}
