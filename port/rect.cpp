/*
 * Plain arithmetic on half-open rectangles, where the emptiness test decides the results of
 * intersection and union.
 */
#include "port/rect.h"

#include <algorithm>

namespace port {

bool IsRectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool PtInRect(const Rect& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IntersectRect(Rect& out, const Rect& a, const Rect& b) {
  // Spans 0..10 and 5..20 give 5..10; spans 0..5 and 5..9 give 5..5, which is empty, so touching
  // edges do not meet.
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) {
    out = Rect{};
    return false;
  }
  out = r;
  return true;
}

bool UnionRect(Rect& out, const Rect& a, const Rect& b) {
  const bool emptyA = IsRectEmpty(a);
  const bool emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    out = Rect{};
    return false;
  }
  // Taking the other operand whole keeps an empty rectangle's coordinates from stretching the
  // result.
  if (emptyA) {
    out = b;
  } else if (emptyB) {
    out = a;
  } else {
    out = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
  }
  return true;
}

void OffsetRect(Rect& r, std::int32_t dx, std::int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

}  // namespace port
