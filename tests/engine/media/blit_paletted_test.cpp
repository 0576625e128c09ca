/*
 * Checks the blits that draw images stored as palette indices, with one byte per pixel (index) or
 * two (index, then alpha). The widest test fills a target and a twin with the same random words,
 * applies the reference rules to the twin pixel by pixel, runs the library on the other and
 * compares whole buffers. The remaining tests pin single rules with hand-worked values: the key
 * index, the alpha threshold, filtered sampling and inversion. Sources are bare pointers into
 * local buffers, which must outlive each blit.
 */
#include "engine/media/blit_paletted.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/media/blit32.h"
#include "tests/engine/media/blit_reference.h"

namespace {

using blit_test::Surface;

// 256 entries: index i is red i, green 255 - i, blue i / 2.
std::vector<std::uint8_t> Palette() {
  std::vector<std::uint8_t> p(256 * 3);
  for (int i = 0; i < 256; ++i) {
    p[i * 3] = static_cast<std::uint8_t>(i);
    p[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
    p[i * 3 + 2] = static_cast<std::uint8_t>(i / 2);
  }
  return p;
}

// Palette entries are stored red first while a target word has blue in its low byte, hence the
// reversed offsets. Entry 5 is (5, 250, 2), so with alpha 128 it gives 0x8005FA02.
std::uint32_t PaletteWord(const std::vector<std::uint8_t>& pal, int i, std::uint32_t alpha) {
  return blit_test::Word(pal[i * 3 + 2], pal[i * 3 + 1], pal[i * 3], alpha);
}

// The whole image as the source. A key of 256 cannot equal a byte index, so it switches the key
// test off.
SourceIndexed Whole(const std::vector<std::uint8_t>& px, int w, int h, int bytes, std::uint32_t key,
                    const std::vector<std::uint8_t>& pal) {
  return SourceIndexed{px.data(), w, h, 0, 0, w, h, bytes, key, pal.data()};
}

TEST(BlitIndexed, PaletteColourWithFullAlpha) {
  std::vector<std::uint8_t> pal(256 * 3, 0);
  // Three different bytes, so swapped channels would show: 10, 20, 30 must come out as 0x0A, 0x14,
  // 0x1E.
  pal[3 * 3] = 10;
  pal[3 * 3 + 1] = 20;
  pal[3 * 3 + 2] = 30;
  const std::vector<std::uint8_t> px{3};
  Surface t(1, 1);
  BlitIndexed(t.surface, 0, 0, t.Whole(), Whole(px, 1, 1, 1, 256, pal), 1.0, kNoTint);
  EXPECT_EQ(t.at(0, 0), 0xFF0A141Eu);
}

TEST(BlitIndexed, KeyIndexNeverDrawnAndKey256DrawsAll) {
  const auto pal = Palette();
  const std::vector<std::uint8_t> px{0, 2, 255, 2};
  // Key 2 skips two pixels, 256 skips none, and 0 skips the first, which shows that 0 is an
  // ordinary key and not "no key".
  for (std::uint32_t key : {2u, 256u, 0u})
    for (double o : {1.0, 0.5}) {
      // The fill has alpha 1, while a drawn pixel here ends with alpha 255, so a drawn pixel
      // cannot be mistaken for an untouched one.
      Surface t(4, 1, 0x01010101);
      BlitIndexed(t.surface, 0, 0, t.Whole(), Whole(px, 4, 1, 1, key, pal), o, 0x00FFFFFF);
      for (int i = 0; i < 4; ++i) {
        if (px[i] == key)
          EXPECT_EQ(t.at(i, 0), 0x01010101u);
        else
          EXPECT_NE(t.at(i, 0), 0x01010101u) << "tinted rows have no threshold test";
      }
    }
}

// Every unrotated and rotated member against the 32-bit rules with the
// paletted differences: key test, alpha >= T, no threshold for one-byte.
TEST(BlitIndexed, MembersMatchTheRules) {
  const auto pal = Palette();
  std::mt19937 rng(21);
  const int w = 9, h = 5;
  const std::uint32_t key = 7;
  std::vector<std::uint8_t> one(w * h), two(w * h * 2);
  for (int i = 0; i < w * h; ++i) {
    // About a third of the indices are forced to the key; left to chance it would turn up only
    // about once in 256 pixels.
    one[i] = static_cast<std::uint8_t>(rng() % 3 == 0 ? key : rng() % 256);
    two[i * 2] = static_cast<std::uint8_t>(rng() % 3 == 0 ? key : rng() % 256);
    two[i * 2 + 1] = static_cast<std::uint8_t>(blit_test::InterestingByte(rng));
  }
  // Zero and negative opacity are separate cases: unrotated and untinted, a per-pixel-alpha blit
  // draws nothing at 0.0 but uses the pixel's own alpha at -0.25.
  const double opacities[] = {1.0, 0.5, 0.0, -0.25, 0.9};
  // The top byte is the threshold: 0x00 lets even alpha 0 through, 0xFF only alpha 255.
  const std::uint32_t tints[] = {kNoTint, 0x80FFFFFF, 0x00102030, 0xFF000000};
  for (double o : opacities)
    for (std::uint32_t tint : tints) {
      // 0 to 2 are the unrotated members and 3 and 4 the rotated ones; the numbers must agree with
      // the switch below.
      for (int member = 0; member < 5; ++member) {
        // The image goes to (1, 1) in a target two pixels larger each way, so a write outside it
        // lands in the border and fails the comparison.
        Surface got(w + 2, h + 2), want(w + 2, h + 2);
        for (std::size_t i = 0; i < got.pixels.size(); ++i)
          got.pixels[i] = want.pixels[i] = blit_test::InterestingWord(rng);
        const bool rotated = member >= 3;
        if (!rotated) {
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              std::uint32_t& d = want.at(x + 1, y + 1);
              if (member == 0) {
                if (one[y * w + x] != key) d = blit_test::RefBlit32(o, tint, PaletteWord(pal, one[y * w + x], 255), d, true);
              } else if (two[(y * w + x) * 2] != key) {
                d = blit_test::RefPixelAlpha(o, tint, PaletteWord(pal, two[(y * w + x) * 2], two[(y * w + x) * 2 + 1]),
                                             d, member == 2, false, true);
              }
            }
        } else {
          // Half the diagonal, sqrt(4.5² + 2.5²), truncates to 5, so the turned square is 10 by
          // 10. The target has 7 rows, so the last three are clipped, which tests clipping as
          // well.
          blit_test::RefRotatedVisit(0, 0, w, h, 33.0, false, got.Whole(),
                                     [&](int X, int Y, int sx, int sy, std::int64_t, std::int64_t) {
                                       std::uint32_t& d = want.at(X, Y);
                                       if (member == 3) {
                                         if (one[sy * w + sx] != key)
                                           d = blit_test::RefBlit32(o, tint, PaletteWord(pal, one[sy * w + sx], 255), d, true);
                                       } else if (two[(sy * w + sx) * 2] != key) {
                                         // With the rotated split, opacity 0 still writes: the
                                         // weight is 0, yet a target byte of 200 becomes 200 * 255
                                         // >> 8 = 199.
                                         d = blit_test::RefPixelAlpha(
                                             o, tint, PaletteWord(pal, two[(sy * w + sx) * 2], two[(sy * w + sx) * 2 + 1]),
                                             d, false, true, true);
                                       }
                                     });
        }
        switch (member) {
          case 0: BlitIndexed(got.surface, 1, 1, got.Whole(), Whole(one, w, h, 1, key, pal), o, tint); break;
          case 1: BlitIndexedPixelAlpha(got.surface, 1, 1, got.Whole(), Whole(two, w, h, 2, key, pal), o, tint); break;
          case 2:
            BlitIndexedPixelAlphaOverOpaque(got.surface, 1, 1, got.Whole(), Whole(two, w, h, 2, key, pal), o, tint);
            break;
          case 3: BlitIndexedRotated(got.surface, 0, 0, got.Whole(), Whole(one, w, h, 1, key, pal), 33.0, o, tint); break;
          default:
            BlitIndexedRotatedPixelAlpha(got.surface, 0, 0, got.Whole(), Whole(two, w, h, 2, key, pal), 33.0, o, tint);
        }
        ASSERT_EQ(got.pixels, want.pixels) << "member " << member << " o=" << o << " tint=" << std::hex << tint;
      }
    }
}

TEST(BlitIndexedPixelAlpha, ThresholdIsInclusiveUnlikeThe32BitFamily) {
  const auto pal = Palette();
  const std::vector<std::uint8_t> px{5, 128};
  Surface indexed(1, 1, 0xFF000000), trueColour(1, 1, 0xFF000000);
  // Alpha 128 equals the threshold 0x80, the one value where "at least" and "greater than"
  // disagree.
  BlitIndexedPixelAlpha(indexed.surface, 0, 0, indexed.Whole(), Whole(px, 1, 1, 2, 256, pal), 1.0, 0x80FFFFFF);
  const std::vector<std::uint32_t> word{PaletteWord(pal, 5, 128)};
  Blit32PixelAlpha(trueColour.surface, 0, 0, trueColour.Whole(), Source32{word.data(), 1, 1, 0, 0, 1, 1}, 1.0,
                   0x80FFFFFF);
  // The drawn pixel is opaque like the background, so only its colour bytes tell them apart.
  EXPECT_NE(indexed.at(0, 0), 0xFF000000u);
  EXPECT_EQ(trueColour.at(0, 0), 0xFF000000u);
}

TEST(BlitIndexedPixelAlpha, ZeroAlphaIsNotDrawnUntinted) {
  const auto pal = Palette();
  const std::vector<std::uint8_t> px{5, 0};
  Surface t(1, 1, 0x44444444);
  BlitIndexedPixelAlpha(t.surface, 0, 0, t.Whole(), Whole(px, 1, 1, 2, 256, pal), 1.0, kNoTint);
  // The second opacity takes the scaled-alpha path. Even a blend of weight 0 would be noticed,
  // since it turns 0x44 into 0x43.
  BlitIndexedPixelAlpha(t.surface, 0, 0, t.Whole(), Whole(px, 1, 1, 2, 256, pal), 0.5, kNoTint);
  EXPECT_EQ(t.at(0, 0), 0x44444444u);
}

TEST(BlitIndexedRotatedFiltered, OneByteSamplesAreOpaque) {
  const auto pal = Palette();
  const std::vector<std::uint8_t> px(16, 40);
  Surface t(6, 6, 0xFF000000);
  BlitIndexedRotatedFiltered(t.surface, Whole(px, 4, 4, 1, 256, pal), t.Whole(), 0, 0, 10.0, 0.5);
  // Opacity 0.5 becomes 127. The result keeps the larger of K and 255 - K, here 129, so the opaque
  // target does lose alpha.
  const std::uint32_t K = (127u * 255u) >> 8;  // 126
  EXPECT_EQ(t.at(2, 2) >> 24, std::max(K, 255 - K));
}

// The key index is a transparent sample for the filtered members.
TEST(BlitIndexedRotatedFiltered, KeyIndexSamplesAsTransparent) {
  const auto pal = Palette();
  const std::vector<std::uint8_t> one(16, 9);
  std::vector<std::uint8_t> two(32);
  // Alpha 255 makes the two-byte image equal to the one-byte one, so both members must give the
  // same result.
  for (int i = 0; i < 16; ++i) two[i * 2] = 9, two[i * 2 + 1] = 255;
  for (std::uint32_t key : {9u, 256u}) {
    Surface a(6, 6), b(6, 6);
    BlitIndexedRotatedFiltered(a.surface, Whole(one, 4, 4, 1, key, pal), a.Whole(), 0, 0, 20.0, 1.0);
    BlitIndexedRotatedFilteredPixelAlpha(b.surface, Whole(two, 4, 4, 2, key, pal), b.Whole(), 0, 0, 20.0, 1.0);
    // Full opacity gives 255 * 255 >> 8 = 254, not 255. A key sample loses only its alpha: over
    // the empty target its palette colour is still stored.
    const std::uint32_t alpha = key == 9 ? 0u : 254u;
    EXPECT_EQ(a.at(2, 2), (PaletteWord(pal, 9, 0) | (alpha << 24)));
    EXPECT_EQ(b.at(2, 2), (PaletteWord(pal, 9, 0) | (alpha << 24)));
  }
}

// One-byte pixels are read as one byte: the block below is exactly w * h
// bytes, so a two-byte read would run past its end (the sanitizer build
// catches that).
TEST(BlitIndexedInverse, ReadsPixelsOfTheImagesOwnSize) {
  const auto pal = Palette();
  const int w = 5, h = 3;
  auto one = std::make_unique<std::uint8_t[]>(w * h);
  for (int i = 0; i < w * h; ++i) one[i] = static_cast<std::uint8_t>(i % 2 ? 1 : 4);
  Surface t(8, 8, 0xFF102030);
  const SourceIndexed src{one.get(), w, h, 0, 0, w, h, 1, 4, pal.data()};
  BlitIndexedInverse(t.surface, 0, 0, t.Whole(), src, 0.0);
  int inverted = 0;
  blit_test::RefRotatedVisit(0, 0, w, h, 0.0, false, t.Whole(), [&](int X, int Y, int sx, int sy, std::int64_t,
                                                                    std::int64_t) {
    const bool shape = one[sy * w + sx] != 4;
    inverted += shape;
    // Inversion flips the colour bytes and leaves alpha alone: 0x102030 becomes 0xEFDFCF.
    EXPECT_EQ(t.at(X, Y), shape ? 0xFFEFDFCFu : 0xFF102030u);
  });
  // Guards against a visit that reaches nothing. The radius truncates to 2, so the 4 by 4 square
  // reaches source columns 1 to 4 only; of the seven odd positions, the one in column 0 is missed.
  EXPECT_EQ(inverted, 6);
  // Two-byte pixels: alpha 0 is not part of the shape either.
  const std::vector<std::uint8_t> two{1, 255, 1, 0, 4, 255, 1, 9};
  Surface u(4, 4, 0xFF000000);
  // No palette is passed because the shape depends only on index and alpha. The last pixel's alpha
  // of 9 still inverts fully: alpha is tested against zero here, not used as a weight.
  BlitIndexedInverse(u.surface, 0, 0, u.Whole(), SourceIndexed{two.data(), 2, 2, 0, 0, 2, 2, 2, 4, nullptr}, 0.0);
  EXPECT_EQ(u.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(u.at(1, 0), 0xFF000000u);
  EXPECT_EQ(u.at(0, 1), 0xFF000000u);
  EXPECT_EQ(u.at(1, 1), 0xFFFFFFFFu);
}

}  // namespace
