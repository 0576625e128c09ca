/*
 * Turns object transforms into integer rectangles and tests whether a turned object meets an
 * upright rectangle. Every conversion from double goes through Trunc, which gives INT32_MIN for
 * NaN or values out of range. The intersection test builds on the rest: TransformBounds gives the
 * corners, RotatePoint turns them, and the signs of Cross2D and Dot2D decide whether edges meet.
 */
#include "engine/core/geometry.h"

#include <cmath>
#include <limits>

std::int32_t Trunc(double v) {
  // The range test is written so that NaN fails it too.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t Round(double v) { return v > 0 ? Trunc(v + 0.5) : Trunc(v - 0.5); }

Rect TransformBounds(const ObjectTransform& t) {
  Rect r;
  if (t.angle == 0.0) {
    // Odd sizes put the extra unit on the left and top: x 100 with width 5 gives left 97 and right
    // 102, width 4 gives 98 and 102.
    const std::int32_t wi = Trunc(t.width);
    const std::int32_t hi = Trunc(t.height);
    // (wi + 1) / 2 in 64 bits: a width of INT32_MAX must not overflow.
    r.left = Trunc(t.x - static_cast<double>((std::int64_t{wi} + 1) / 2));
    r.top = Trunc(t.y - static_cast<double>((std::int64_t{hi} + 1) / 2));
    r.right = Trunc(r.left + t.width);
    r.bottom = Trunc(r.top + t.height);
    return r;
  }
  double radius = 0.0;
  // Half the diagonal, so the box has the same size at every non-zero angle: 30 by 40 gives radius
  // 25. A non-positive side leaves radius 0 and the box shrinks to a point.
  if (t.width > 0 && t.height > 0) radius = std::sqrt((t.width / 2) * (t.width / 2) + (t.height / 2) * (t.height / 2));
  r.left = Trunc(t.x - radius);
  r.top = Trunc(t.y - radius);
  r.right = Trunc(t.x + radius);
  r.bottom = Trunc(t.y + radius);
  return r;
}

std::int32_t TransformsEqual(const ObjectTransform& a, const ObjectTransform& b) {
  return a.x == b.x && a.y == b.y && a.angle == b.angle && a.width == b.width && a.height == b.height ? 1 : 0;
}

double Cross2D(const PointF& a, const PointF& b, const PointF& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double Dot2D(const PointF& a, const PointF& b, const PointF& c) {
  return (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y);
}

Point RotatePoint(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, double degrees,
                  std::int32_t direction) {
  if (degrees == 0.0) return Point{x, y};
  const double r = degrees * kEnginePi / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  const double dx = static_cast<double>(x) - cx;
  // y is flipped for the calculation and flipped back in the result. Turning (10, 0) by 90 degrees
  // about (0, 0) gives (0, 10) for direction 0 and (0, -10) otherwise, so the two directions undo
  // each other apart from rounding.
  const double dy = static_cast<double>(cy) - y;
  double rx;
  double ry;
  if (direction == 0) {
    rx = dx * c + dy * s;
    ry = dy * c - dx * s;
  } else {
    rx = dx * c - dy * s;
    ry = dy * c + dx * s;
  }
  return Point{Round(rx) + cx, cy - Round(ry)};
}

namespace {

// 0 within the tolerance, -1 for the rest of v <= 0, else 1.
int Sign(double v) {
  if (std::fabs(v) < 0.0000001) return 0;
  return v <= 0 ? -1 : 1;
}

bool Opposite(int a, int b) { return (a == 1 && b == -1) || (a == -1 && b == 1); }

// Whether segment p0-p1 and segment q0-q1 meet, touching included.
bool EdgesMeet(const PointF& p0, const PointF& p1, const PointF& q0, const PointF& q1) {
  const int d1 = Sign(Cross2D(p0, p1, q0));
  const int d2 = Sign(Cross2D(p0, p1, q1));
  const int d3 = Sign(Cross2D(q0, q1, p0));
  const int d4 = Sign(Cross2D(q0, q1, p1));
  if (Opposite(d1, d2) && Opposite(d3, d4)) return true;
  // A zero cross product only puts q0 on the line through p0 and p1; the dot product is at most 0
  // when it lies between them. For p from (0, 0) to (10, 0), q0 at x 4 gives -24 and meets, x 12
  // gives 24 and does not.
  if (d1 == 0 && Sign(Dot2D(q0, p0, p1)) <= 0) return true;
  if (d2 == 0 && Sign(Dot2D(q1, p0, p1)) <= 0) return true;
  if (d3 == 0 && Sign(Dot2D(p0, q0, q1)) <= 0) return true;
  if (d4 == 0 && Sign(Dot2D(p1, q0, q1)) <= 0) return true;
  return false;
}

PointF ToPointF(const Point& p) { return PointF{static_cast<double>(p.x), static_cast<double>(p.y)}; }

}  // namespace

std::int32_t RotatedRectsIntersect(const Rect& rect, const ObjectTransform& t) {
  const Rect b = TransformBounds(t);
  if (t.angle == 0.0) {
    Rect common;
    return port::IntersectRect(common, b, rect) ? 1 : 0;
  }
  const std::int32_t cx = Trunc(t.x);
  const std::int32_t cy = Trunc(t.y);
  const Point corners[4] = {{b.left, b.top}, {b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}};
  PointF p[4];
  for (int i = 0; i < 4; ++i) p[i] = ToPointF(RotatePoint(corners[i].x, corners[i].y, cx, cy, t.angle, 1));
  const PointF q[4] = {ToPointF({rect.left, rect.top}), ToPointF({rect.left, rect.bottom}),
                       ToPointF({rect.right, rect.bottom}), ToPointF({rect.right, rect.top})};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (EdgesMeet(p[i], p[(i + 1) % 4], q[j], q[(j + 1) % 4])) return 1;
  // With no edges meeting, one shape lies inside the other or they are apart, so testing one
  // centre against each shape is enough.
  if (port::PtInRect(rect, cx, cy)) return 1;
  const std::int32_t mx = static_cast<std::int32_t>((std::int64_t{rect.left} + rect.right + 1) / 2);
  const std::int32_t my = static_cast<std::int32_t>((std::int64_t{rect.top} + rect.bottom + 1) / 2);
  // Direction 0 reverses the turn given to the corners, so the rectangle's centre can be tested
  // against the unturned box.
  const Point back = RotatePoint(mx, my, cx, cy, t.angle, 0);
  return port::PtInRect(b, back.x, back.y) ? 1 : 0;
}
