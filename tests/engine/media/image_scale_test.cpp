#include "engine/media/image_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "tests/engine/media/blit_reference.h"

namespace {

struct Freer {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T, Freer>;

// A w x h block whose pixel (x, y) is x | y << 8 | 0xFF000000.
std::vector<std::uint32_t> Coordinates(int w, int h) {
  std::vector<std::uint32_t> p(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = 0xFF000000u | static_cast<std::uint32_t>(x | (y << 8));
  return p;
}

std::vector<int> ColumnsOf(const std::uint32_t* row, int n) {
  std::vector<int> c;
  for (int i = 0; i < n; ++i) c.push_back(static_cast<int>(row[i] & 255));
  return c;
}

TEST(ScaleImage32, ColumnRules) {
  struct Case {
    int srcW, dstW;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {3, 4, {0, 1, 1, 2}},  // step 682
      {4, 2, {0, 3}},        // step 3072
      {1, 5, {0, 0, 0, 0, 0}},
      {7, 1, {0}},
      {5, 5, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const auto src = Coordinates(c.srcW, 1);
    Block<std::uint32_t> out(ScaleImage32(src.data(), c.srcW, 1, 0, 0, c.srcW, 1, c.dstW, 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(ColumnsOf(out.get(), c.dstW), c.columns) << c.srcW << " -> " << c.dstW;
  }
}

TEST(ScaleImage32, LargeEnlargementStopsShortOfTheLastColumn) {
  // step = (199 << 10) / 3999 = 50, truncated from 50.96: the last target
  // column lands on (3999 * 50 + 512) >> 10 = 195, not 199.
  const auto wide = Coordinates(200, 1);
  Block<std::uint32_t> big(ScaleImage32(wide.data(), 200, 1, 0, 0, 200, 1, 4000, 1));
  EXPECT_EQ(big.get()[3999] & 255, 195u);
}

TEST(ScaleImage32, EqualSizesCopyTheRectangle) {
  const auto src = Coordinates(6, 5);
  Block<std::uint32_t> out(ScaleImage32(src.data(), 6, 5, 2, 1, 3, 4, 3, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.get()[y * 3 + x], src[(y + 1) * 6 + x + 2]);
}

TEST(ScaleImage32, NoneForEmptySizes) {
  const auto src = Coordinates(4, 4);
  EXPECT_EQ(ScaleImage32(src.data(), 4, 4, 0, 0, 4, 4, 0, 3), nullptr);
  EXPECT_EQ(ScaleImage32(src.data(), 4, 4, 0, 0, 4, 4, 3, 0), nullptr);
  EXPECT_EQ(ScaleImage32(src.data(), 4, 4, 4, 0, 0, 4, 3, 3), nullptr);
  EXPECT_EQ(ScaleImage32Bilinear(src.data(), 4, 4, 0, 0, 4, 0, 3, 3), nullptr);
  EXPECT_EQ(ScaleImageIndexed(reinterpret_cast<const std::uint8_t*>(src.data()), 4, 4, 0, 0, 4, 4, 0, 2, 0), nullptr);
}

TEST(ScaleImageIndexed, PlainRatioTruncates) {
  const std::vector<std::uint8_t> row{10, 11, 12, 13};
  Block<std::uint8_t> out(ScaleImageIndexed(row.data(), 4, 1, 0, 0, 4, 1, 2, 1, 0));
  EXPECT_EQ(out.get()[0], 10);
  EXPECT_EQ(out.get()[1], 12);  // step 2048: columns 0 and 2
  // Two-byte pixels keep index and alpha together; 3 -> 4 takes 0, 0, 1, 2.
  const std::vector<std::uint8_t> pairs{1, 100, 2, 200, 3, 250};
  Block<std::uint8_t> wide(ScaleImageIndexed(pairs.data(), 3, 1, 0, 0, 3, 1, 4, 1, 8));
  EXPECT_EQ(std::vector<std::uint8_t>(wide.get(), wide.get() + 8),
            (std::vector<std::uint8_t>{1, 100, 1, 100, 2, 200, 3, 250}));
}

TEST(Samplers, BilinearWeights) {
  const std::vector<std::uint32_t> px{0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F0FF};
  const SampleImage img{px.data(), 2, 2, 4};
  EXPECT_EQ(SampleBilinear(img, 0, 0), px[0]);
  // Fraction 128 in x only: each channel the average of a and b, rounded down.
  EXPECT_EQ(SampleBilinear(img, 0x8000, 0), 0x30405060u);
  std::mt19937 rng(3);
  for (int i = 0; i < 500; ++i) {
    const std::uint32_t a = rng(), b = rng(), c = rng(), d = rng(), wx = rng() % 256, wy = rng() % 256;
    ASSERT_EQ(BilinearMix(a, b, c, d, wx, wy), blit_test::RefBilinear(a, b, c, d, wx, wy));
  }
}

TEST(Samplers, NearestClampedClearsAlphaOutside) {
  const auto px = Coordinates(3, 2);
  const SampleImage img{px.data(), 3, 2, 4};
  EXPECT_EQ(SampleNearestClamped(img, (2 << 16) + 0xFFFF, 1 << 16), px[5]);
  EXPECT_EQ(SampleNearestClamped(img, -1, 0), px[0] & 0xFFFFFFu);
  EXPECT_EQ(SampleNearestClamped(img, 3 << 16, 5 << 16), px[5] & 0xFFFFFFu);
}

TEST(ScaleImage32Bilinear, BorderUnfilteredInsideMixed) {
  std::mt19937 rng(5);
  const int bw = 9, bh = 8, sx = 1, sy = 2, sw = 6, sh = 5, dw = 13, dh = 9;
  std::vector<std::uint32_t> src(bw * bh);
  for (auto& p : src) p = rng();
  Block<std::uint32_t> out(ScaleImage32Bilinear(src.data(), bw, bh, sx, sy, sw, sh, dw, dh));
  const std::int64_t stepX = (std::int64_t{sw - 1} << 16) / (dw - 1), stepY = (std::int64_t{sh - 1} << 16) / (dh - 1);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      const std::int64_t fx = x * stepX, fy = y * stepY;
      const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
      auto at = [&](int cx, int cy) { return src[(sy + cy) * bw + sx + cx]; };
      const std::uint32_t want =
          (ix == 0 || iy == 0 || ix == sw - 1 || iy == sh - 1)
              ? at(ix, iy)
              : blit_test::RefBilinear(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1),
                                       (fx >> 8) & 255, (fy >> 8) & 255);
      ASSERT_EQ(out.get()[y * dw + x], want) << x << "," << y;
    }
  EXPECT_EQ(out.get()[0], src[sy * bw + sx]);
}

// A rectangle reaching past the image's right edge: the samples beyond it
// take the last column with alpha 0 (border rows only, so nothing is mixed).
TEST(ScaleImage32Bilinear, SamplesPastTheImageAreClamped) {
  const auto src = Coordinates(4, 4);
  const int sx = 2, sw = 4, dw = 7;
  Block<std::uint32_t> out(ScaleImage32Bilinear(src.data(), 4, 4, sx, 1, sw, 2, dw, 2));
  ASSERT_TRUE(out);
  const std::int64_t step = (std::int64_t{sw - 1} << 16) / (dw - 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < dw; ++x) {
      const int column = sx + static_cast<int>((x * step) >> 16);
      const std::uint32_t want = column < 4 ? src[(1 + y) * 4 + column] : src[(1 + y) * 4 + 3] & 0xFFFFFFu;
      EXPECT_EQ(out.get()[y * dw + x], want) << x << "," << y;
    }
}

// The row sources the sprite drawing streams from give the scalers'
// pixels for any run of columns of any row.
TEST(ScaledRows, MatchTheWholeBlock) {
  std::mt19937 rng(9);
  std::vector<std::uint32_t> src(20 * 15);
  for (auto& p : src) p = rng();
  const int sizes[][2] = {{40, 30}, {7, 5}, {1, 1}, {17, 29}};
  for (const auto& s : sizes) {
    const int dw = s[0], dh = s[1];
    Block<std::uint32_t> nearest(ScaleImage32(src.data(), 20, 15, 3, 2, 11, 9, dw, dh));
    Block<std::uint32_t> smooth(ScaleImage32Bilinear(src.data(), 20, 15, 3, 2, 11, 9, dw, dh));
    NearestRows32 nearRows(src.data(), 20, 3, 2, 11, 9, dw, dh);
    BilinearRows32 smoothRows(SampleImage{src.data(), 20, 15, 4}, 3, 2, 11, 9, dw, dh);
    for (int y = 0; y < dh; ++y) {
      const int first = static_cast<int>(rng() % dw);
      const int count = dw - first;
      const std::uint32_t* n = nearRows.Row(y, first, count);
      const std::uint32_t* b = smoothRows.Row(y, first, count);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(n[i], nearest.get()[y * dw + first + i]);
        ASSERT_EQ(b[i], smooth.get()[y * dw + first + i]);
      }
      if (y > 0 && nearRows.SameAsRowAbove(y)) {
        for (int x = 0; x < dw; ++x) ASSERT_EQ(nearest.get()[y * dw + x], nearest.get()[(y - 1) * dw + x]);
      }
    }
  }
}

}  // namespace

namespace {

constexpr SimdLevel kLevels[] = {SimdLevel::kPlain, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512};

// The vector forms of a bilinear run give BilinearMix's words at every
// level, for runs with and without a tail.
TEST(ScaledRuns, BilinearRunAtEveryLevel) {
  std::mt19937 rng(13);
  std::vector<std::uint32_t> top(64), below(64);
  for (auto& p : top) p = rng();
  for (auto& p : below) p = rng();
  for (int count : {1, 4, 7, 8, 19, 40}) {
    std::vector<std::int32_t> columns(count);
    std::vector<std::uint32_t> weights(count);
    // Rising columns, in steps of enlargement (0 or 1) and reduction.
    std::int32_t column = static_cast<std::int32_t>(rng() % 4);
    for (int i = 0; i < count; ++i) {
      columns[i] = column;
      const auto step = static_cast<std::int32_t>(count % 2 ? rng() % 2 : rng() % 3);
      if (column + step < 63) column += step;
      const std::uint32_t wx = rng() % 256;
      weights[i] = wx | (wx << 16);
    }
    const std::uint32_t wy = rng() % 256;
    for (SimdLevel level : kLevels) {
      std::vector<std::uint32_t> out(count);
      GetBilinearRunFunction(level)(top.data(), below.data(), columns.data(), weights.data(), wy, count, 64,
                                    out.data());
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(out[i], blit_test::RefBilinear(top[columns[i]], top[columns[i] + 1], below[columns[i]],
                                                 below[columns[i] + 1], weights[i] & 0xFFFF, wy))
            << "level " << static_cast<int>(level) << " count " << count;
    }
  }
}

// A nearest row reads row[(position + i * step) >> 10] at every level, for
// steps of enlargement and reduction and counts with and without a last
// partial group, and never at or past the row's end; columns past the end
// take its last word.
TEST(ScaledRuns, NearestRowAtEveryLevel) {
  for (std::int64_t step : {0, 300, 512, 1024, 2048, 2108, 3200, 3300, 5000}) {
    for (int count : {3, 8, 29, 64}) {
      for (int cut : {0, 5}) {
        const std::int64_t position = 700;
        const std::int64_t end = ((position + (count - 1) * step) >> 10) + 1;
        // Exactly `length` words: a read past them is caught by the
        // sanitizer build. A cut row clamps its last columns.
        const std::int64_t length = end - cut > 1 ? end - cut : 1;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint32_t>(i * 7919u + 1u);
        std::vector<NearestGroup> groups(static_cast<std::size_t>(NearestGroupCount(count)));
        const NearestColumns columns =
            PlanNearestColumns(position, step, count, static_cast<std::int32_t>(length), groups.data());
        for (SimdLevel level : kLevels) {
          std::vector<std::uint32_t> out(count);
          const std::uint32_t* source = row.data();
          GetNearestRowsFunction(level)(out.data(), 0, &source, 1, columns);
          for (int i = 0; i < count; ++i) {
            const std::int64_t column = std::min<std::int64_t>((position + i * step) >> 10, length - 1);
            ASSERT_EQ(out[i], row[static_cast<std::size_t>(column)])
                << "step " << step << " count " << count << " cut " << cut << " level " << static_cast<int>(level);
          }
        }
      }
    }
  }
}

// Several target rows in one call at every level: each from its own
// source row, a repeated source row as a copy of the row above, nothing
// written between the rows.
TEST(ScaledRuns, NearestRowsStepThroughTheTarget) {
  const int length = 50, count = 21, stride = count + 3;
  std::vector<std::uint32_t> block(static_cast<std::size_t>(length) * 3);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint32_t>(i * 2654435761u);
  const std::uint32_t* r0 = block.data();
  const std::uint32_t* r1 = r0 + length;
  const std::uint32_t* r2 = r1 + length;
  const std::uint32_t* rows[] = {r0, r0, r1, r2, r2, r2, r0};
  const int rowCount = 7;
  for (std::int64_t step : {700, 2300}) {
    std::vector<NearestGroup> groups(static_cast<std::size_t>(NearestGroupCount(count)));
    const NearestColumns columns = PlanNearestColumns(100, step, count, length, groups.data());
    for (SimdLevel level : kLevels) {
      std::vector<std::uint32_t> out(static_cast<std::size_t>(stride) * rowCount, 0xDEADBEEF);
      GetNearestRowsFunction(level)(out.data(), stride, rows, rowCount, columns);
      for (int j = 0; j < rowCount; ++j)
        for (int i = 0; i < stride; ++i) {
          const std::int64_t column = std::min<std::int64_t>((100 + i * step) >> 10, length - 1);
          const std::uint32_t want = i < count ? rows[j][column] : 0xDEADBEEFu;
          ASSERT_EQ(out[static_cast<std::size_t>(j) * stride + i], want)
              << "step " << step << " level " << static_cast<int>(level) << " row " << j << " column " << i;
        }
    }
  }
}

}  // namespace
