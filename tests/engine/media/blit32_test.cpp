#include "engine/media/blit32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/media/blit_rows.h"
#include "tests/engine/media/blit_reference.h"

namespace {

using blit_test::InterestingWord;
using blit_test::RefBlit32;
using blit_test::RefPixelAlpha;
using blit_test::Surface;

constexpr double kOpacities[] = {1.0, 1.5, 0.5, 0.25, 0.999, 0.004, 0.0, -0.5};
constexpr std::uint32_t kTints[] = {kNoTint, 0x80FFFFFF, 0x00123456, 0xFF0000FF, 0x7F808080};
constexpr SimdLevel kLevels[] = {SimdLevel::kPlain, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512};

// The blitter families that share row kernels, with their reference rule.
struct Family {
  const char* name;
  BlitOp (*select)(double, std::uint32_t);
  std::uint32_t (*reference)(double, std::uint32_t, std::uint32_t, std::uint32_t);
};
const Family kFamilies[] = {
    {"Blit32", [](double o, std::uint32_t t) { return Blit32Op(o, t); },
     [](double o, std::uint32_t t, std::uint32_t s, std::uint32_t d) { return RefBlit32(o, t, s, d); }},
    {"PixelAlpha", [](double o, std::uint32_t t) { return PixelAlphaOp(o, t, false, false); },
     [](double o, std::uint32_t t, std::uint32_t s, std::uint32_t d) { return RefPixelAlpha(o, t, s, d, false, false); }},
    {"PixelAlphaOverOpaque", [](double o, std::uint32_t t) { return PixelAlphaOp(o, t, true, false); },
     [](double o, std::uint32_t t, std::uint32_t s, std::uint32_t d) { return RefPixelAlpha(o, t, s, d, true, false); }},
    {"RotatedPixelAlpha", [](double o, std::uint32_t t) { return PixelAlphaOp(o, t, false, true); },
     [](double o, std::uint32_t t, std::uint32_t s, std::uint32_t d) { return RefPixelAlpha(o, t, s, d, false, true); }},
};

// The first word of an over-allocated block (by 16 words) that starts a
// 64-byte line: a target block put there has its rows start where the
// test says within their lines.
std::uint32_t* FirstLineStart(std::vector<std::uint32_t>& block) {
  const auto misalign = (reinterpret_cast<std::uintptr_t>(block.data()) / 4) % 16;
  return block.data() + (16 - misalign) % 16;
}

// Every kernel at every vector level gives the reference bytes, for rows
// long enough to use the vector body and odd enough to leave a tail; one
// pass is all opaque source and one all opaque target, to take the
// kernels' shortcuts for those. Three
// rows lie a few words apart in the target (taken two at a time, then one),
// whose words between them stay as they were.
TEST(Blit32Rows, EveryKernelAtEveryLevelMatchesTheRules) {
  std::mt19937 rng(7);
  constexpr int kRows = 3;
  for (const Family& family : kFamilies)
    for (double o : kOpacities)
      for (std::uint32_t tint : kTints) {
        const BlitOp op = family.select(o, tint);
        for (int pass = 0; pass < 5; ++pass) {
          const int n = pass == 3 ? 3 : 37 + pass;  // and a row shorter than any vector
          const int stride = n + 5;
          std::vector<std::uint32_t> src(n * kRows), dst(stride * kRows);
          for (auto& p : src) p = InterestingWord(rng) | (pass == 2 ? 0xFF000000u : 0u);
          for (auto& p : dst) p = InterestingWord(rng) | (pass == 4 ? 0xFF000000u : 0u);
          std::vector<std::uint32_t> expected = dst;
          for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < n; ++i) {
              std::uint32_t& d = expected[r * stride + i];
              d = family.reference(o, tint, src[r * n + i], d);
            }
          for (SimdLevel level : kLevels) {
            std::vector<std::uint32_t> out = dst;
            if (RowFunction f = GetRowFunction(op.op, level)) f(out.data(), stride, src.data(), n, n, kRows, op.params);
            ASSERT_EQ(out, expected) << family.name << " o=" << o << " tint=" << std::hex << tint
                                     << " level=" << static_cast<int>(level);
          }
        }
      }
}

// The copy kernel at every level, for short and long rows starting at any
// word of a vector: every word of the rows copied, nothing around them.
TEST(Blit32Rows, CopyKernelCopiesExactlyTheRows) {
  std::mt19937 rng(17);
  for (int n : {3, 8, 71, 600, 1031})
    for (int offset = 0; offset < 4; ++offset)
      for (SimdLevel level : kLevels) {
        const int stride = n + 9;
        std::vector<std::uint32_t> src(stride * 2), dst(stride * 2 + 8, 0xDEADBEEF);
        for (auto& p : src) p = rng();
        GetRowFunction(RowOp::kCopy, level)(dst.data() + offset, stride, src.data(), stride, n, 2, RowParams{});
        for (int r = 0; r < 2; ++r)
          for (int i = -offset; i < stride; ++i) {
            const std::uint32_t got = dst[r * stride + offset + i];
            const std::uint32_t want = (i >= 0 && i < n) ? src[r * stride + i] : 0xDEADBEEFu;
            ASSERT_EQ(got, want) << n << " " << offset << " " << i;
          }
      }
}

// A copy of more pixels than the caches hold takes another body: every
// word of it copied at every level, nothing around it.
TEST(Blit32Rows, LargeCopyCopiesExactlyTheBlock) {
  std::mt19937 rng(19);
  const int n = 1001, rows = 70, stride = n + 3;  // 70070 pixels
  std::vector<std::uint32_t> src(static_cast<std::size_t>(stride) * rows);
  for (auto& p : src) p = rng();
  for (int offset = 0; offset < 3; ++offset)
    for (SimdLevel level : kLevels) {
      std::vector<std::uint32_t> dst(src.size() + 4, 0xDEADBEEF);
      GetRowFunction(RowOp::kCopy, level)(dst.data() + offset, stride, src.data(), stride, n, rows, RowParams{});
      for (int r = 0; r < rows; ++r)
        for (int i = -offset; i < stride - offset; ++i) {
          const std::uint32_t want = (i >= 0 && i < n) ? src[static_cast<std::size_t>(r) * stride + i] : 0xDEADBEEFu;
          ASSERT_EQ(dst[static_cast<std::size_t>(r) * stride + offset + i], want)
              << "level " << static_cast<int>(level) << " row " << r << " column " << i;
        }
    }
}

// A sprite as wide as the target (rows back to back in both blocks) is
// drawn as one long row: the same bytes as the rules give pixel by pixel,
// at every level, whole or cut by the clip rectangle, including a block
// larger than the large-copy bound.
TEST(BlitUnrotated32, RowsBackToBackMatchTheRules) {
  std::mt19937 rng(23);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{13, 7}, {8, 5}, {3, 9}, {300, 230}};
  for (const Family& family : kFamilies)
    for (double o : {1.0, 0.5})
      for (const Size& size : sizes)
        for (bool clipped : {false, true}) {
          const int w = size.w, h = size.h;
          std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * h);
          for (auto& p : src) p = InterestingWord(rng);
          const BlitOp op = family.select(o, kNoTint);
          const BlitOp ops[] = {op, BlitOp{RowOp::kCopy, RowParams{}}};
          for (const BlitOp& chosen : ops) {
            Surface start(w, h + 2);
            for (auto& p : start.pixels) p = InterestingWord(rng);
            // The clipped form leaves the first row and last column out.
            const BlitRect clip = clipped ? BlitRect{0, 2, w - 1, h + 2} : start.Whole();
            std::vector<std::uint32_t> expected = start.pixels;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const int ty = y + 1;
                if (x < clip.left || x >= clip.right || ty < clip.top || ty >= clip.bottom) continue;
                std::uint32_t& d = expected[static_cast<std::size_t>(ty) * w + x];
                const std::uint32_t s = src[static_cast<std::size_t>(y) * w + x];
                d = chosen.op == RowOp::kCopy ? s : family.reference(o, kNoTint, s, d);
              }
            for (SimdLevel level : kLevels) {
              Surface t(w, h + 2);
              t.pixels = start.pixels;
              t.surface.pixels = t.pixels.data();
              BlitUnrotated32(t.surface, 0, 1, clip, w, h, chosen, src.data(), w, level);
              ASSERT_EQ(t.pixels, expected) << family.name << " o=" << o << " " << w << "x" << h << " clipped "
                                            << clipped << " level " << static_cast<int>(level);
            }
          }
        }
}

// The kernels change form with the row's width: rows shorter than a
// vector are one masked step at the widest level, rows past each vector
// width a tail, and copies keep their stores on whole lines of the target. At
// widths around each switch, at every start within a 64-byte line of the
// target, with a target stride that keeps that start from row to row and
// one that moves it, five rows (taken two at a time, then one) cut by a
// clip rectangle at every side: exactly the pixels inside the clip
// change, to the rules' bytes, at every level.
TEST(BlitUnrotated32, WidthSwitchesStartsAndClipsMatchTheRules) {
  std::mt19937 rng(29);
  constexpr int kWidths[] = {1, 2, 3, 7, 8, 9, 12, 15, 16, 17, 23, 24, 25, 31, 33, 47, 71};
  constexpr int kRows = 5;
  struct Cut {
    int left, top, right, bottom;  // pixels left out on each side of the drawn rectangle
  };
  constexpr Cut kCuts[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {3, 0, 2, 1}};
  for (const Family& family : kFamilies)
    for (double o : {1.0, 0.5})
      for (std::uint32_t tint : {kNoTint, 0x80FFFFFFu}) {
        const BlitOp familyOp = family.select(o, tint);
        const BlitOp ops[] = {familyOp, BlitOp{RowOp::kCopy, RowParams{}}};
        for (const BlitOp& op : ops)
          for (int w : kWidths)
            for (int start = 0; start < 16; start += (w < 20 ? 1 : 5))
              for (int strideExtra : {16, 21})
                for (const Cut& cut : kCuts) {
                  // The target row's words before the drawn ones put its
                  // first pixel `start` words into a 64-byte line (rows a
                  // multiple of 16 words apart keep it there).
                  const int stride = (start + w + 15) / 16 * 16 + (strideExtra == 16 ? 0 : strideExtra);
                  const int h = kRows + 2;
                  std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * kRows);
                  for (auto& p : src) p = InterestingWord(rng);
                  Surface start0(stride, h);
                  for (auto& p : start0.pixels) p = InterestingWord(rng);
                  std::vector<std::uint32_t> block(start0.pixels.size() + 16);
                  std::uint32_t* base = FirstLineStart(block);
                  const int x = start, y = 1;
                  const BlitRect clip{x + cut.left, y + cut.top, x + w - cut.right, y + kRows - cut.bottom};
                  std::vector<std::uint32_t> expected = start0.pixels;
                  for (int j = 0; j < kRows; ++j)
                    for (int i = 0; i < w; ++i) {
                      const int tx = x + i, ty = y + j;
                      if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) continue;
                      std::uint32_t& d = expected[static_cast<std::size_t>(ty) * stride + tx];
                      const std::uint32_t s = src[static_cast<std::size_t>(j) * w + i];
                      d = op.op == RowOp::kCopy ? s : family.reference(o, tint, s, d);
                    }
                  for (SimdLevel level : kLevels) {
                    std::copy(start0.pixels.begin(), start0.pixels.end(), base);
                    PaintSurface target;
                    target.pixels = base;
                    target.width = stride;
                    target.height = h;
                    BlitUnrotated32(target, x, y, clip, w, kRows, op, src.data(), w, level);
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), base))
                        << family.name << " o=" << o << " tint=" << std::hex << tint << std::dec << " copy "
                        << (op.op == RowOp::kCopy) << " w=" << w << " start=" << start << " stride=" << stride
                        << " cut=" << cut.left << "," << cut.top << "," << cut.right << "," << cut.bottom
                        << " level " << static_cast<int>(level);
                  }
                }
      }
}

// Sprites come in runs of opaque, empty and partly covered pixels, and the
// kernels take shortcuts for whole vectors of opaque or undrawn ones (which
// the lanes a masked step leaves out must not change). Rows of such runs,
// at widths around each switch of the widest level (a row in one masked
// step, masked or overlapping tails, rows aligned on the target by a
// masked head), at every start within a 64-byte line, over opaque, mixed
// and partly empty targets: exactly the rows change, to the rules' bytes,
// at every level.
TEST(BlitUnrotated32, AlphaRunsAtEveryStartMatchTheRules) {
  std::mt19937 rng(31);
  constexpr int kWidths[] = {4, 9, 15, 16, 17, 24, 40, 63, 64, 65, 71, 511, 512, 513, 1000};
  constexpr int kRows = 3;
  // Runs of 1 to 40 words whose alpha is 255, 0, or any, word by word.
  auto runs = [&rng](std::vector<std::uint32_t>& words, bool anyAlpha) {
    for (std::size_t i = 0; i < words.size();) {
      const std::uint32_t kind = rng() % 3;
      for (std::uint32_t k = 1 + rng() % 40; k > 0 && i < words.size(); --k, ++i) {
        const std::uint32_t a = kind == 0 ? 255u : kind == 1 ? 0u : anyAlpha ? rng() % 256 : 255u;
        words[i] = (InterestingWord(rng) & 0xFFFFFFu) | a << 24;
      }
    }
  };
  for (const Family& family : kFamilies)
    for (double o : {1.0, 0.5})
      for (std::uint32_t tint : {kNoTint, 0x80FFFFFFu}) {
        const BlitOp op = family.select(o, tint);
        for (int w : kWidths)
          for (int targetKind = 0; targetKind < 3; ++targetKind)
            for (int start = 0; start < 16; ++start) {
              const int stride = (start + w + 15) / 16 * 16;
              const int h = kRows + 2;
              std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * kRows);
              runs(src, true);
              // The target opaque, of any alpha, or in runs of opaque and empty pixels.
              std::vector<std::uint32_t> start0(static_cast<std::size_t>(stride) * h);
              if (targetKind == 2) {
                runs(start0, false);
              } else {
                for (auto& p : start0) p = InterestingWord(rng) | (targetKind == 0 ? 0xFF000000u : 0u);
              }
              std::vector<std::uint32_t> expected = start0;
              for (int j = 0; j < kRows; ++j)
                for (int i = 0; i < w; ++i) {
                  std::uint32_t& d = expected[static_cast<std::size_t>(j + 1) * stride + start + i];
                  d = family.reference(o, tint, src[static_cast<std::size_t>(j) * w + i], d);
                }
              std::vector<std::uint32_t> block(start0.size() + 16);
              std::uint32_t* base = FirstLineStart(block);
              PaintSurface target;
              target.pixels = base;
              target.width = stride;
              target.height = h;
              for (SimdLevel level : kLevels) {
                std::copy(start0.begin(), start0.end(), base);
                BlitUnrotated32(target, start, 1, BlitRect{0, 0, stride, h}, w, kRows, op, src.data(), w, level);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), base))
                    << family.name << " o=" << o << " tint=" << std::hex << tint << std::dec << " w=" << w
                    << " start=" << start << " target kind " << targetKind << " level " << static_cast<int>(level);
              }
            }
      }
}

// Large copies take the string copy for rows of 256 pixels or more: rows
// just under, at and over that width, starting at unaligned words of both
// blocks, copied exactly at every level with nothing around them touched.
TEST(Blit32Rows, LargeCopyAroundTheStringCopyWidth) {
  std::mt19937 rng(31);
  for (int n : {255, 256, 257}) {
    const int rows = 65536 / n + 2, stride = n + 7;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(stride) * rows + 4);
    for (auto& p : src) p = rng();
    for (int offset : {0, 3})
      for (SimdLevel level : kLevels) {
        std::vector<std::uint32_t> dst(src.size() + 4, 0xDEADBEEF);
        GetRowFunction(RowOp::kCopy, level)(dst.data() + offset, stride, src.data() + 1, stride, n, rows,
                                            RowParams{});
        for (int r = 0; r < rows; ++r)
          for (int i = -offset; i < stride - offset; ++i) {
            const std::size_t at = static_cast<std::size_t>(r) * stride;
            const std::uint32_t want = (i >= 0 && i < n) ? src[at + 1 + i] : 0xDEADBEEFu;
            ASSERT_EQ(dst[at + offset + i], want) << "n " << n << " level " << static_cast<int>(level) << " row " << r
                                                  << " column " << i;
          }
      }
  }
}

TEST(Blit32Rows, OpacityByteTruncatesAndWraps) {
  EXPECT_EQ(OpacityByte(1.0), 255u);
  EXPECT_EQ(OpacityByte(0.5), 127u);
  EXPECT_EQ(OpacityByte(0.999), 254u);
  EXPECT_EQ(OpacityByte(2.0), 254u);  // 510 kept to its low byte
  EXPECT_EQ(OpacityByte(std::nan("")), 0u);
}

Source32 WholeSource(const std::vector<std::uint32_t>& pixels, int w, int h) {
  return Source32{pixels.data(), w, h, 0, 0, w, h};
}

TEST(Blit32, PinnedBytes) {
  // Opacity 0.5 (a8 = 127): (100 * 127 + 200 * 128) >> 8 = 149, alpha 255.
  {
    Surface t(1, 1, 0x00C8C8C8);
    const std::vector<std::uint32_t> s{0x01646464};
    Blit32(t.surface, 0, 0, t.Whole(), WholeSource(s, 1, 1), 0.5, kNoTint);
    EXPECT_EQ(t.at(0, 0), 0xFF959595u);
  }
  // Opacity 1.0 copies where alpha is not 0 and leaves keyed pixels.
  {
    Surface t(2, 1, 0x11223344);
    const std::vector<std::uint32_t> s{0x00ABCDEF, 0x01020304};
    Blit32(t.surface, 0, 0, t.Whole(), WholeSource(s, 2, 1), 1.0, kNoTint);
    EXPECT_EQ(t.at(0, 0), 0x11223344u);
    EXPECT_EQ(t.at(1, 0), 0x01020304u);
  }
  // White tint, threshold 128, opacity 0.5: above the threshold half white.
  {
    Surface t(2, 1, 0xFF000000);
    const std::vector<std::uint32_t> s{0x81000000 | 0x204060, 0x80FFFFFF};
    Blit32(t.surface, 0, 0, t.Whole(), WholeSource(s, 2, 1), 0.5, 0x80FFFFFF);
    // (x * 127 + 255 * 128) >> 8 per byte.
    EXPECT_EQ(t.at(0, 0), 0xFF8F9FAFu);
    EXPECT_EQ(t.at(1, 0), 0xFF000000u);
  }
}

TEST(Blit32PixelAlpha, EmptyTargetTakesTheSourceAndOpaqueTargetBlends) {
  Surface t(2, 1, 0);
  t.at(1, 0) = 0xFF000000;
  const std::vector<std::uint32_t> s{0x80102030, 0x80FF8000};
  Blit32PixelAlpha(t.surface, 0, 0, t.Whole(), WholeSource(s, 2, 1), 1.0, kNoTint);
  EXPECT_EQ(t.at(0, 0), 0x80102030u);
  EXPECT_EQ(t.at(1, 0), 0xFF7F4000u);  // (255 * 128) >> 8 = 127, (128 * 128) >> 8 = 64
}

TEST(Blit32PixelAlphaOverOpaque, LeavesEveryPixelBelowFullAlpha) {
  Surface t(3, 1);
  t.at(0, 0) = 0x00404040;
  t.at(1, 0) = 0xFE404040;
  t.at(2, 0) = 0xFF404040;
  const std::vector<std::uint32_t> s(3, 0xFFC0C0C0);
  Blit32PixelAlphaOverOpaque(t.surface, 0, 0, t.Whole(), WholeSource(s, 3, 1), 1.0, kNoTint);
  EXPECT_EQ(t.at(0, 0), 0x00404040u);
  EXPECT_EQ(t.at(1, 0), 0xFE404040u);
  EXPECT_EQ(t.at(2, 0), 0xFFBFBFBFu);
}

// A rectangle cut at each edge of the clip rectangle and of the target:
// exactly the pixels inside both are drawn, each from its own source pixel.
TEST(Blit32, ClipsAtEveryEdge) {
  struct Case {
    int x, y;
    BlitRect clip;
  };
  const Case cases[] = {
      {-2, 1, {0, 0, 8, 6}},  {1, -2, {0, 0, 8, 6}}, {6, 1, {0, 0, 8, 6}},  {1, 4, {0, 0, 8, 6}},
      {1, 1, {2, 2, 4, 3}},   {-3, -2, {1, 1, 3, 3}}, {0, 0, {0, 0, 0, 6}},  {0, 0, {5, 0, 3, 6}},
      {-9, 0, {0, 0, 8, 6}},  {1, 1, {-5, -5, 50, 50}},
  };
  const int w = 4, h = 3;
  std::vector<std::uint32_t> src(w * h);
  for (int i = 0; i < w * h; ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
  for (const Case& c : cases) {
    Surface t(8, 6);
    Blit32(t.surface, c.x, c.y, c.clip, WholeSource(src, w, h), 1.0, kNoTint);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const int i = x - c.x, j = y - c.y;
        const bool inside = i >= 0 && i < w && j >= 0 && j < h && x >= c.clip.left && x < c.clip.right &&
                            y >= c.clip.top && y < c.clip.bottom;
        EXPECT_EQ(t.at(x, y), inside ? src[j * w + i] : 0u) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
}

TEST(Blit32Rotated, QuarterTurnIsExact) {
  // 10 x 20 at 90 degrees: radius 11; the source's top row becomes the
  // left column, read bottom to top.
  const int w = 10, h = 20;
  std::vector<std::uint32_t> src(w * h);
  for (int i = 0; i < w * h; ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
  Surface t(22, 22);
  Blit32Rotated(t.surface, 0, 0, t.Whole(), WholeSource(src, w, h), 90.0, 1.0, kNoTint);
  int drawn = 0;
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) {
      if (t.at(x, y) == 0) continue;
      ++drawn;
      // From the mapping: sx = 16 - y, sy = x - 1.
      EXPECT_EQ(t.at(x, y), src[(x - 1) * w + (16 - y)]);
    }
  EXPECT_EQ(drawn, w * h);
}

// Right angles on a 4 x 4 source (radius 2, a 4 x 4 square): which source
// pixel lands on each target pixel. The mapping's centre is at (2, 2), so
// even sizes lose a row or column at 90, 180 and 270 degrees.
TEST(Blit32Rotated, RightAnglesPinned) {
  struct Case {
    double angle;
    int (*sx)(int i, int j);
    int (*sy)(int i, int j);
  };
  const Case cases[] = {
      {0.0, [](int i, int) { return i; }, [](int, int j) { return j; }},
      {90.0, [](int, int j) { return 4 - j; }, [](int i, int) { return i; }},
      {180.0, [](int i, int) { return 4 - i; }, [](int, int j) { return 4 - j; }},
      {270.0, [](int, int j) { return j; }, [](int i, int) { return 4 - i; }},
  };
  std::vector<std::uint32_t> src(16);
  for (int k = 0; k < 16; ++k) src[k] = 0xFF000000u | static_cast<std::uint32_t>(k + 1);
  for (const Case& c : cases) {
    Surface t(4, 4);
    Blit32Rotated(t.surface, 0, 0, t.Whole(), WholeSource(src, 4, 4), c.angle, 1.0, kNoTint);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const int sx = c.sx(i, j), sy = c.sy(i, j);
        const bool has = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        EXPECT_EQ(t.at(i, j), has ? src[sy * 4 + sx] : 0u) << c.angle << " at " << i << "," << j;
      }
  }
}

// The run-by-run walk over the rotation square visits exactly the pixels
// the per-pixel mapping does, with the same source pixel, for right
// angles, tiny and odd angles, and clip rectangles cutting the square.
TEST(Blit32Rotated, MatchesThePerPixelMapping) {
  const double angles[] = {0.0, 90.0, 180.0, 270.0, 30.0, -45.0, 0.5, 1e-9, 359.9, 123.4, -1000.7};
  const int sizes[][2] = {{1, 1}, {2, 3}, {7, 4}, {10, 20}, {33, 17}};
  const BlitRect clips[] = {{0, 0, 64, 64}, {5, 3, 20, 30}, {0, 0, 1, 64}, {30, 30, 64, 64}};
  const int corners[][2] = {{2, 3}, {-6, -4}, {40, 1}};
  for (double a : angles)
    for (const auto& size : sizes)
      for (const BlitRect& clip : clips)
        for (const auto& corner : corners) {
          const int w = size[0], h = size[1];
          std::vector<std::uint32_t> src(w * h);
          for (int i = 0; i < w * h; ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
          Surface got(64, 64), want(64, 64);
          Blit32Rotated(got.surface, corner[0], corner[1], clip, WholeSource(src, w, h), a, 1.0, kNoTint);
          blit_test::RefRotatedVisit(corner[0], corner[1], w, h, a, false, clip,
                                     [&](int X, int Y, int sx, int sy, std::int64_t, std::int64_t) {
                                       if (X < 64 && Y < 64) want.at(X, Y) = src[sy * w + sx];
                                     });
          ASSERT_EQ(got.pixels, want.pixels) << "angle " << a << " size " << w << "x" << h;
        }
}

TEST(Blit32RotatedPixelAlpha, OpacityZeroStillWritesWithNoWeight) {
  Surface t(4, 4);
  t.at(1, 1) = 0xFF808080;
  const std::vector<std::uint32_t> src(4, 0xFF204060);
  Blit32RotatedPixelAlpha(t.surface, 0, 0, t.Whole(), WholeSource(src, 2, 2), 0.0, 0.0, kNoTint);
  // k = 0: an empty pixel gets the colour with alpha 0, a covered one mix(s, d, 0).
  EXPECT_EQ(t.at(0, 0), 0x00204060u);
  EXPECT_EQ(t.at(1, 1), 0xFF7F7F7Fu);
}

TEST(Blit32Inverse, TwiceGivesTheColoursBack) {
  Surface t(6, 6);
  for (std::size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 977);
  const std::vector<std::uint32_t> before = t.pixels;
  std::vector<std::uint32_t> src(9, 0xFF000000u);
  src[4] = 0;  // a keyed hole stays untouched
  Blit32Inverse(t.surface, 0, 0, t.Whole(), WholeSource(src, 3, 3), 0.0, 0.7);
  EXPECT_EQ(t.at(2, 2), (~before[14] & 0xFFFFFFu) | 0xFF000000u);
  EXPECT_EQ(t.at(1, 1), before[7]);
  Blit32Inverse(t.surface, 0, 0, t.Whole(), WholeSource(src, 3, 3), 0.0, 0.7);
  EXPECT_EQ(t.pixels, before);
  Blit32Inverse(t.surface, 0, 0, t.Whole(), WholeSource(src, 3, 3), 0.0, 0.0);  // opacity 0: nothing
  EXPECT_EQ(t.pixels, before);
}

TEST(Blit32RotatedFiltered, EvenWidthAtAngleZeroAveragesNeighbours) {
  // 4 x 3 source, every sample half-way between two columns.
  const int w = 4, h = 3;
  std::vector<std::uint32_t> src(w * h);
  for (int i = 0; i < w * h; ++i) src[i] = blit_test::Word(i * 20, 200 - i * 10, 7 * i + 1, 255);
  // Exactly the size of the rectangle: reading past it would be caught.
  Surface t(8, 8, 0xFF000000);
  Blit32RotatedFiltered(t.surface, SampleImage{src.data(), w, h, 4}, t.Whole(), 0, 0, 0, 0, w, h, 0.0, 1.0);
  int inside = 0;
  blit_test::RefRotatedVisit(0, 0, w, h, 0.0, true, t.Whole(), [&](int X, int Y, int sx, int sy, std::int64_t fx,
                                                                  std::int64_t) {
    const bool border = sx == 0 || sy == 0 || sx == w - 1 || sy == h - 1;
    std::uint32_t c = src[sy * w + sx];
    if (!border) {
      ++inside;
      EXPECT_EQ((fx >> 8) & 255, 128);
      const std::uint32_t a = src[sy * w + sx], b = src[sy * w + sx + 1];
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(blit_test::Byte(blit_test::RefBilinear(a, b, src[(sy + 1) * w + sx], src[(sy + 1) * w + sx + 1],
                                                         128, 0),
                                  i),
                  (blit_test::Byte(a, i) + blit_test::Byte(b, i)) / 2);
      c = blit_test::RefBilinear(a, b, src[(sy + 1) * w + sx], src[(sy + 1) * w + sx + 1], 128, 0);
    }
    EXPECT_EQ(t.at(X, Y), blit_test::RefBlend(0xFF000000, c, 255)) << X << "," << Y;
  });
  EXPECT_GT(inside, 0);
}

// The filtered blitter against the reference mapping, bilinear mix and
// blend for angles, a source rectangle inside a larger block, clips and
// opacities.
TEST(Blit32RotatedFiltered, MatchesTheReference) {
  std::mt19937 rng(11);
  const int bw = 12, bh = 14;
  std::vector<std::uint32_t> block(bw * bh);
  for (auto& p : block) p = InterestingWord(rng);
  const double angles[] = {0.0, 90.0, 30.0, -72.5, 0.3, 180.0};
  const double opacities[] = {1.0, 0.6, 1.7};
  const BlitRect clips[] = {{0, 0, 40, 40}, {4, 6, 17, 40}};
  for (double a : angles)
    for (double o : opacities)
      for (const BlitRect& clip : clips) {
        const int sx0 = 2, sy0 = 3, w = 9, h = 7;
        Surface got(40, 40), want(40, 40);
        for (std::size_t i = 0; i < got.pixels.size(); ++i) got.pixels[i] = want.pixels[i] = InterestingWord(rng);
        Blit32RotatedFiltered(got.surface, SampleImage{block.data(), bw, bh, 4}, clip, 5, 4, sx0, sy0, w, h, a, o);
        const std::uint32_t a8 = static_cast<std::uint8_t>(static_cast<int>(o * 255.0));
        blit_test::RefRotatedVisit(5, 4, w, h, a, true, clip,
                                   [&](int X, int Y, int sx, int sy, std::int64_t fx, std::int64_t fy) {
                                     auto at = [&](int x, int y) { return block[(sy0 + y) * bw + sx0 + x]; };
                                     std::uint32_t c = at(sx, sy);
                                     if (!(sx == 0 || sy == 0 || sx == w - 1 || sy == h - 1))
                                       c = blit_test::RefBilinear(at(sx, sy), at(sx + 1, sy), at(sx, sy + 1),
                                                                  at(sx + 1, sy + 1), (fx >> 8) & 255,
                                                                  (fy >> 8) & 255);
                                     want.at(X, Y) = blit_test::RefBlend(want.at(X, Y), c, a8);
                                   });
        ASSERT_EQ(got.pixels, want.pixels) << "angle " << a << " opacity " << o;
      }
}

TEST(FetchPixelClamped, OutsideSamplesAreTransparent) {
  const std::vector<std::uint32_t> src{0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
  const SampleImage view{src.data(), 2, 2, 4};
  EXPECT_EQ(FetchPixelClamped(view, -1, 0), 0x00010203u);
  EXPECT_EQ(FetchPixelClamped(view, 1, 1), 0xFF0A0B0Cu);
  EXPECT_EQ(FetchPixelClamped(view, 5, 1), 0x000A0B0Cu);
  EXPECT_EQ(FetchPixelClamped(view, 0, -3), 0x00010203u);
}

TEST(BlendPixel, CoverageIsTheLargerOfKAndItsComplement) {
  std::uint32_t d = 0xFF102030;
  BlendPixel(&d, 0xFFF0E0D0, 255);  // K = 254, L = 1
  EXPECT_EQ(d, blit_test::RefBlend(0xFF102030, 0xFFF0E0D0, 255));
  EXPECT_EQ(d >> 24, 254u);
  std::uint32_t empty = 0x00FFFFFF;
  BlendPixel(&empty, 0x80ABCDEF, 128);  // K = 64, copied
  EXPECT_EQ(empty, 0x40ABCDEFu);
}

TEST(Blit32, NothingForEmptySizes) {
  Surface t(4, 4, 0x12345678);
  const std::vector<std::uint32_t> src(4, 0xFFFFFFFF);
  Blit32(t.surface, 0, 0, t.Whole(), Source32{src.data(), 2, 2, 0, 0, 0, 2}, 1.0, kNoTint);
  Blit32PixelAlpha(t.surface, 0, 0, t.Whole(), Source32{src.data(), 2, 2, 0, 0, 2, 0}, 1.0, kNoTint);
  Blit32Rotated(t.surface, 0, 0, t.Whole(), Source32{src.data(), 2, 2, 0, 0, 0, 0}, 30.0, 1.0, kNoTint);
  PaintSurface none{nullptr, 0, 0};
  Blit32(none, 0, 0, BlitRect{0, 0, 4, 4}, Source32{src.data(), 2, 2, 0, 0, 2, 2}, 1.0, kNoTint);
  EXPECT_EQ(t.pixels, std::vector<std::uint32_t>(16, 0x12345678));
}

}  // namespace
