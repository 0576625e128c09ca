// Integer geometry on turned rectangles: an object is a width x height
// rectangle centred on (x, y) and turned by its angle around the centre.
// Rectangles are port::Rect (right and bottom exclusive).
//
// Conversions to integers truncate toward zero ("Trunc"); rounding is half
// away from zero; angles become radians with pi taken as 3.14159, and a
// positive angle turns counter-clockwise on the screen (y is flipped).
#pragma once

#include <cstdint>

#include "engine/core/object_transform.h"
#include "port/rect.h"

using port::Point;
using port::Rect;

struct PointF {
  double x = 0.0;
  double y = 0.0;
};

constexpr double kEnginePi = 3.14159;

// f64 to i32 toward zero; NaN and values outside the i32 range give
// INT32_MIN, as the processor's own conversion does.
std::int32_t Trunc(double v);
// Half away from zero: Trunc(v + 0.5) when v > 0, else Trunc(v - 0.5).
std::int32_t Round(double v);

// The screen bounds of a transform: exact at angle 0, else the square that
// holds the object at every angle.
Rect TransformBounds(const ObjectTransform& t);
// 1 when x, y, angle, width and height are exactly equal, else 0.
std::int32_t TransformsEqual(const ObjectTransform& a, const ObjectTransform& b);
// Non-zero when the rectangle meets the object area of the transform (at an
// angle, the turned square of its bounds: a yes near the corners only costs
// a redraw).
std::int32_t RotatedRectsIntersect(const Rect& rect, const ObjectTransform& t);
// (b - a) x (c - a).
double Cross2D(const PointF& a, const PointF& b, const PointF& c);
// (b - a) . (c - a).
double Dot2D(const PointF& a, const PointF& b, const PointF& c);
// Turns (x, y) around (cx, cy): by the angle when direction is non-zero,
// back by it when direction is 0. Angle exactly 0 gives the point unchanged.
Point RotatePoint(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, double degrees,
                  std::int32_t direction);
