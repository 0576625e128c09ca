// Integer rectangles with the Windows meanings: right and bottom are
// exclusive, a rectangle is empty when right <= left or bottom <= top, and
// a point is inside when left <= x < right and top <= y < bottom.
#pragma once

#include <cstdint>

namespace port {

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

bool IsRectEmpty(const Rect& r);
bool PtInRect(const Rect& r, std::int32_t x, std::int32_t y);
// The common part; false and an all-zero result when the two do not meet.
bool IntersectRect(Rect& out, const Rect& a, const Rect& b);
// The smallest rectangle holding both, an empty operand adding nothing;
// false and an all-zero result when both are empty.
bool UnionRect(Rect& out, const Rect& a, const Rect& b);
void OffsetRect(Rect& r, std::int32_t dx, std::int32_t dy);

}  // namespace port
