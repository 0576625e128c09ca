// The area of a frame as pieces that do not overlap: the same pixels as the
// rectangles it is built from, each once, and the pieces meeting an area.
#include "engine/media/draw_region.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using ::testing::ElementsAre;

constexpr int kW = 64, kH = 48;

// How many times each pixel of the grid is covered.
std::vector<int> Coverage(const std::vector<port::Rect>& rects) {
  std::vector<int> grid(kW * kH, 0);
  for (const port::Rect& r : rects)
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, kH); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, kW); ++x) ++grid[y * kW + x];
  return grid;
}

port::Rect RandomRect(std::mt19937& rng) {
  const int l = static_cast<int>(rng() % kW), t = static_cast<int>(rng() % kH);
  // Some empty, some sharing edges with others (sizes on a coarse step).
  return port::Rect{l, t, l + static_cast<int>(rng() % 5) * 6, t + static_cast<int>(rng() % 5) * 5};
}

TEST(DrawRegion, PiecesCoverTheRectanglesOnceEach) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<port::Rect> rects(1 + rng() % 12);
    for (port::Rect& r : rects) {  // inside the grid, as a frame's are
      r = RandomRect(rng);
      r.right = std::min(r.right, kW);
      r.bottom = std::min(r.bottom, kH);
    }
    DrawRegion region;
    region.Build(rects.data(), rects.size());

    const std::vector<int> want = Coverage(rects);
    const std::vector<int> got = Coverage(region.Pieces());
    for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(got[i], want[i] > 0 ? 1 : 0) << "round " << round << " pixel " << i;
    // Band order: by top, then left within a band.
    const auto& pieces = region.Pieces();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const bool sameBand = pieces[i].top == pieces[i - 1].top;
      ASSERT_TRUE(sameBand ? pieces[i].left > pieces[i - 1].right : pieces[i].top >= pieces[i - 1].bottom)
          << "round " << round;
    }

    // The pieces meeting an area, cut to it, cover exactly its part of the
    // region.
    const port::Rect cutArea = RandomRect(rng);
    std::vector<port::Rect> cut;
    region.ForEachPiece(BlitRect{cutArea.left, cutArea.top, cutArea.right, cutArea.bottom}, [&](const BlitRect& b) {
      EXPECT_FALSE(b.IsEmpty());
      cut.push_back(port::Rect{b.left, b.top, b.right, b.bottom});
    });
    std::int64_t area = 0;
    for (int i = 0; i < kW * kH; ++i) area += want[i] > 0 ? 1 : 0;
    EXPECT_EQ(region.Area(), area);

    const std::vector<int> inArea = Coverage({cutArea});
    const std::vector<int> gotCut = Coverage(cut);
    for (int i = 0; i < kW * kH; ++i)
      ASSERT_EQ(gotCut[i], (want[i] > 0 && inArea[i] > 0) ? 1 : 0) << "round " << round << " pixel " << i;
  }
}

TEST(DrawRegion, FewPiecesForCommonShapes) {
  DrawRegion region;
  // A rectangle inside another, and one met along a whole edge.
  const port::Rect nested[] = {{0, 0, 20, 20}, {5, 5, 10, 10}, {0, 20, 20, 30}};
  region.Build(nested, 3);
  EXPECT_THAT(region.Pieces(), ElementsAre(port::Rect{0, 0, 20, 30}));
  // A cross: three pieces; a copy of a rectangle adds nothing.
  const port::Rect cross[] = {{10, 0, 20, 30}, {0, 10, 30, 20}, {10, 0, 20, 30}};
  region.Build(cross, 3);
  EXPECT_THAT(region.Pieces(), ElementsAre(port::Rect{10, 0, 20, 10}, port::Rect{0, 10, 30, 20},
                                           port::Rect{10, 20, 20, 30}));
  // Nothing but empty rectangles.
  const port::Rect empty[] = {{5, 5, 5, 9}, {3, 4, 1, 8}};
  region.Build(empty, 2);
  EXPECT_TRUE(region.IsEmpty());
  int visits = 0;
  region.ForEachPiece(BlitRect{0, 0, 50, 50}, [&](const BlitRect&) { ++visits; });
  EXPECT_EQ(visits, 0);
}

}  // namespace
