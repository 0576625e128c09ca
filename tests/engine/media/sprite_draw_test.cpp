/*
 * Checks how sprites are placed, scaled, turned and blended on small in-memory surfaces, often by
 * comparing DrawSprite with a simpler route to the same pixels. A BlitTransform says where and how
 * to draw; SpriteDrawRect and DrawSprite also store the radius in it when the angle is not 0. An
 * unrotated sprite starts at its centre minus (size + 1) / 2 in whole numbers, and a turned one
 * lies in a square of twice the radius around the centre. The image flags and draw flags together
 * select the blitter. Random tests use fixed seeds.
 */
#include "engine/media/sprite_draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/media/blit32.h"
#include "engine/media/draw_region.h"
#include "engine/media/image_scale.h"
#include "tests/engine/core/engine_fixture.h"
#include "tests/engine/media/blit_reference.h"

namespace {

using blit_test::Surface;

// A 32-bit image over a vector the test owns.
struct Image32 {
  // desc.pixels points into this vector, so it must not be resized, and a copied Image32 would
  // still describe the pixels of the first one.
  std::vector<std::uint32_t> pixels;
  ImageDesc desc;
  Image32(int w, int h, int frames, std::uint32_t flags) : pixels(static_cast<std::size_t>(w) * h * frames) {
    // The factor scatters neighbouring values, so a pixel taken from the wrong place shows up;
    // pixel 1, for instance, is 0xFF9E3779. The top byte is set, so no pixel is 0 and a 0 in the
    // target means that nothing was drawn there.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    desc.id = 5;
    desc.width = static_cast<std::uint16_t>(w);
    desc.height = static_cast<std::uint16_t>(h);
    desc.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    desc.byteSize = static_cast<std::uint32_t>(pixels.size() * 4);
    desc.colorKey = 0xFF00FF;
    desc.frameCount = static_cast<std::uint16_t>(frames);
    desc.flags = flags;
  }
  // The frames are stacked downwards in one strip and y counts from the top of the strip, so it
  // may exceed desc.height.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * desc.width + x]; }
};

// Position, clip and radius keep their defaults. A test that sets OBJ_CLIPPED has to fill in
// position and clip itself.
BlitTransform Placed(int cx, int cy, int w, int h, double angle = 0.0, std::uint32_t flags = 0) {
  BlitTransform t;
  t.angle = angle;
  t.centreX = cx;
  t.centreY = cy;
  t.width = w;
  t.height = h;
  t.flags = flags;
  return t;
}

TEST(SpriteDrawRect, UnrotatedAndSquare) {
  BlitTransform t = Placed(10, 10, 5, 4);
  // The left edge is 10 - (5 + 1) / 2 = 7 and the top is 10 - (4 + 1) / 2 = 8; the right and
  // bottom edges are exclusive.
  EXPECT_EQ(SpriteDrawRect(&t), (BlitRect{7, 8, 12, 12}));
  EXPECT_EQ(t.radius, 0);
  BlitTransform r = Placed(30, 40, 10, 20, 90.0);
  // Half the diagonal is sqrt(5^2 + 10^2) = 11.18, cut to 11, so the square runs from 30 - 11 to
  // 30 + 11 and from 40 - 11 to 40 + 11. The radius is written back into the transform.
  EXPECT_EQ(SpriteDrawRect(&r), (BlitRect{19, 29, 41, 51}));
  EXPECT_EQ(r.radius, 11);
  BlitTransform flat = Placed(0, 0, 0, 20, 45.0);
  EXPECT_EQ(SpriteDrawRect(&flat), (BlitRect{0, 0, 0, 0}));
}

TEST(ClipBlitRect, MovedByPositionMinusCentreThenCut) {
  PaintSurface target{nullptr, 100, 80};
  BlitTransform t = Placed(50, 40, 10, 10);
  t.positionX = 60;
  t.positionY = 30;
  t.clip = BlitRect{0, 20, 30, 50};
  // Position minus centre is (10, -10), which moves the clip from {0, 20, 30, 50} to {10, 10, 40,
  // 40}. The next clip ends up left of and above the target, so nothing is left of it.
  EXPECT_EQ(ClipBlitRect(target, t), (BlitRect{10, 10, 40, 40}));
  t.clip = BlitRect{-50, -50, -20, -20};
  EXPECT_TRUE(ClipBlitRect(target, t).IsEmpty());
  t.clip = BlitRect{90, 70, 200, 200};
  EXPECT_EQ(ClipBlitRect(target, t), (BlitRect{100, 60, 100, 80}).IsEmpty() ? BlitRect{} : BlitRect{});
}

TEST(BuildBlitTransform, FromADisplayRecord) {
  ObjectTransform record;
  record.x = 100.7;
  record.y = -20.2;
  record.angle = 30.0;
  record.width = 10.9;
  record.height = 20.0;
  record.flags = OBJ_CLIPPED | OBJ_SMOOTH_SCALE;
  record.clipLeft = 1;
  record.clipTop = 2;
  record.clipRight = 3;
  record.clipBottom = 4;
  // The odd width of 801 shows that half the screen is taken in whole numbers: 801 / 2 is 400,
  // where 400.5 would move the centre to 101. Values are cut towards zero, so -20.2 becomes -20
  // and not -21.
  const BlitTransform t = BuildBlitTransform(record, 801, 600, 400, 300);
  EXPECT_EQ(t.angle, 30.0);
  EXPECT_EQ(t.centreX, 100);  // trunc(100.7 - 400 + 400)
  EXPECT_EQ(t.centreY, -20);  // trunc(-20.2 - 300 + 300)
  EXPECT_EQ(t.positionX, 100);
  EXPECT_EQ(t.positionY, -20);
  EXPECT_EQ(t.width, 10);
  EXPECT_EQ(t.height, 20);
  EXPECT_EQ(t.radius, 11);  // sqrt(5.45^2 + 10^2) = 11.39
  EXPECT_EQ(t.flags, OBJ_CLIPPED | OBJ_SMOOTH_SCALE);
  EXPECT_EQ(t.clip, (BlitRect{1, 2, 3, 4}));
  record.height = 0.0;
  // A side of 0 gives radius 0 although the angle and the other side are not 0.
  EXPECT_EQ(BuildBlitTransform(record, 800, 600, 400, 300).radius, 0);
}

TEST(DrawSprite, RowCopyIsWordForWord) {
  Image32 img(5, 4, 1, 0);
  // Pixel 3 is column 3 of row 0. The sprite starts at (6 - 3, 6 - 2) = (3, 4), so it lands on (6,
  // 4).
  img.pixels[3] = 0x12345678;  // alpha bytes are copied too
  Surface t(12, 12);
  BlitTransform tr = Placed(6, 6, 5, 4);
  DrawSprite(&t.surface, &tr, img.desc, 0, 0, 5, 4, 1.0, kNoTint);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(t.at(3 + x, 4 + y), img.at(x, y));
  EXPECT_EQ(t.at(6, 4), 0x12345678u);
}

TEST(DrawSprite, FrameOfAStripAndCutAtItsEnd) {
  Image32 img(2, 32, 4, 0);
  Surface t(4, 140);
  BlitTransform tr = Placed(1, 16, 2, 32);
  // Row 64 is the start of the third of the 32-row frames. The destination starts at (0, 0), as 1
  // - 3 / 2 and 16 - 33 / 2 both come to 0.
  DrawSprite(&t.surface, &tr, img.desc, 0, 64, 2, 32, 1.0, kNoTint);
  for (int y = 0; y < 32; ++y) EXPECT_EQ(t.at(0, y), img.at(0, 64 + y));
  // srcH 100 at srcY 64 is cut to 64 rows, drawn unscaled.
  Surface u(4, 140);
  BlitTransform tall = Placed(1, 50, 2, 100);
  // The strip has 4 * 32 = 128 rows, so 64 remain from row 64 on. The cut is made at the end of
  // the strip and not of the frame, so the last two frames are drawn. The target row still follows
  // from the full height: 50 - 101 / 2 = 0.
  DrawSprite(&u.surface, &tall, img.desc, 0, 64, 2, 100, 1.0, kNoTint);
  for (int y = 0; y < 64; ++y) EXPECT_EQ(u.at(1, y), img.at(1, 64 + y));
  EXPECT_EQ(u.at(1, 64), 0u);
}

// These draws write to the log, so they need the engine fixture for DailyLog.
class DrawSpriteLog : public engine_test::EngineTest {};

TEST_F(DrawSpriteLog, PalettedImageWithoutPaletteLogsEachDraw) {
  std::vector<std::uint8_t> px(16, 1);
  ImageDesc d;
  d.width = 4;
  d.height = 4;
  d.pixels = px.data();
  d.frameCount = 1;
  d.flags = IMAGE_PALETTED;
  // An index is one byte and cannot be 256, so this key matches no pixel.
  d.colorKey = 256;
  Surface t(8, 8, 0x01020304);
  BlitTransform tr = Placed(4, 4, 4, 4);
  DrawSprite(&t.surface, &tr, d, 0, 0, 4, 4, 1.0, kNoTint);
  DrawSprite(&t.surface, &tr, d, 0, 0, 4, 4, 1.0, kNoTint);
  const std::string log = DailyLog();
  std::size_t count = 0;
  for (std::size_t p = log.find("256color pic without rgbquad!"); p != std::string::npos;
       p = log.find("256color pic without rgbquad!", p + 1))
    ++count;
  EXPECT_EQ(count, 2u);
  // The draw is given up before any pixel is written: all 64 target pixels keep their first value.
  EXPECT_EQ(t.pixels, std::vector<std::uint32_t>(64, 0x01020304));
}

TEST(DrawSprite, InverseOnlyForKeyedImages) {
  Image32 keyed(3, 3, 1, IMAGE_COLOR_KEYED);
  keyed.pixels[4] = 0x00FF00FF;  // transparent centre
  Surface t(9, 9, 0xFF204060);
  BlitTransform tr = Placed(4, 4, 3, 3, 0.0, OBJ_INVERSE);
  DrawSprite(&t.surface, &tr, keyed.desc, 0, 0, 3, 3, 1.0, kNoTint);
  // At angle 0 the inverse blitter lands where the unrotated draw would.
  EXPECT_EQ(t.at(2, 2), 0xFFDFBF9Fu);
  EXPECT_EQ(t.at(3, 3), 0xFF204060u);
  EXPECT_EQ(t.at(4, 4), 0xFFDFBF9Fu);
  EXPECT_EQ(t.at(5, 5), 0xFF204060u);
  Image32 plain(3, 3, 1, 0);
  Surface u(9, 9, 0xFF204060);
  BlitTransform tu = Placed(4, 4, 3, 3, 0.0, OBJ_INVERSE);
  DrawSprite(&u.surface, &tu, plain.desc, 0, 0, 3, 3, 1.0, kNoTint);
  // Without a colour key the inverse flag is ignored and the image is copied as usual.
  EXPECT_EQ(u.at(2, 2), plain.at(0, 0));
}

TEST(DrawSprite, QuarterTurnAtTheSquareCorner) {
  Image32 img(10, 20, 1, 0);
  Surface t(60, 60);
  BlitTransform tr = Placed(30, 30, 10, 20, 90.0);
  DrawSprite(&t.surface, &tr, img.desc, 0, 0, 10, 20, 1.0, kNoTint);
  EXPECT_EQ(tr.radius, 11);
  int drawn = 0;
  // The square starts at 30 - 11 = 19 and is 22 wide. The formula covers i from 1 to 20 and j from
  // 7 to 16, so the image comes out 20 wide and 10 high, and the count of 200 proves that no
  // source pixel is lost or doubled.
  for (int j = 0; j < 22; ++j)
    for (int i = 0; i < 22; ++i) {
      const std::uint32_t p = t.at(19 + i, 19 + j);
      if (!p) continue;
      ++drawn;
      EXPECT_EQ(p, img.at(16 - j, i - 1));
    }
  EXPECT_EQ(drawn, 200);
}

TEST(DrawSprite, SmoothAndNearestScalesShareTheTopLeftPixel) {
  Image32 img(8, 8, 1, 0);
  for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(OBJ_SMOOTH_SCALE)}) {
    Surface t(40, 40);
    BlitTransform tr = Placed(20, 20, 19, 13, 0.0, flags);
    DrawSprite(&t.surface, &tr, img.desc, 2, 3, 5, 4, 1.0, kNoTint);
    // The sprite of 19 by 13 starts at 20 - 20 / 2 = 10 and 20 - 14 / 2 = 13. Its first pixel is
    // the first of the source rectangle unblended, whichever filter runs.
    EXPECT_EQ(t.at(20 - 10, 20 - 7), img.at(2, 3));
  }
}

// Streaming the scaled rows into the blitter gives the pixels of scaling
// into a block first and blitting that, for every unrotated mode, both
// filters and a clip rectangle that cuts the sprite.
TEST(DrawSprite, StreamedScalingEqualsScaleThenBlit) {
  std::mt19937 rng(4);
  Image32 img(13, 11, 1, 0);
  for (auto& p : img.pixels) p = blit_test::InterestingWord(rng);
  struct Mode {
    std::uint32_t imageFlags;
    double opacity;
    std::uint32_t tint;
    std::uint32_t drawFlags;
  };
  const Mode modes[] = {{0, 1.0, kNoTint, 0},
                        {IMAGE_COLOR_KEYED, 1.0, kNoTint, 0},
                        {0, 0.5, kNoTint, 0},
                        {0, 0.5, 0x80FFFFFF, 0},
                        {IMAGE_ALPHA, 1.0, kNoTint, 0},
                        {IMAGE_ALPHA, 0.3, 0x40102030, 0},
                        {IMAGE_ALPHA, 0.7, kNoTint, OBJ_OVER_OPAQUE}};
  const int sizes[][2] = {{26, 22}, {6, 5}, {31, 7}};
  for (const Mode& m : modes)
    for (std::uint32_t filter : {0u, static_cast<std::uint32_t>(OBJ_SMOOTH_SCALE)})
      for (const auto& size : sizes) {
        img.desc.flags = m.imageFlags;
        Surface got(40, 30), want(40, 30);
        // Both surfaces start from the same random words because the blending modes mix with what
        // is there; over a blank target some errors would not show.
        for (std::size_t i = 0; i < got.pixels.size(); ++i) got.pixels[i] = want.pixels[i] = blit_test::InterestingWord(rng);
        // The sizes make the clip cut in different places. At 26 by 22 the sprite starts at (2,
        // 1), so the clip takes one column, one row and the rows from 20 on; at 31 by 7 it starts
        // at x = -1, left of the surface.
        BlitTransform tr = Placed(15, 12, size[0], size[1], 0.0, m.drawFlags | filter | OBJ_CLIPPED);
        tr.positionX = 15;  // the clip rectangle stays where it is
        tr.positionY = 12;
        tr.clip = BlitRect{3, 2, 35, 20};
        DrawSprite(&got.surface, &tr, img.desc, 1, 2, 10, 8, m.opacity, m.tint);

        // The scalers return a block from the C heap, so the pointer frees it with std::free and
        // not with delete.
        std::unique_ptr<std::uint32_t, void (*)(void*)> block(
            filter ? ScaleImage32Bilinear(img.pixels.data(), 13, 11, 1, 2, 10, 8, size[0], size[1])
                   : ScaleImage32(img.pixels.data(), 13, 11, 1, 2, 10, 8, size[0], size[1]),
            std::free);
        const Source32 src{block.get(), size[0], size[1], 0, 0, size[0], size[1]};
        const int x = 15 - (size[0] + 1) / 2, y = 12 - (size[1] + 1) / 2;
        if (m.imageFlags & IMAGE_ALPHA) {
          if (m.drawFlags & OBJ_OVER_OPAQUE)
            Blit32PixelAlphaOverOpaque(want.surface, x, y, tr.clip, src, m.opacity, m.tint);
          else
            Blit32PixelAlpha(want.surface, x, y, tr.clip, src, m.opacity, m.tint);
        } else if (m.imageFlags == 0 && m.opacity >= 1.0) {
          // The plain opaque mode copies whole words, so the expected picture is copied by hand
          // here. The bounds are those of the clip and also keep want.at inside the surface when x
          // is negative.
          for (int j = 0; j < size[1]; ++j)
            for (int i = 0; i < size[0]; ++i)
              if (x + i >= 3 && x + i < 35 && y + j >= 2 && y + j < 20)
                want.at(x + i, y + j) = block.get()[j * size[0] + i];
        } else {
          Blit32(want.surface, x, y, tr.clip, src, m.opacity, m.tint);
        }
        ASSERT_EQ(got.pixels, want.pixels) << "size " << size[0] << "x" << size[1] << " filter " << filter;
      }
}

// Rotated draws of a scaled sprite blit a scaled block.
TEST(DrawSprite, ScaledAndRotated) {
  Image32 img(6, 4, 1, 0);
  Surface got(40, 40), want(40, 40);
  BlitTransform tr = Placed(20, 20, 12, 8, 37.0);
  DrawSprite(&got.surface, &tr, img.desc, 0, 0, 6, 4, 1.0, kNoTint);
  std::unique_ptr<std::uint32_t, void (*)(void*)> block(ScaleImage32(img.pixels.data(), 6, 4, 0, 0, 6, 4, 12, 8),
                                                        std::free);
  // This must come after DrawSprite, which fills in tr.radius: sqrt(6^2 + 4^2) = 7.21, cut to 7.
  // The source rectangle is the whole scaled block, and want.Whole() stands for a draw without a
  // clip.
  Blit32Rotated(want.surface, 20 - tr.radius, 20 - tr.radius, want.Whole(), Source32{block.get(), 12, 8, 0, 0, 12, 8},
                37.0, 1.0, kNoTint);
  EXPECT_EQ(got.pixels, want.pixels);
  EXPECT_EQ(tr.radius, 7);
}

// An angle below one degree draws an image without per-pixel alpha exactly
// as angle 0 does.
TEST(DrawSprite, SubDegreeAngleDrawsAtTheUnrotatedPlace) {
  Image32 img(7, 5, 1, IMAGE_COLOR_KEYED);
  for (double angle : {0.5, -0.999, 1e-12}) {
    Surface flat(30, 30), tilted(30, 30);
    BlitTransform a = Placed(15, 15, 7, 5, 0.0);
    BlitTransform b = Placed(15, 15, 7, 5, angle);
    DrawSprite(&flat.surface, &a, img.desc, 0, 0, 7, 5, 0.6, kNoTint);
    DrawSprite(&tilted.surface, &b, img.desc, 0, 0, 7, 5, 0.6, kNoTint);
    EXPECT_EQ(flat.pixels, tilted.pixels) << angle;
    // Half the diagonal of 7 by 5 is sqrt(3.5^2 + 2.5^2) = 4.30, cut to 4. A set radius is
    // therefore no sign that the sprite was placed by its square.
    EXPECT_EQ(b.radius, 4);  // still stored, as for any angle other than 0
  }
}

// A per-pixel-alpha source rectangle reaching past the image draws the part
// that remains, as the other kinds do.
TEST(DrawSprite, PixelAlphaCutAtTheImageEdgeIsDrawn) {
  Image32 img(6, 6, 1, IMAGE_ALPHA);
  Surface got(20, 20), want(20, 20);
  BlitTransform tr = Placed(10, 10, 8, 4);
  DrawSprite(&got.surface, &tr, img.desc, 2, 1, 8, 4, 1.0, kNoTint);  // 4 of 8 columns exist
  // Columns 2 to 5 exist, so 8 columns shrink to 4 and are not stretched to 8. The start still
  // comes from the full size, 10 - 9 / 2 = 6 and 10 - 5 / 2 = 8, so the remaining part is not
  // centred again.
  Blit32PixelAlpha(want.surface, 6, 8, want.Whole(), Source32{img.pixels.data(), 6, 6, 2, 1, 4, 4}, 1.0, kNoTint);
  EXPECT_EQ(got.pixels, want.pixels);
  EXPECT_NE(got.at(6, 8), 0u);
}

TEST(DrawSprite, EmptySizesDrawNothing) {
  Image32 img(4, 4, 1, IMAGE_ALPHA);
  struct Case {
    int srcX, srcY, srcW, srcH, w, h;
  };
  // The source may start right at the image's edge or past it, have no width, or start at -1; the
  // drawn size may be 0 or negative. Each leaves nothing to draw, also when turned. The negative
  // start is refused, not cut to the columns that exist.
  const Case cases[] = {{4, 0, 4, 4, 4, 4}, {0, 4, 4, 4, 4, 4}, {0, 0, 0, 4, 0, 4}, {0, 0, 4, 4, 0, 4},
                        {0, 0, 4, 4, 4, 0}, {0, 0, 4, 4, -3, 4}, {5, 0, 4, 4, 8, 8}, {-1, 0, 4, 4, 4, 4}};
  for (const Case& c : cases)
    for (double angle : {0.0, 30.0}) {
      Surface t(10, 10, 0x0A0B0C0D);
      BlitTransform tr = Placed(5, 5, c.w, c.h, angle, OBJ_SMOOTH_SCALE);
      DrawSprite(&t.surface, &tr, img.desc, c.srcX, c.srcY, c.srcW, c.srcH, 1.0, kNoTint);
      EXPECT_EQ(t.pixels, std::vector<std::uint32_t>(100, 0x0A0B0C0D));
    }
  // A target without pixels or of no size.
  BlitTransform tr = Placed(5, 5, 4, 4);
  PaintSurface none{nullptr, 10, 10};
  DrawSprite(&none, &tr, img.desc, 0, 0, 4, 4, 1.0, kNoTint);
  // The width is 0 but the pointer is valid, so a stray write would change this word instead of
  // crashing.
  std::uint32_t one = 7;
  PaintSurface flat{&one, 0, 1};
  DrawSprite(&flat, &tr, img.desc, 0, 0, 4, 4, 1.0, kNoTint);
  EXPECT_EQ(one, 7u);
}

TEST(DrawSprite, ClipRectangleFollowsTheTransform) {
  Image32 img(10, 10, 1, 0);
  Surface t(30, 30);
  BlitTransform tr = Placed(15, 15, 10, 10, 0.0, OBJ_CLIPPED);
  // Position equals centre, so the clip is not moved. The sprite covers 10 to 20 both ways; the
  // clip leaves columns 12 and 13 and rows 11 to 19.
  tr.positionX = 15;
  tr.positionY = 15;
  tr.clip = BlitRect{12, 11, 14, 30};
  DrawSprite(&t.surface, &tr, img.desc, 0, 0, 10, 10, 1.0, kNoTint);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 12 && x < 14 && y >= 11 && y < 20;
      EXPECT_EQ(t.at(x, y) != 0, inside) << x << "," << y;
    }
}

TEST(DrawSprite, PalettedScaledAndKeyed) {
  std::vector<std::uint8_t> pal(256 * 3);
  // Only the first of the three bytes of a palette entry is set, and it ends up as red: index 1
  // gives 0xFF010000, with the alpha filled in.
  for (int i = 0; i < 256; ++i) pal[i * 3] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> px{1, 2, 3, 4};
  ImageDesc d;
  d.width = 4;
  d.height = 1;
  d.pixels = px.data();
  d.frameCount = 1;
  d.flags = IMAGE_PALETTED | IMAGE_COLOR_KEYED;
  // For a paletted image the key is an index and is compared before the palette lookup.
  d.colorKey = 3;
  d.palette = pal.data();
  Surface t(4, 1);
  BlitTransform tr = Placed(1, 1, 2, 1);
  DrawSprite(&t.surface, &tr, d, 0, 0, 4, 1, 1.0, kNoTint);
  // 4 -> 2 takes columns 0 and 2; index 3 is the key.
  EXPECT_EQ(t.at(0, 0), 0xFF010000u);
  EXPECT_EQ(t.at(1, 0), 0u);
}

// A draw limited to a region gives every pixel inside it the value of the
// whole draw, and every other pixel that value or its own (only its own
// when strictly limited), for every
// blitter: plain, keyed and per-pixel-alpha 32-bit images and one- and
// two-byte paletted ones, unrotated, turned, scaled, smooth, inverse and
// clipped, under regions of overlapping rectangles.
TEST(DrawSprite, InsideARegionEveryPixelIsAsInTheWholeDraw) {
  std::mt19937 rng(19);
  Image32 img(23, 17, 2, 0);
  for (auto& p : img.pixels) p = blit_test::InterestingWord(rng);
  std::vector<std::uint8_t> palette(256 * 3);
  for (auto& b : palette) b = static_cast<std::uint8_t>(rng());
  // This is 23 columns by 34 rows, the two frames of 17, at two bytes a pixel; the one-byte kind
  // uses only the first half.
  std::vector<std::uint8_t> indexed(23 * 34 * 2);
  // About a quarter of the bytes are set to 7, the key used below, so transparent pixels turn up
  // often.
  for (auto& b : indexed) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 7 : rng());

  const std::uint32_t kinds[] = {0, IMAGE_COLOR_KEYED, IMAGE_ALPHA, IMAGE_PALETTED | IMAGE_COLOR_KEYED,
                                 IMAGE_PALETTED | IMAGE_ALPHA};
  const double angles[] = {0.0, 0.5, 30.0, 90.0, 211.0};
  const std::uint32_t drawFlags[] = {0, OBJ_SMOOTH_ROTATE, OBJ_OVER_OPAQUE, OBJ_INVERSE, OBJ_CLIPPED};
  const int sizes[][2] = {{23, 17}, {40, 29}, {11, 9}};  // as the source, scaled up, scaled down
  for (int round = 0; round < 600; ++round) {
    const std::uint32_t kind = kinds[rng() % 5];
    ImageDesc desc = img.desc;
    if (kind & IMAGE_PALETTED) {
      desc.pixels = indexed.data();
      desc.palette = palette.data();
      desc.colorKey = 7;
    }
    desc.flags = kind;
    const auto& size = sizes[rng() % 3];
    std::uint32_t flags = drawFlags[rng() % 5];
    if (rng() % 2) flags |= OBJ_SMOOTH_SCALE;
    BlitTransform placed = Placed(static_cast<int>(rng() % 60) - 5, static_cast<int>(rng() % 50) - 5, size[0],
                                  size[1], angles[rng() % 5], flags);
    // Position minus centre is (3, -2), so the clip has to be moved before use: centre - 12 to
    // centre + 8 becomes centre - 9 to centre + 11 across.
    placed.positionX = placed.centreX + 3;
    placed.positionY = placed.centreY - 2;
    placed.clip = BlitRect{placed.centreX - 12, placed.centreY - 9, placed.centreX + 8, placed.centreY + 14};
    const double opacity = rng() % 3 == 0 ? 0.6 : 1.0;
    const std::uint32_t tint = rng() % 4 == 0 ? 0x40306090 : kNoTint;

    std::vector<port::Rect> rects(1 + rng() % 5);
    for (port::Rect& r : rects) {
      const int l = static_cast<int>(rng() % 60) - 4, t = static_cast<int>(rng() % 50) - 4;
      r = port::Rect{l, t, l + 1 + static_cast<int>(rng() % 30), t + 1 + static_cast<int>(rng() % 25)};
    }
    DrawRegion region;
    // The rectangles may overlap and reach outside the surface. A pixel covered by two of them
    // must still be blended once; blending it twice at opacity 0.6 would differ from the whole
    // draw.
    region.Build(rects.data(), rects.size());

    Surface before(56, 44);
    for (auto& p : before.pixels) p = blit_test::InterestingWord(rng);
    Surface whole = before, limited = before;
    // The copied surfaces still point to the pixels of before, so each is pointed at its own
    // vector; otherwise both draws would change the picture they are compared with.
    whole.surface.pixels = whole.pixels.data();
    limited.surface.pixels = limited.pixels.data();
    // Each draw gets its own transform, since DrawSprite stores the radius in the one it is given.
    BlitTransform a = placed, b = placed;
    DrawSprite(&whole.surface, &a, desc, 0, 17, 23, 17, opacity, tint);
    const bool strict = round % 2 == 1;  // then nothing outside may change
    DrawSprite(&limited.surface, &b, desc, 0, 17, 23, 17, opacity, tint, &region,
               strict ? RegionLimit::kStrict : RegionLimit::kLoose);

    for (int y = 0; y < 44; ++y)
      for (int x = 0; x < 56; ++x) {
        bool inside = false;
        for (const port::Rect& r : rects) inside = inside || port::PtInRect(r, x, y);
        if (!inside && limited.at(x, y) == before.at(x, y)) continue;  // left alone
        // A pixel that gets here is inside the region or has changed. Inside, or when loosely
        // limited, it must equal the whole draw; outside a strict region the expected value is the
        // old one, so the change itself makes the check fail.
        ASSERT_EQ(limited.at(x, y), inside || !strict ? whole.at(x, y) : before.at(x, y))
            << "round " << round << " pixel " << x << "," << y << " kind " << kind << " flags " << flags
            << " angle " << placed.angle << " size " << size[0] << "x" << size[1];
      }
  }
}

}  // namespace
