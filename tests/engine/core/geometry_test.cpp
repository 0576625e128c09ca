/*
 * Checks the number, bounds, rotation and overlap helpers, then the SceneObject::HitTest built on
 * the same placement rules. A transform gives the centre and size of an object, y grows downwards,
 * and a rectangle excludes its right and bottom edges. Unturned objects are tested against
 * whole-number bounds, while turned ones are tested in their own unrounded frame, so the two
 * differ at the edges.
 */
#include "engine/core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/image_desc.h"
#include "engine/core/sprite_object.h"

namespace {

ObjectTransform Box(double x, double y, double w, double h, double angle = 0.0) {
  ObjectTransform t;
  t.x = x;
  t.y = y;
  t.width = w;
  t.height = h;
  t.angle = angle;
  return t;
}

TEST(Geometry, TruncAndRound) {
  EXPECT_EQ(Trunc(-4.7), -4);
  EXPECT_EQ(Trunc(4.7), 4);
  // Values that do not fit 32 bits, NaN included, give the smallest integer, so callers can get a
  // large negative coordinate instead of an error.
  EXPECT_EQ(Trunc(std::nan("")), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Trunc(1e10), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Round(2.5), 3);
  EXPECT_EQ(Round(-2.5), -3);
  EXPECT_EQ(Round(-0.4), 0);
  EXPECT_EQ(Round(0.0), 0);
}

TEST(Geometry, TransformBounds) {
  struct Case {
    ObjectTransform t;
    Rect bounds;
  };
  // Half the size is first taken to a whole number: for width 3 it is 2, so the left edge is
  // trunc(-0.5 - 2) = -2 and the right edge -2 + 3 = 1. A turned object gets the same square for
  // whatever angle: 6 x 8 has a diagonal of 10 and reaches 5 each way.
  const Case cases[] = {
      {Box(10, 10, 5, 4), {7, 8, 12, 12}},
      {Box(5, 5, 10, 10), {0, 0, 10, 10}},
      {Box(-0.5, 0, 3, 3), {-2, -2, 1, 1}},        // trunc(-2.5) = -2
      {Box(10, 10, 5.5, 4), {7, 8, 12, 12}},       // trunc(7 + 5.5)
      {Box(0, 0, 6, 8, 90), {-5, -5, 5, 5}},       // the square of half the diagonal
      {Box(10, 10, 0, 5, 30), {10, 10, 10, 10}},   // no width: a single point
      {Box(10.9, 10.9, 6, 8, -45), {5, 5, 15, 15}},
  };
  for (const Case& c : cases) {
    const Rect r = TransformBounds(c.t);
    EXPECT_EQ(r, c.bounds) << c.t.x << "," << c.t.y << " " << c.t.width << "x" << c.t.height << " @" << c.t.angle;
  }
}

TEST(Geometry, TransformsEqualComparesOnlyPlacementAndSize) {
  ObjectTransform a = Box(1, 2, 3, 4, 5);
  ObjectTransform b = a;
  b.z = 9;
  b.alpha = 0.5;
  b.flags = OBJ_CLIPPED;
  b.layer = 7;
  b.shown = 1;
  b.clipRight = 4;
  EXPECT_EQ(TransformsEqual(a, b), 1);
  for (double ObjectTransform::*field :
       {&ObjectTransform::x, &ObjectTransform::y, &ObjectTransform::angle, &ObjectTransform::width,
        &ObjectTransform::height}) {
    ObjectTransform c = a;
    // A quarter is exact in binary, so the field really changes, and the comparison has no
    // tolerance that would hide it.
    c.*field += 0.25;
    EXPECT_EQ(TransformsEqual(a, c), 0);
  }
}

TEST(Geometry, RotatePointTurnsCounterClockwiseOnTheScreen) {
  // Right of the centre turns to above it, and back.
  EXPECT_EQ(RotatePoint(10, 0, 0, 0, 90, 1), (Point{0, -10}));
  // The last argument picks the direction: 1 turns counter-clockwise as seen on the screen, 0
  // turns back.
  EXPECT_EQ(RotatePoint(0, -10, 0, 0, 90, 0), (Point{10, 0}));
  EXPECT_EQ(RotatePoint(13, 7, 3, 7, 180, 1), (Point{-7, 7}));
  EXPECT_EQ(RotatePoint(13, 7, 3, 7, 0, 1), (Point{13, 7}));
  // Both products take the first point as origin. The dot product below multiplies (1, 0) by (2,
  // 0), giving 2.
  EXPECT_EQ(Cross2D({0, 0}, {1, 0}, {0, 1}), 1.0);
  EXPECT_EQ(Dot2D({1, 1}, {2, 1}, {3, 1}), 2.0);
}

TEST(Geometry, RotatedRectsIntersect) {
  struct Case {
    const char* what;
    Rect rect;
    ObjectTransform t;
    bool meets;
  };
  // When one shape lies wholly inside the other no edges cross, so an edge test alone would miss
  // it; both directions are listed for that reason. The turned square reaches about 7.07 from its
  // centre, so its corner near x = 57 enters the rectangle that starts at 55.
  const Case cases[] = {
      {"angle 0, touching edges", {10, 0, 20, 10}, Box(5, 5, 10, 10), false},
      {"angle 0, overlapping", {9, 0, 20, 10}, Box(5, 5, 10, 10), true},
      {"turned, rectangle wholly inside", {52, 50, 54, 52}, Box(50, 50, 10, 10, 45), true},
      {"turned, object wholly inside", {0, 0, 100, 100}, Box(50, 50, 10, 10, 45), true},
      {"turned, edges crossing", {55, 40, 70, 60}, Box(50, 50, 10, 10, 45), true},
      {"turned, far away", {200, 200, 210, 210}, Box(50, 50, 10, 10, 45), false},
      {"turned, beyond the turned square", {40, 40, 42, 42}, Box(50, 50, 10, 10, 45), false},
  };
  for (const Case& c : cases) EXPECT_EQ(RotatedRectsIntersect(c.rect, c.t) != 0, c.meets) << c.what;
}

// ---- SceneObject::HitTest --------------------------------------------------------

class Placed : public SceneObject {
 public:
  Placed(double x, double y, double w, double h, double angle = 0.0, std::uint32_t flags = 0) {
    ObjectTransform t = Box(x, y, w, h, angle);
    t.flags = flags;
    SetTransform(t);
  }
};

TEST(HitTest, UnturnedObjectsUseTheirBounds) {
  Placed o(5, 5, 10, 10);
  EXPECT_EQ(o.HitTest(0, 0), 1);
  EXPECT_EQ(o.HitTest(9, 9), 1);
  EXPECT_EQ(o.HitTest(10, 5), 0);
  EXPECT_EQ(o.HitTest(5, -1), 0);
}

TEST(HitTest, TurnedObjectsIncludeTheLowerEdgeButNotTheRightOne) {
  // A full turn leaves the frame as it was, but takes the turned test.
  Placed turned(5, 5, 11, 11, 360);
  // Distances are taken from the middle of the pixel: u = 10 + 0.5 - 5 + 5.5 = 11, which is the
  // width and already outside. The same sum for v is 11 on the next line, but there it still
  // counts as a hit.
  EXPECT_EQ(turned.HitTest(10, 5), 0);  // u equals the width
  EXPECT_EQ(turned.HitTest(5, 10), 1);  // v equals the height
  EXPECT_EQ(turned.HitTest(-1, 5), 1);
  EXPECT_EQ(turned.HitTest(5, -2), 0);
  Placed flat(5, 5, 11, 11);
  // The unturned bounds run from 5 - 6 = -1 to 10 with the end excluded, so the pixel that hit in
  // the turned test misses here.
  EXPECT_EQ(flat.HitTest(5, 10), 0);

  // A 20 x 10 object standing upright after a quarter turn.
  Placed upright(100, 100, 20, 10, 90);
  EXPECT_EQ(upright.HitTest(100, 108), 1);
  EXPECT_EQ(upright.HitTest(108, 100), 0);
}

TEST(HitTest, ClipRectangleMissingTheObjectMissesEverything) {
  Placed o(5, 5, 10, 10);
  o.SetClipRect(20, 20, 30, 30);
  for (int x = -1; x <= 10; ++x)
    for (int y = -1; y <= 10; ++y) ASSERT_EQ(o.HitTest(x, y), 0) << x << "," << y;
  Placed half(5, 5, 10, 10);
  half.SetClipRect(0, 0, 5, 10);
  EXPECT_EQ(half.HitTest(4, 4), 1);
  // The clip rectangle excludes its right edge too, so column 4 is the last that can be hit.
  EXPECT_EQ(half.HitTest(5, 4), 0);
}

TEST(HitTest, ByPixelLooksAtTheImageScaledToTheObject) {
  // A 10 x 10 opaque image with one transparent pixel at (3, 4), shown on a
  // 20 x 20 sprite centred on (10, 10): u = x + 0.5, pixel = trunc(u / 2).
  ImageDesc desc;
  desc.width = 10;
  desc.height = 10;
  desc.frameCount = 1;
  desc.byteSize = 400;
  std::vector<std::uint8_t> pixels(400, 255);
  // Pixels take four bytes with alpha last, so this clears byte (4 * 10 + 3) * 4 + 3 = 175.
  pixels[(4 * 10 + 3) * 4 + 3] = 0;
  desc.pixels = pixels.data();
  ImageInfo info;
  info.desc = &desc;
  info.width = 10;
  info.height = 10;

  SpriteObject sprite;
  sprite.SetImage(info, 0);
  ObjectTransform t;
  sprite.GetTransform(&t);
  t.x = 10;
  t.y = 10;
  t.width = 20;
  t.height = 20;
  t.flags = OBJ_PIXEL_HIT;
  sprite.SetTransform(t);
  EXPECT_EQ(sprite.HitTest(6, 8), 0);   // pixel (3, 4)
  // u = 7.5 and v = 9.5 halve to 3.75 and 4.75, which truncate to the same pixel as 3.25 and 4.25
  // above.
  EXPECT_EQ(sprite.HitTest(7, 9), 0);   // pixel (3, 4) again
  EXPECT_EQ(sprite.HitTest(8, 8), 1);   // pixel (4, 4)
  EXPECT_EQ(sprite.HitTest(20, 8), 0);  // outside the object
  EXPECT_EQ(sprite.HitTest(0, 0), 1);

  Placed noImage(10, 10, 20, 20, 0, OBJ_PIXEL_HIT);
  // With OBJ_PIXEL_HIT set and no image to look at, even the centre of the object misses.
  EXPECT_EQ(noImage.HitTest(10, 10), 0);

  SpriteObject blank;  // a cursor without an image answers size 0
  blank.SetTransform(t);
  EXPECT_EQ(blank.HitTest(10, 10), 0);
}

}  // namespace
