/*
 * Checks an image descriptor and the frame cursor that reads it, on images built in memory.
 * StripImage paints each pixel with its own coordinates, so the colour a test reads back tells
 * which bytes were addressed. WholeFrame wraps a descriptor in a header that points back at it,
 * and SetHeader binds the cursor to that header; later changes to the descriptor are therefore
 * visible through the cursor, and the change mark the cursor sets is visible in the descriptor.
 * The descriptor tests cover extracting, copying and freeing, where the question is which blocks
 * belong to whom. ImageOwner ends the tests by handing the blocks to ImageDesc::Free, so blocks
 * marked as owned must come from the malloc family.
 */
#include "engine/core/image_desc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A 32-bit strip image whose pixel (x, y) of frame f has blue x, green y,
// red f and the given alpha.
ImageDesc StripImage(int w, int h, int frames, std::uint8_t alpha = 255) {
  ImageDesc d;
  d.id = 7;
  d.width = static_cast<std::uint16_t>(w);
  d.height = static_cast<std::uint16_t>(h);
  d.frameCount = static_cast<std::uint16_t>(frames);
  // Counts all the frames: 2 x 2 with 3 frames at 4 bytes a pixel is 48.
  d.byteSize = static_cast<std::uint32_t>(w * h * frames * 4);
  d.pixels = static_cast<std::uint8_t*>(std::malloc(d.byteSize));
  d.colorKey = IMAGE_DEFAULT_COLOR_KEY;
  // One frame per row makes the block a strip, with frame f starting at block row f * h.
  d.framesPerRow = 1;
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // In a 2 x 2 image, pixel (1, 0) of frame 2 lies in block row 4, at byte (4 * 2 + 1) * 4 =
        // 36.
        std::uint8_t* p = d.pixels + ((f * h + y) * w + x) * 4;
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>(f);
        p[3] = alpha;
      }
  return d;
}

// Gives the descriptor its own malloc'ed copy of the delays and flags it as owned, so that Free
// releases it. A table already there is overwritten, not freed, so call this once per descriptor,
// with one delay per frame.
void SetDelays(ImageDesc& d, std::vector<std::uint32_t> delays) {
  d.frameDelays = static_cast<std::uint32_t*>(std::malloc(delays.size() * 4));
  std::memcpy(d.frameDelays, delays.data(), delays.size() * 4);
  d.flags |= IMAGE_OWNS_DELAYS;
}

// The header keeps the address of d, so d must outlive each cursor that gets it. The id is copied,
// which lets IsHeaderCurrent notice later that the descriptor holds another image.
ImageInfo WholeFrame(ImageDesc& d) {
  ImageInfo info;
  info.imageId = d.id;
  info.desc = &d;
  info.width = d.width;
  info.height = d.height;
  info.tint = IMAGE_DEFAULT_COLOR_KEY;
  return info;
}

// Owns the descriptor's blocks for the length of a test.
struct ImageOwner {
  ImageDesc d;
  // Copies only the struct and takes over its blocks, so the caller must not free them through its
  // own copy.
  explicit ImageOwner(ImageDesc desc) : d(desc) {}
  ~ImageOwner() { ImageDesc::Free(&d); }
};

// A cursor that was never given a header answers with neutral values instead of following a null
// descriptor. The colour key is the exception: it reads as the default key, not 0.
TEST(ImageFrameCursor, EmptyCursorAnswersZeroes) {
  ImageFrameCursor c;
  EXPECT_EQ(c.GetColorKey(), 0xFF00FFu);
  EXPECT_EQ(c.GetFrameCount(), 0);
  EXPECT_EQ(c.SetFrame(3), 0u);
  EXPECT_EQ(c.NextFrame(), 0u);
  c.FrameAtTime(100, 0);
  EXPECT_EQ(c.GetCurrentFrame(), 0);
  EXPECT_EQ(c.GetFrameDelay(0), 0u);
  EXPECT_EQ(c.GetTotalDuration(), 0u);
  EXPECT_EQ(c.GetPixel(0, 0), 0u);
  EXPECT_EQ(c.GetPixelAlpha(0, 0), 0);
  EXPECT_EQ(c.HitTest(0, 0), 0);
  EXPECT_EQ(c.GetHorizontalSliceOffset(), 0);
  EXPECT_EQ(c.IsHeaderCurrent(), 0);
  EXPECT_EQ(c.IsHidden(), 0);
  c.MarkChanged();  // harmless without a descriptor
  c.ClearChanged();
  EXPECT_EQ(c.GetRefreshTime(), 0u);
}

TEST(ImageFrameCursor, SetFrameWrapsAndMarksTheChange) {
  ImageOwner img(StripImage(2, 2, 3));
  SetDelays(img.d, {100, 150, 200});
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));

  EXPECT_EQ(c.SetFrame(5), 200u);  // 5 mod 3 = 2
  EXPECT_EQ(c.GetCurrentFrame(), 2);
  // The mark lives in the descriptor's flags, not in the cursor.
  EXPECT_TRUE(img.d.flags & IMAGE_CHANGED);

  c.ClearChanged();
  EXPECT_EQ(c.SetFrame(2), 200u);  // the same frame: nothing changes
  EXPECT_FALSE(img.d.flags & IMAGE_CHANGED);

  EXPECT_EQ(c.NextFrame(), 100u);  // wraps to 0 without marking
  EXPECT_EQ(c.GetCurrentFrame(), 0);
  EXPECT_FALSE(img.d.flags & IMAGE_CHANGED);
  // The index folds here as well, 4 mod 3 = 1, and the current frame stays where it was.
  EXPECT_EQ(c.GetFrameDelay(4), 150u);
  EXPECT_EQ(c.GetTotalDuration(), 450u);

  c.SetFrame(-1);  // negative numbers fold into range too
  EXPECT_EQ(c.GetCurrentFrame(), 2);
}

TEST(ImageFrameCursor, SingleFrameImagesDoNotStep) {
  ImageOwner img(StripImage(2, 2, 1));
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  EXPECT_EQ(c.SetFrame(5), 0u);
  EXPECT_EQ(c.NextFrame(), 0u);
  EXPECT_EQ(c.GetCurrentFrame(), 0);
  EXPECT_EQ(c.GetFrameDelay(0), 0u);  // no delay table
}

// The elapsed time is folded by the total duration, here 300, and then counted off from the start
// frame. From frame 1, the times 0..99 are frame 1, 100..199 frame 2 and 200..299 frame 0, so 250
// gives 0. The largest 32-bit time leaves 195 after folding, which is frame 1.
TEST(ImageFrameCursor, FrameAtTime) {
  ImageOwner img(StripImage(1, 1, 3));
  SetDelays(img.d, {100, 100, 100});
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  struct Case {
    std::uint32_t elapsed;
    std::int32_t start;
    std::int32_t frame;
  };
  for (const Case& k : {Case{250, 0, 2}, Case{350, 0, 0}, Case{50, 1, 1}, Case{150, 1, 2}, Case{250, 1, 0},
                        Case{299, 0, 2}, Case{300, 0, 0}, Case{0xFFFFFFFFu, 0, 1}}) {
    c.FrameAtTime(k.elapsed, k.start);
    EXPECT_EQ(c.GetCurrentFrame(), k.frame) << k.elapsed << " from " << k.start;
  }
}

TEST(ImageFrameCursor, FrameAtTimeWithoutDelaysChoosesNothing) {
  ImageOwner img(StripImage(1, 1, 3));
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  // Starts from a frame other than 0, so that a reset to the first frame would show.
  c.SetFrame(1);
  c.FrameAtTime(500, 0);
  EXPECT_EQ(c.GetCurrentFrame(), 1);
}

TEST(ImageFrameCursor, PixelsOfAStrip) {
  ImageOwner img(StripImage(4, 3, 2));
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  std::uint8_t* p = img.d.pixels + (1 * 4 + 2) * 4;  // frame 0, (2, 1)
  p[0] = 0x10, p[1] = 0x20, p[2] = 0x30, p[3] = 0x40;
  // Blue is stored first but comes back in the high byte, and red in the low one.
  EXPECT_EQ(c.GetPixel(2, 1), 0x102030u);
  EXPECT_EQ(c.GetPixelAlpha(2, 1), 0x40);
  c.SetFrame(1);
  EXPECT_EQ(c.GetPixel(3, 2), (3u << 16) | (2u << 8) | 1u);  // blue x, green y, red frame
  // Row 3 of frame 1 is block row 6, while the block has rows 0..5; byte 6 * 4 * 4 = 96 is the
  // first one past its end.
  EXPECT_EQ(c.GetPixel(0, 3), 0u);                              // past the block: 0
}

TEST(ImageFrameCursor, PixelsOfAGridAreFourBytesWhateverTheFlags) {
  // Two columns of 2 x 2 frames, three frames in all (two rows of the grid).
  ImageOwner img(StripImage(4, 4, 1));
  // The 4 x 4 block stays as painted and is only described anew as a grid, so the colours now give
  // block coordinates, not frame coordinates.
  img.d.width = 2;
  img.d.height = 2;
  img.d.frameCount = 3;
  img.d.framesPerRow = 2;
  img.d.flags = IMAGE_PALETTED;  // ignored for a grid
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  c.SetFrame(1);  // columns 2..3, rows 0..1
  // (1, 1) of frame 1 is (3, 1) of the block: blue 3, green 1, red 0.
  EXPECT_EQ(c.GetPixel(1, 1), (3u << 16) | (1u << 8));
  c.SetFrame(2);  // columns 0..1, rows 2..3
  EXPECT_EQ(c.GetPixel(1, 0), (1u << 16) | (2u << 8));
}

TEST(ImageFrameCursor, HitTestOf32BitImagesDecidesByAlpha) {
  ImageOwner img(StripImage(4, 4, 1));
  img.d.pixels[(1 * 4 + 1) * 4 + 3] = 0;  // (1, 1) transparent
  ImageFrameCursor c;
  ImageInfo info = WholeFrame(img.d);
  // The header shows the 3 x 3 part that begins at (1, 1), so hit coordinates are shifted by one
  // before the pixel is looked up.
  info.x = 1;
  info.y = 1;
  info.width = 3;
  info.height = 3;
  c.SetHeader(info);
  EXPECT_EQ(c.HitTest(0, 0), 0);  // (1, 1) of the frame
  EXPECT_EQ(c.HitTest(1, 0), 1);
  // Each point lies one step outside the 3 x 3 part. The two with a negative coordinate would land
  // on opaque pixels of the frame, (0, 1) and (1, 0), so it is the bounds that must reject them,
  // not the alpha.
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}}) EXPECT_EQ(c.HitTest(x, y), 0) << x << "," << y;
}

TEST(ImageFrameCursor, PalettedPixels) {
  // A 2 x 1 image of one-byte indices, key index 1; then with alpha pairs.
  ImageDesc d;
  d.width = 2;
  d.height = 1;
  d.frameCount = 1;
  // For a paletted image the key is an index, not a colour: pixels with index 1 read as alpha 0
  // and miss, the others as 255.
  d.colorKey = 1;
  d.flags = IMAGE_PALETTED;
  d.paletteCount = 2;
  d.palette = static_cast<std::uint8_t*>(std::malloc(6));
  const std::uint8_t palette[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  std::memcpy(d.palette, palette, 6);
  d.byteSize = 2;
  d.pixels = static_cast<std::uint8_t*>(std::malloc(2));
  d.pixels[0] = 0;
  d.pixels[1] = 1;
  ImageOwner img(d);
  ImageFrameCursor c;
  c.SetHeader(WholeFrame(img.d));
  // The first byte of a palette entry ends up in the low byte of the result.
  EXPECT_EQ(c.GetPixel(0, 0), 0x332211u);
  EXPECT_EQ(c.GetPixelAlpha(0, 0), 255);
  EXPECT_EQ(c.GetPixelAlpha(1, 0), 0);
  EXPECT_EQ(c.HitTest(0, 0), 1);
  EXPECT_EQ(c.HitTest(1, 0), 0);

  // (index, alpha) pairs: index 0 with alpha 0 misses, index 0 with alpha 9 hits.
  std::free(img.d.pixels);
  // With IMAGE_ALPHA a paletted pixel takes two bytes, so the two pixels need four. The key is
  // still index 1, so index 0 is not keyed out and the alpha byte alone decides.
  img.d.pixels = static_cast<std::uint8_t*>(std::malloc(4));
  img.d.byteSize = 4;
  img.d.flags |= IMAGE_ALPHA;
  const std::uint8_t pairs[4] = {0, 9, 0, 0};
  std::memcpy(img.d.pixels, pairs, 4);
  c.SetDesc(&img.d);
  EXPECT_EQ(c.GetPixelAlpha(0, 0), 9);
  EXPECT_EQ(c.HitTest(0, 0), 1);
  EXPECT_EQ(c.HitTest(1, 0), 0);

  img.d.pixels[0] = 200;  // an index outside the palette reads as 0
  EXPECT_EQ(c.GetPixel(0, 0), 0u);
}

TEST(ImageFrameCursor, HeaderRoundTripAndCurrency) {
  ImageOwner img(StripImage(3, 5, 1));
  img.d.extraX = -4;
  img.d.extraY = 6;
  ImageInfo info = WholeFrame(img.d);
  MakeResourceKey(info.key, "btnThrow.imge");
  info.x = 1;
  info.tint = 0x123456;
  ImageFrameCursor c;
  c.SetHeader(info);
  ImageInfo out;
  EXPECT_EQ(c.GetHeader(&out), &out);
  // Compares the whole struct, so a field added to ImageInfo is covered without touching the test.
  EXPECT_EQ(std::memcmp(&out, &info, sizeof info), 0);
  ResourceKey key;
  c.GetResourceKey(&key);
  EXPECT_EQ(key, info.key);
  EXPECT_EQ(c.GetOriginX(), 1);
  EXPECT_EQ(c.GetUserValue(), 0x123456u);
  EXPECT_EQ(c.GetHorizontalSliceOffset(), -4);
  EXPECT_EQ(c.GetVerticalSliceOffset(), 6);
  EXPECT_EQ(c.IsHeaderCurrent(), 1);
  // The header still says 7, and that mismatch is what makes it stale.
  img.d.id = 8;  // released and loaded again
  EXPECT_EQ(c.IsHeaderCurrent(), 0);
  c.SetSize(2, 2);
  EXPECT_EQ(c.GetWidth(), 2);
  EXPECT_EQ(c.GetHeight(), 2);
}

TEST(ImageDesc, ExtractFrameCutsOneCellOfAGrid) {
  // A 3-column grid of 2 x 2 frames, two grid rows; each pixel holds its
  // block column in blue and block row in green.
  ImageOwner grid(StripImage(6, 4, 1));
  grid.d.width = 2;
  grid.d.height = 2;
  grid.d.frameCount = 6;
  grid.d.framesPerRow = 3;
  grid.d.flags = IMAGE_COLOR_KEYED | IMAGE_ALPHA | IMAGE_OWNS_DELAYS;
  grid.d.frameDelays = static_cast<std::uint32_t*>(std::calloc(6, 4));
  grid.d.extraX = 3;
  // 4 mod 3 = 1 and 4 / 3 = 1, so the cell covers block columns 2..3 and rows 2..3; hence the 2 +
  // x and 2 + y below.
  ImageOwner frame(ImageDesc::ExtractFrame(&grid.d, 4));  // column 1, grid row 1
  EXPECT_EQ(frame.d.id, 0u);
  EXPECT_EQ(frame.d.width, 2);
  EXPECT_EQ(frame.d.height, 2);
  EXPECT_EQ(frame.d.byteSize, 16u);
  EXPECT_EQ(frame.d.frameCount, 1);
  // The ownership flag goes together with the table. The flags that describe the pixels stay.
  EXPECT_EQ(frame.d.flags, IMAGE_COLOR_KEYED | IMAGE_ALPHA);
  EXPECT_EQ(frame.d.frameDelays, nullptr);
  EXPECT_EQ(frame.d.framesPerRow, 1u);
  EXPECT_EQ(frame.d.extraX, 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(frame.d.pixels[(y * 2 + x) * 4 + 0], 2 + x);
      EXPECT_EQ(frame.d.pixels[(y * 2 + x) * 4 + 1], 2 + y);
    }
}

TEST(ImageDesc, ExtractFrameOutsideTheBlockCopiesNothing) {
  ImageOwner grid(StripImage(4, 2, 1));
  grid.d.width = 2;
  grid.d.framesPerRow = 2;
  // The block holds cells 0 and 1 only. Cell 2 would begin at block row 2, just below the last
  // row. The result still has a block of its own, filled with zeroes.
  for (int n : {-1, 2, 1000}) {
    ImageOwner frame(ImageDesc::ExtractFrame(&grid.d, n));
    ASSERT_NE(frame.d.pixels, nullptr);
    for (std::uint32_t i = 0; i < frame.d.byteSize; ++i) ASSERT_EQ(frame.d.pixels[i], 0) << n;
  }
}

TEST(ImageDesc, CopyOwnsItsTablesAndOptionallyItsPixels) {
  ImageOwner src(StripImage(2, 2, 2));
  SetDelays(src.d, {10, 20});
  src.d.flags |= IMAGE_PALETTED;
  src.d.paletteCount = 1;
  src.d.palette = static_cast<std::uint8_t*>(std::calloc(3, 1));
  // A source with 0 frames per row gives a copy with 1.
  src.d.framesPerRow = 0;
  src.d.loadTime = 99;

  ImageOwner bare(StripImage(1, 1, 1));  // what the destination held is freed
  // Without the pixels the byte size becomes 0 too, so size and block still agree.
  ImageDesc::Copy(&src.d, &bare.d, 0);
  EXPECT_EQ(bare.d.pixels, nullptr);
  EXPECT_EQ(bare.d.byteSize, 0u);
  EXPECT_NE(bare.d.frameDelays, src.d.frameDelays);
  EXPECT_EQ(bare.d.frameDelays[1], 20u);
  EXPECT_NE(bare.d.palette, src.d.palette);
  EXPECT_EQ(bare.d.framesPerRow, 1u);
  EXPECT_EQ(bare.d.loadTime, 0u);
  EXPECT_EQ(bare.d.id, src.d.id);

  ImageOwner full{ImageDesc{}};
  ImageDesc::Copy(&src.d, &full.d, 1);
  ASSERT_NE(full.d.pixels, src.d.pixels);
  EXPECT_EQ(full.d.byteSize, src.d.byteSize);
  EXPECT_EQ(std::memcmp(full.d.pixels, src.d.pixels, src.d.byteSize), 0);
}

TEST(ImageDesc, CopySharesTablesTheSourceDoesNotOwn) {
  std::uint32_t delays[2] = {1, 2};
  std::uint8_t palette[3] = {};
  ImageOwner src(StripImage(1, 1, 2));
  // Both tables are arrays on the stack. The copy must take over the pointers without claiming
  // them, or its Free would release memory that never came from malloc.
  src.d.frameDelays = delays;  // not flagged: not owned
  src.d.palette = palette;
  src.d.paletteCount = 1;
  ImageOwner dst{ImageDesc{}};
  ImageDesc::Copy(&src.d, &dst.d, 0);
  EXPECT_EQ(dst.d.frameDelays, delays);
  EXPECT_EQ(dst.d.palette, palette);
}

TEST(ImageDesc, CopyOntoItselfDoesNothing) {
  ImageOwner img(StripImage(2, 2, 1));
  std::uint8_t* pixels = img.d.pixels;
  img.d.framesPerRow = 3;
  // Copy frees what the destination held, so without an early way out it would lose the very
  // pixels it has to read.
  ImageDesc::Copy(&img.d, &img.d, 1);
  EXPECT_EQ(img.d.pixels, pixels);
  EXPECT_EQ(img.d.framesPerRow, 3u);
  ImageDesc::Copy(nullptr, &img.d, 1);
  ImageDesc::Copy(&img.d, nullptr, 1);
  EXPECT_EQ(img.d.pixels, pixels);
}

TEST(ImageDesc, FreeReleasesOnlyWhatItOwns) {
  std::uint8_t palette[3] = {};
  // Held without an ImageOwner, because the test looks at the fields after Free.
  ImageDesc d = StripImage(1, 1, 1);
  d.palette = palette;  // not flagged 4: left alone
  d.paletteCount = 1;
  ImageDesc::Free(&d);
  EXPECT_EQ(d.pixels, nullptr);
  // The pointer is cleared although the array behind it was not released. The key goes to 0 as
  // well, not back to the default key.
  EXPECT_EQ(d.palette, nullptr);
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.colorKey, 0u);
  ImageDesc::Free(nullptr);
}

}  // namespace
