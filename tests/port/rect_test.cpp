/*
 * Pins down the rectangle arithmetic, where right and bottom lie just outside the area, and then
 * the cursor confinement built on such rectangles. The cursor part runs on the headless back end,
 * installed for the length of the test.
 */
#include "port/rect.h"

#include <gtest/gtest.h>

#include "port/cursor_clip.h"

namespace {

using port::Rect;

TEST(Rect, PointsInsideIncludeLeftAndTopOnly) {
  const Rect r{0, 0, 10, 5};
  EXPECT_TRUE(port::PtInRect(r, 0, 0));
  EXPECT_TRUE(port::PtInRect(r, 9, 4));
  EXPECT_FALSE(port::PtInRect(r, 10, 4));
  EXPECT_FALSE(port::PtInRect(r, 9, 5));
  EXPECT_TRUE(port::IsRectEmpty(Rect{3, 3, 3, 9}));
  EXPECT_TRUE(port::IsRectEmpty(Rect{3, 9, 5, 2}));
}

TEST(Rect, IntersectAndUnion) {
  struct Case {
    Rect a;
    Rect b;
    bool meet;
    Rect common;
    Rect both;
  };
  // Each row gives two operands, whether they meet, their intersection and their union.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}, {0, 0, 20, 10}},  // touching edges do not meet
      {{0, 0, 10, 10}, {2, 2, 2, 8}, false, {}, {0, 0, 10, 10}},     // an empty operand adds nothing
      {{0, 0, 0, 0}, {1, 1, 4, 4}, false, {}, {1, 1, 4, 4}},
  };
  for (const Case& c : cases) {
    // Starts with junk so that a failed intersection must clear the result itself, not merely
    // leave it alone.
    Rect common{9, 9, 9, 9};
    EXPECT_EQ(port::IntersectRect(common, c.a, c.b), c.meet);
    EXPECT_EQ(common, c.common);
    Rect both;
    port::UnionRect(both, c.a, c.b);
    EXPECT_EQ(both, c.both);
  }
  Rect none{1, 1, 1, 1};
  EXPECT_FALSE(port::UnionRect(none, Rect{}, Rect{5, 5, 5, 6}));
  EXPECT_EQ(none, Rect{});
  Rect r{1, 2, 3, 4};
  // Moves both corners: left 1 + 10 = 11 and right 3 + 10 = 13, top 2 - 2 = 0 and bottom 4 - 2 =
  // 2.
  port::OffsetRect(r, 10, -2);
  EXPECT_EQ(r, (Rect{11, 0, 13, 2}));
}

TEST(CursorClip, HeadlessBackEndRemembersTheConfinement) {
  port::HeadlessCursorClip cursor(Rect{0, 0, 800, 600});
  port::ScopedCursorClip scope(cursor);
  EXPECT_EQ(&port::CurrentCursorClip(), &cursor);
  const Rect area{10, 10, 20, 20};
  port::CurrentCursorClip().SetClip(&area);
  EXPECT_TRUE(cursor.IsConfined());
  EXPECT_EQ(cursor.GetClip(), area);
  // Null lifts the confinement, and GetClip then answers the whole area given to the constructor.
  port::CurrentCursorClip().SetClip(nullptr);
  EXPECT_EQ(cursor.GetClip(), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(cursor.ClientOrigin(0), (port::Point{0, 0}));
}

}  // namespace
