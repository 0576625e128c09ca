/*
 * Runs ImageDecoder over PNG, JPEG, GIF and BMP files that the fixtures build in memory, and
 * checks what it reports about size, palette, transparency, alpha, frame delays and pixels. A
 * typical test describes a picture, encodes it, decodes the bytes and reads the pixels back
 * through helpers that turn the decoder's bottom-up rows into top-down ones. Animated GIFs go
 * through DecodeAnimation(), which decodes twice, first for the frame count and then for the
 * frames. The last tests feed damaged or unsupported data and expect a reason and no picture.
 */
#include "port/image_decoder.h"

#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "tests/port/image_fixtures.h"

namespace port {
namespace {

using fixtures::Bytes;
using fixtures::GifFrame;
using fixtures::Rgb;
using ::testing::HasSubstr;

// Alpha defaults to 0 because that is what the decoder answers for palette entries and for pixel
// colours read without alpha.
ImageColor Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0) { return {r, g, b, a}; }

// Pixel reads take rows from the bottom; tests think in rows from the top.
std::uint8_t IndexAt(const ImageDecoder& image, int x, int y) {
  // In a picture 2 high, y = 0 becomes row 1 and y = 1 becomes row 0. The cast comes before the
  // subtraction so that a height of 0 gives a negative row instead of a huge unsigned one.
  return image.GetPixelIndex(x, static_cast<long>(image.GetHeight()) - 1 - y);
}
ImageColor ColorAt(const ImageDecoder& image, int x, int y) {
  return image.GetPixelColor(x, static_cast<long>(image.GetHeight()) - 1 - y, false);
}
std::uint8_t AlphaAt(const ImageDecoder& image, int x, int y) {
  return image.AlphaGet(x, static_cast<long>(image.GetHeight()) - 1 - y);
}

// Lists the indices in reading order from the top left, the same order in which the fixtures take
// them, so both can be compared directly. A picture without size gives an empty list.
std::vector<std::uint8_t> Indices(const ImageDecoder& image) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
    for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x) out.push_back(IndexAt(image, x, y));
  return out;
}

// A failed decode has to look empty in every one of these values, so that a caller who reads only
// the size or the frame count finds nothing to draw.
void ExpectFailure(const ImageDecoder& image, const std::string& reason) {
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_EQ(image.GetHeight(), 0u);
  EXPECT_EQ(image.GetNumFrames(), 0);
  EXPECT_THAT(image.ErrorText(), HasSubstr(reason));
}

// --- PNG ---------------------------------------------------------------

const std::vector<Rgb> kFour = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

fixtures::PngPicture PalettedPng() {
  fixtures::PngPicture pic;
  pic.width = 3;
  pic.height = 2;
  pic.colorType = PNG_COLOR_TYPE_PALETTE;
  pic.palette = kFour;
  // One byte per pixel, top row first: 0 1 2 above 3 2 1.
  pic.rows = {0, 1, 2, 3, 2, 1};
  return pic;
}

TEST(ImagePng, PalettedStaysPalettedWithItsEntriesAndIndices) {
  Bytes file = fixtures::MakePng(PalettedPng());
  ImageDecoder image(file.data(), file.size(), kImageFormatPng);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_TRUE(image.ErrorText().empty());
  EXPECT_EQ(image.GetWidth(), 3u);
  EXPECT_EQ(image.GetHeight(), 2u);
  EXPECT_EQ(image.GetNumFrames(), 1);
  // The palette size is counted in bytes, four per entry, so four colours give 16.
  EXPECT_EQ(image.GetPaletteSize(), 16u);
  EXPECT_EQ(image.GetPaletteColor(1), Color(200, 0, 0));
  EXPECT_FALSE(image.IsTransparent());
  EXPECT_FALSE(image.AlphaIsValid());
  EXPECT_EQ(image.GetTransIndex(), -1);
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{0, 1, 2, 3, 2, 1}));
  // Row 0 is the bottom row.
  EXPECT_EQ(image.GetPixelIndex(0, 0), 3);
  EXPECT_EQ(image.GetPixelColor(0, 0, false), Color(0, 0, 200));
  EXPECT_EQ(image.GetPixelColor(0, 0, true), Color(0, 0, 200, 255));
}

TEST(ImagePng, PaletteTransparencyIsAKeyOnlyForOneFullyClearEntry) {
  // The alphas belong to the palette entries from entry 0 on, and entries past the end of the list
  // are opaque. A transIndex of -1 stands for no colour key. A key and per-pixel alpha exclude
  // each other here: one entry with alpha 0 and the rest opaque gives a key, while any other
  // transparency gives alpha.
  struct Case {
    const char* name;
    Bytes alphas;
    int transIndex;
    bool alpha;
  };
  const Case cases[] = {
      {"one clear entry", {255, 0, 255}, 1, false},
      {"clear entry first, short table", {0}, 0, false},
      {"all opaque", {255, 255, 255, 255}, -1, false},
      {"half transparent entry", {255, 128}, -1, true},
      {"two clear entries", {0, 0}, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::PngPicture pic = PalettedPng();
    pic.paletteAlpha = c.alphas;
    Bytes file = fixtures::MakePng(pic);
    ImageDecoder image(file.data(), file.size(), kImageFormatPng);
    ASSERT_TRUE(image.IsValid()) << image.ErrorText();
    EXPECT_EQ(image.GetPaletteSize(), 16u);
    EXPECT_EQ(image.GetTransIndex(), c.transIndex);
    EXPECT_EQ(image.IsTransparent(), c.transIndex >= 0);
    EXPECT_EQ(image.AlphaIsValid(), c.alpha);
    if (c.transIndex >= 0) {
      // The key colour is the palette entry that the key index points to: index 1 gives (200, 0,
      // 0).
      const Rgb& key = kFour[static_cast<std::size_t>(c.transIndex)];
      EXPECT_EQ(image.GetTransColor(), Color(key.r, key.g, key.b));
    }
    // Alpha per pixel follows its index: top row is indices 0, 1, 2.
    if (c.alpha) {
      for (int x = 0; x < 3; ++x) {
        // With the table {255, 128} the top row reads 255, 128 and then 255, because index 2 lies
        // past the table.
        std::uint8_t expected = x < static_cast<int>(c.alphas.size()) ? c.alphas[x] : 255;
        EXPECT_EQ(AlphaAt(image, x, 0), expected) << x;
      }
    } else {
      // Colour keys do not show up as alpha. In the first case this pixel has index 1, the key
      // itself, and still reads 255; a caller has to compare indices to find it.
      EXPECT_EQ(AlphaAt(image, 1, 0), 255);
    }
  }
}

TEST(ImagePng, LowDepthPaletteIsUnpackedAndStrayIndicesStayInsideThePalette) {
  fixtures::PngPicture pic;
  pic.width = 5;
  pic.height = 1;
  pic.colorType = PNG_COLOR_TYPE_PALETTE;
  pic.bitDepth = 2;
  pic.palette = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  // Indices 0 1 2 3 1, two bits each: 00 01 10 11 | 01 000000. Index 3 has
  // no entry.
  pic.rows = {0x1B, 0x40};
  Bytes file = fixtures::MakePng(pic);
  ImageDecoder image(file.data(), file.size(), kImageFormatPng);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  // Three entries of four bytes; the stray index adds none.
  EXPECT_EQ(image.GetPaletteSize(), 12u);
  // The fourth pixel is stored as 3 and read as 0, so a lookup with any returned index stays
  // within the three entries.
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{0, 1, 2, 0, 1}));
}

TEST(ImagePng, TrueColourFormsBecomeEightBitColourWithAlphaWhenTheFileHasIt) {
  struct Case {
    const char* name;
    fixtures::PngPicture pic;
    ImageColor first;   // top-left pixel, alpha in the alpha byte
    ImageColor second;  // the pixel right of it
    bool alpha;
  };
  // Builds a picture two pixels wide and one high from raw PNG sample bytes, so each case below is
  // just its row data.
  auto pic = [](int colorType, int depth, Bytes rows) {
    fixtures::PngPicture s;
    s.width = 2;
    s.height = 1;
    s.colorType = colorType;
    s.bitDepth = depth;
    s.rows = std::move(rows);
    return s;
  };
  fixtures::PngPicture keyedGrey = pic(PNG_COLOR_TYPE_GRAY, 8, {7, 90});
  // Grey 7 is the transparent value, so the first pixel gets alpha 0 and the second, 90, stays
  // opaque.
  keyedGrey.keyGrey = 7;
  fixtures::PngPicture keyedRgb = pic(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
  keyedRgb.hasKeyColor = true;
  keyedRgb.keyColor = {4, 5, 6};
  fixtures::PngPicture interlaced = pic(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
  interlaced.interlaced = true;
  // Samples of 16 bits are stored high byte first and keep only that byte: 0x12 0x99 becomes 0x12.
  // In the 1-bit case 0x40 starts with the bits 0 and 1, which widen to 0 and 255. Grey values are
  // repeated in all three channels.
  const Case cases[] = {
      {"rgb", pic(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), Color(1, 2, 3, 255), Color(4, 5, 6, 255), false},
      {"rgba", pic(PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 0, 4, 5, 6, 128}), Color(1, 2, 3, 0), Color(4, 5, 6, 128), true},
      {"rgb 16-bit", pic(PNG_COLOR_TYPE_RGB, 16, {0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0xFF, 0, 0, 0, 0x80, 0}),
       Color(0x12, 0x34, 0x56, 255), Color(0xFF, 0, 0x80, 255), false},
      {"grey", pic(PNG_COLOR_TYPE_GRAY, 8, {0, 200}), Color(0, 0, 0, 255), Color(200, 200, 200, 255), false},
      {"grey 1-bit", pic(PNG_COLOR_TYPE_GRAY, 1, {0x40}), Color(0, 0, 0, 255), Color(255, 255, 255, 255), false},
      {"grey alpha", pic(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 10, 60, 255}), Color(50, 50, 50, 10),
       Color(60, 60, 60, 255), true},
      {"grey with key", keyedGrey, Color(7, 7, 7, 0), Color(90, 90, 90, 255), true},
      {"rgb with key", keyedRgb, Color(1, 2, 3, 255), Color(4, 5, 6, 0), true},
      {"interlaced", interlaced, Color(1, 2, 3, 255), Color(4, 5, 6, 255), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = fixtures::MakePng(c.pic);
    ImageDecoder image(file.data(), file.size(), kImageFormatPng);
    ASSERT_TRUE(image.IsValid()) << image.ErrorText();
    EXPECT_EQ(image.GetPaletteSize(), 0u);
    // Without a palette there is no index to serve as a key, so a key colour in the file is turned
    // into alpha instead, and this stays false for the keyed cases too.
    EXPECT_FALSE(image.IsTransparent());
    EXPECT_EQ(image.AlphaIsValid(), c.alpha);
    // With a height of 1, row 0 is both top and bottom, so no flip is needed.
    EXPECT_EQ(image.GetPixelColor(0, 0, true), c.first);
    EXPECT_EQ(image.GetPixelColor(1, 0, true), c.second);
  }
}

TEST(ImagePng, LargerPictureKeepsItsRowsInOrder) {
  fixtures::PngPicture pic;
  pic.width = 40;
  pic.height = 30;
  pic.colorType = PNG_COLOR_TYPE_RGB;
  // At 40 x 30 the picture is larger than the 8 x 8 tile of PNG interlacing, so all seven passes
  // carry pixels and each has to land in its place.
  pic.interlaced = true;
  // Values step by 3 per column, 7 per row and 1 per channel, and wrap at 256: the red of (39, 29)
  // is 117 + 203 = 320, stored as 64. The check below wraps in the same way.
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      for (int k = 0; k < 3; ++k) pic.rows.push_back(static_cast<std::uint8_t>(x * 3 + y * 7 + k));
  Bytes file = fixtures::MakePng(pic);
  ImageDecoder image(file.data(), file.size(), kImageFormatPng);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  for (int y : {0, 1, 13, 29})
    for (int x : {0, 5, 39})
      EXPECT_EQ(ColorAt(image, x, y).red, static_cast<std::uint8_t>(x * 3 + y * 7)) << x << "," << y;
}

// --- JPEG --------------------------------------------------------------

TEST(ImageJpeg, ColourAndGreyDecodeToTrueColour) {
  const int w = 16, h = 8;
  Bytes rgb, grey;
  for (int i = 0; i < w * h; ++i) {
    rgb.insert(rgb.end(), {200, 40, 90});
    grey.push_back(120);
  }
  struct Case {
    const char* name;
    Bytes file;
    ImageColor expected;
  };
  const Case cases[] = {
      {"rgb", fixtures::MakeJpeg(w, h, rgb), Color(200, 40, 90)},
      {"grey", fixtures::MakeJpeg(w, h, grey, true), Color(120, 120, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDecoder image(c.file.data(), c.file.size(), kImageFormatJpg);
    ASSERT_TRUE(image.IsValid()) << image.ErrorText();
    EXPECT_EQ(image.GetWidth(), 16u);
    EXPECT_EQ(image.GetHeight(), 8u);
    // Grey JPEGs come out as colour too, with no palette, so callers need no separate grey path.
    EXPECT_EQ(image.GetPaletteSize(), 0u);
    EXPECT_FALSE(image.IsTransparent());
    EXPECT_FALSE(image.AlphaIsValid());
    ImageColor got = ColorAt(image, 7, 3);
    // JPEG is lossy, so even a picture of one flat colour may come back slightly off; hence the
    // tolerance of 3.
    EXPECT_NEAR(got.red, c.expected.red, 3);
    EXPECT_NEAR(got.green, c.expected.green, 3);
    EXPECT_NEAR(got.blue, c.expected.blue, 3);
    EXPECT_EQ(AlphaAt(image, 7, 3), 255);
  }
}

// --- GIF ---------------------------------------------------------------

const std::vector<Rgb> kGifColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Position and size are in pixels of the GIF's screen, which may be larger or smaller than the
// frame. Indices run row by row from the top.
GifFrame Frame(int left, int top, int width, int height, Bytes indices) {
  GifFrame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.indices = std::move(indices);
  return f;
}

// Adds a graphic control extension to a frame. A transIndex of -1 means that no index is
// transparent, and the delay is in GIF's unit of a hundredth of a second.
GifFrame Controlled(GifFrame f, int transIndex, int disposal, int delay) {
  f.control = true;
  f.transIndex = transIndex;
  f.disposal = disposal;
  f.delay = delay;
  return f;
}

TEST(ImageGif, SingleFrameIsPalettedWithoutTransparency) {
  Bytes file = fixtures::MakeGif(2, 2, kGifColors, {Frame(0, 0, 2, 2, {0, 1, 2, 3})});
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(image.GetNumFrames(), 1);
  EXPECT_EQ(image.GetPaletteSize(), 16u);
  EXPECT_EQ(image.GetPaletteColor(2), Color(0, 255, 0));
  EXPECT_FALSE(image.IsTransparent());
  EXPECT_EQ(image.GetFrameDelay(), 0u);
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

TEST(ImageGif, ControlExtensionGivesTransparentIndexAndDelay) {
  // The arguments after the frame are transparent index 2, disposal 0 and delay 7, so the first
  // pixel has the key's index.
  Bytes file = fixtures::MakeGif(2, 1, kGifColors, {Controlled(Frame(0, 0, 2, 1, {2, 1}), 2, 0, 7)});
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_TRUE(image.IsTransparent());
  EXPECT_EQ(image.GetTransIndex(), 2);
  EXPECT_EQ(image.GetTransColor(), Color(0, 255, 0));
  // The delay is passed on in the file's unit, not converted to milliseconds.
  EXPECT_EQ(image.GetFrameDelay(), 7u);
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{2, 1}));
}

TEST(ImageGif, TransparentIndexThatNoPixelUsesIsStillReported) {
  // The caller counts key pixels itself and drops the transparency when it
  // finds none; the decoder must not paint the key where no pixel has it.
  Bytes file = fixtures::MakeGif(2, 1, kGifColors, {Controlled(Frame(0, 0, 2, 1, {1, 1}), 3, 0, 0)});
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_TRUE(image.IsTransparent());
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{1, 1}));
}

// Decodes the way the paint module does: a first decode for the header
// values, then all frames, each taken over by Copy().
struct Animation {
  // The count comes from the first decode. The two lists get one entry per frame in playing order,
  // and are shorter than the count if a frame could not be fetched.
  int frames = 0;
  std::vector<std::vector<std::uint8_t>> indices;
  std::vector<std::uint32_t> delays;
};

// Uses EXPECT rather than ASSERT throughout, because GoogleTest's ASSERT macros return without a
// value and so do not compile in a function that returns one.
Animation DecodeAnimation(const Bytes& file) {
  Animation out;
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  EXPECT_TRUE(image.IsValid()) << image.ErrorText();
  out.frames = image.GetNumFrames();
  // A still picture is complete after the first decode. A failed decode also ends here, with a
  // count of 0.
  if (out.frames <= 1) {
    out.indices.push_back(Indices(image));
    out.delays.push_back(image.GetFrameDelay());
    return out;
  }
  // Has to be set before Decode(): frames are handed out only if that decode was told to keep
  // them.
  image.SetRetreiveAllFrames(true);
  image.SetFrame(out.frames - 1);
  EXPECT_TRUE(image.Decode(file.data(), file.size(), kImageFormatGif));
  for (int f = 0; f < out.frames; ++f) {
    ImageDecoder* frame = image.GetFrame(f);
    EXPECT_NE(frame, nullptr);
    if (!frame) break;
    // Copy() gives image the frame's pixels and delay, though image is also the object that hands
    // out the frames. The loop therefore depends on the remaining frames staying available after
    // each copy.
    image.Copy(*frame);
    out.indices.push_back(Indices(image));
    out.delays.push_back(image.GetFrameDelay());
  }
  return out;
}

TEST(ImageGif, FramesAreCompositedWithTheirDisposalMethods) {
  // Screen 3 x 2, transparent index 0. Frame 0 fills it with 1 and is kept.
  // Frame 1 paints 2 at (1,0) and leaves (2,0) transparent, then clears its
  // area to the background. Frame 2 paints 3 at (0,1) and is undone
  // (restore previous). Frame 3 paints nothing new: it shows what remains.
  std::vector<GifFrame> frames = {
      Controlled(Frame(0, 0, 3, 2, {1, 1, 1, 1, 1, 1}), 0, DISPOSE_DO_NOT, 10),
      Controlled(Frame(1, 0, 2, 1, {2, 0}), 0, DISPOSE_BACKGROUND, 20),
      Controlled(Frame(0, 1, 1, 1, {3}), 0, DISPOSE_PREVIOUS, 0),
      Controlled(Frame(0, 0, 1, 1, {0}), 0, DISPOSE_DO_NOT, 5),
  };
  Animation a = DecodeAnimation(fixtures::MakeGif(3, 2, kGifColors, frames));
  ASSERT_EQ(a.frames, 4);
  ASSERT_EQ(a.indices.size(), 4u);
  EXPECT_EQ(a.indices[0], (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1}));
  // Only (1,0) changes to 2. The transparent pixel at (2,0) lets the 1 of frame 0 show through.
  EXPECT_EQ(a.indices[1], (std::vector<std::uint8_t>{1, 2, 1, 1, 1, 1}));
  // Frame 1 has been cleared before this frame is drawn, so (1,0) and (2,0) hold the transparent
  // index 0; the new 3 is the first pixel of the second row.
  EXPECT_EQ(a.indices[2], (std::vector<std::uint8_t>{1, 0, 0, 3, 1, 1}));
  // Undoing frame 2 brings the 1 at (0,1) back but not the area cleared earlier, so what is
  // restored is the screen just before frame 2. The frame's own transparent pixel leaves (0,0) at
  // 1.
  EXPECT_EQ(a.indices[3], (std::vector<std::uint8_t>{1, 0, 0, 1, 1, 1}));
  EXPECT_EQ(a.delays, (std::vector<std::uint32_t>{10, 20, 0, 5}));
}

TEST(ImageGif, FramesReachingPastTheScreenAreClipped) {
  // Screen 2 x 1. A frame wholly right of the screen (cleared afterwards),
  // then one that starts inside and runs past the right edge.
  std::vector<GifFrame> frames = {
      Controlled(Frame(5, 0, 2, 1, {3, 3}), 0, DISPOSE_BACKGROUND, 0),
      Controlled(Frame(1, 0, 3, 1, {2, 3, 3}), 0, DISPOSE_BACKGROUND, 0),
  };
  Animation a = DecodeAnimation(fixtures::MakeGif(2, 1, kGifColors, frames));
  ASSERT_EQ(a.frames, 2);
  ASSERT_EQ(a.indices.size(), 2u);
  // No pixel of frame 0 reaches the screen, which stays at the transparent index 0. Clearing the
  // frame afterwards must not touch anything outside the screen either.
  EXPECT_EQ(a.indices[0], (std::vector<std::uint8_t>{0, 0}));
  // The frame starts at x = 1 on a screen 2 wide, so just its first pixel, 2, lands and the two 3s
  // are dropped.
  EXPECT_EQ(a.indices[1], (std::vector<std::uint8_t>{0, 2}));
}

TEST(ImageGif, UncoveredScreenShowsTheKeyOrElseTheBackgroundColour) {
  // The frame covers only the right pixel, and its transparent index is 3, which is what the
  // uncovered left pixel has to show.
  std::vector<GifFrame> keyed = {Controlled(Frame(1, 0, 1, 1, {2}), 3, 0, 0)};
  ImageDecoder withKey;
  Bytes file = fixtures::MakeGif(2, 1, kGifColors, keyed);
  ASSERT_TRUE(withKey.Decode(file.data(), file.size(), kImageFormatGif)) << withKey.ErrorText();
  EXPECT_EQ(Indices(withKey), (std::vector<std::uint8_t>{3, 2}));

  // Here no index is transparent, so the uncovered pixel takes the background index 1 from the
  // file's header.
  Bytes plain = fixtures::MakeGif(2, 1, kGifColors, {Frame(1, 0, 1, 1, {2})}, /*background=*/1);
  ImageDecoder withoutKey(plain.data(), plain.size(), kImageFormatGif);
  ASSERT_TRUE(withoutKey.IsValid()) << withoutKey.ErrorText();
  EXPECT_FALSE(withoutKey.IsTransparent());
  EXPECT_EQ(Indices(withoutKey), (std::vector<std::uint8_t>{1, 2}));
}

TEST(ImageGif, LocalColourTablesJoinTheOnePalette) {
  // Frame 1 brings its own table: white (new), red (in the global table)
  // and, as a colour, the global table's transparent index 0 (black).
  GifFrame second = Controlled(Frame(0, 0, 3, 1, {0, 1, 2}), -1, 0, 0);
  second.localColors = {{255, 255, 255}, {255, 0, 0}, {0, 0, 0}};
  std::vector<GifFrame> frames = {Controlled(Frame(0, 0, 3, 1, {1, 2, 3}), 0, 0, 0), second};
  Bytes file = fixtures::MakeGif(3, 1, kGifColors, frames);
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(image.GetTransIndex(), 0);
  image.SetRetreiveAllFrames(true);
  ASSERT_TRUE(image.Decode(file.data(), file.size(), kImageFormatGif));
  image.Copy(*image.GetFrame(1));
  // White is not in the global table, so it needs a new entry in the shared palette. The colour is
  // checked, not the index, because the place of that entry is not fixed here.
  EXPECT_EQ(ColorAt(image, 0, 0), Color(255, 255, 255));
  EXPECT_EQ(IndexAt(image, 1, 0), 1);  // red keeps its global index
  EXPECT_EQ(ColorAt(image, 2, 0), Color(0, 0, 0));
  EXPECT_NE(IndexAt(image, 2, 0), 0);  // black painted as a colour is not the key
  // At most 256 entries of four bytes, as a pixel index is a single byte.
  EXPECT_LE(image.GetPaletteSize(), 256u * 4);
}

TEST(ImageGif, InterlacedFrameRowsLandInPlace) {
  Bytes indices;
  // GIF interlacing stores rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7; nine rows put
  // at least one in each of its four passes. In stored order the indices would read 0 0 0 2 2 1 3
  // 1 3, so rows left in that order cannot pass for the expected 0 1 2 3 0 1 2 3 0.
  for (int y = 0; y < 9; ++y) indices.push_back(static_cast<std::uint8_t>(y % 4));
  GifFrame frame = Frame(0, 0, 1, 9, indices);
  frame.interlaced = true;
  Bytes file = fixtures::MakeGif(1, 9, kGifColors, {frame});
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(Indices(image), indices);
}

TEST(ImageGif, FrameSelectionBeforeDecodeAndFramesOutOfRange) {
  std::vector<GifFrame> frames = {Frame(0, 0, 1, 1, {1}), Frame(0, 0, 1, 1, {2})};
  Bytes file = fixtures::MakeGif(1, 1, kGifColors, frames);
  ImageDecoder image;
  // The choice is made before any data is known and has to be kept until Decode() runs.
  image.SetFrame(1);
  ASSERT_TRUE(image.Decode(file.data(), file.size(), kImageFormatGif));
  EXPECT_EQ(IndexAt(image, 0, 0), 2);
  // Without retrieving all frames, none are handed out.
  EXPECT_EQ(image.GetFrame(0), nullptr);
  image.SetRetreiveAllFrames(true);
  // The file has frames 0 and 1, so this selects frame 1. Clamping applies to the selection only:
  // GetFrame() answers null for numbers out of range.
  image.SetFrame(99);
  ASSERT_TRUE(image.Decode(file.data(), file.size(), kImageFormatGif));
  EXPECT_EQ(IndexAt(image, 0, 0), 2);  // clamped to the last frame
  EXPECT_NE(image.GetFrame(1), nullptr);
  EXPECT_EQ(image.GetFrame(2), nullptr);
  EXPECT_EQ(image.GetFrame(-1), nullptr);
}

// --- BMP ---------------------------------------------------------------

TEST(ImageBmp, PalettedAndTrueColourFormsInBothRowOrders) {
  struct Case {
    const char* name;
    int bits;
    bool topDown;
  };
  const Case cases[] = {{"8-bit", 8, false}, {"8-bit top-down", 8, true}, {"4-bit", 4, false},
                        {"1-bit", 1, true},  {"24-bit", 24, false},       {"24-bit top-down", 24, true},
                        {"32-bit", 32, false}};
  // At 24 bits a row takes 15 bytes padded to 16, at 8 bits 5 padded to 8, at 4 bits 3 padded to 4
  // and at 1 bit 1 padded to 4. At 32 bits no padding is needed.
  const int w = 5, h = 3;  // odd width: rows are padded to four bytes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::BmpPicture pic;
    pic.width = w;
    // A negative height is how a BMP says that its rows run from the top down. The decoder still
    // has to report 3.
    pic.height = c.topDown ? -h : h;
    pic.bits = c.bits;
    bool paletted = c.bits <= 8;
    if (paletted) pic.palette = {{9, 8, 7}, {200, 100, 50}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (paletted) {
          // A checkerboard of indices 0 and 1, which fits even one bit per pixel.
          pic.pixels.push_back(static_cast<std::uint8_t>((x + y) % 2));
        } else {
          // Red follows the column and green the row, so pixel (4, 2) is (160, 120, 77), and
          // swapped rows, columns or channels give a different colour.
          pic.pixels.insert(pic.pixels.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 77});
          if (c.bits == 32) pic.pixels.push_back(0);  // reserved byte, not alpha
        }
      }
    Bytes file = fixtures::MakeBmp(pic);
    ImageDecoder image(file.data(), file.size(), kImageFormatBmp);
    ASSERT_TRUE(image.IsValid()) << image.ErrorText();
    EXPECT_EQ(image.GetWidth(), static_cast<std::uint32_t>(w));
    EXPECT_EQ(image.GetHeight(), static_cast<std::uint32_t>(h));
    EXPECT_FALSE(image.AlphaIsValid());
    EXPECT_FALSE(image.IsTransparent());
    // Two palette entries of four bytes each; the true-colour forms have no palette.
    EXPECT_EQ(image.GetPaletteSize(), paletted ? 8u : 0u);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (paletted) {
          // The same expectation serves both row orders, since the pixels are described from the
          // top and the order in the file must not show.
          EXPECT_EQ(IndexAt(image, x, y), (x + y) % 2) << x << "," << y;
        } else {
          EXPECT_EQ(ColorAt(image, x, y), Color(static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 77))
              << x << "," << y;
          EXPECT_EQ(AlphaAt(image, x, y), 255);
        }
      }
    if (paletted) {
      EXPECT_EQ(image.GetPaletteColor(1), Color(200, 100, 50));
    }
  }
}

TEST(ImageBmp, IndexBeyondAShortPaletteReadsAsTheFirstEntry) {
  fixtures::BmpPicture pic;
  pic.width = 2;
  pic.height = 1;
  pic.palette = {{1, 2, 3}, {4, 5, 6}};
  // The palette has entries 0 and 1, so index 7 has no colour and is read back as 0, as with stray
  // PNG indices.
  pic.pixels = {1, 7};
  Bytes file = fixtures::MakeBmp(pic);
  ImageDecoder image(file.data(), file.size(), kImageFormatBmp);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(Indices(image), (std::vector<std::uint8_t>{1, 0}));
}

// --- Hostile and unsupported input ----------------------------------------

Bytes Cut(Bytes bytes, std::size_t keep) {
  // Meant for shortening: a size beyond the current one would append zero bytes instead.
  bytes.resize(keep);
  return bytes;
}

Bytes Patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
  // Writes the values to consecutive offsets. The checked at() throws if an offset lies past the
  // end, so a wrong offset stops the test instead of writing outside the bytes.
  for (std::uint8_t v : values) bytes.at(at++) = v;
  return bytes;
}

// Rewrites the frame size in a baseline JPEG's start-of-frame segment.
Bytes PatchedFrameSize(Bytes jpeg, std::uint16_t height, std::uint16_t width) {
  // Starts behind the two-byte start-of-image marker. From the marker at i follow two length bytes
  // and one precision byte, which puts the height at i + 5 and the width at i + 7, both high byte
  // first. The loop bound keeps all four patched bytes inside the data.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
      return Patched(jpeg, i + 5,
                     {static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                      static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width)});
  // Records a failure but still returns the bytes unchanged, as the function has to return a
  // value.
  ADD_FAILURE() << "no start-of-frame segment";
  return jpeg;
}

TEST(ImageDecoder, BadInputFailsWithAReasonAndNoPicture) {
  fixtures::PngPicture bigPng;
  bigPng.width = 64;
  bigPng.height = 64;
  bigPng.colorType = PNG_COLOR_TYPE_RGB;
  // Varied bytes keep the compressed data long, so that half of the file ends inside the pixel
  // data and not in the header. The largest product, about 97 million, fits an int.
  for (int i = 0; i < 64 * 64 * 3; ++i) bigPng.rows.push_back(static_cast<std::uint8_t>(i * 7919 >> 3));
  // The PNG signature takes 8 bytes and the header chunk 25, so cutting at 33 keeps the header
  // alone. The chunk's CRC is its last four bytes, from offset 29.
  Bytes png = fixtures::MakePng(bigPng);
  Bytes jpegPixels;
  for (int i = 0; i < 32 * 32; ++i) jpegPixels.insert(jpegPixels.end(), {static_cast<std::uint8_t>(i), 50, 60});
  Bytes jpeg = fixtures::MakeJpeg(32, 32, jpegPixels);
  // In a GIF the screen's width and height are two bytes each from offset 6, and the last byte is
  // the terminator.
  Bytes gif = fixtures::MakeGif(4, 4, kGifColors, {Frame(0, 0, 4, 4, Bytes(16, 1))});
  fixtures::BmpPicture bmpPic;
  bmpPic.width = 4;
  bmpPic.height = 4;
  bmpPic.palette = {{1, 1, 1}};
  bmpPic.pixels = Bytes(16, 0);
  // The BMP fields patched below are little-endian: the pixel data's offset at 10, width at 18,
  // height at 22, bits per pixel at 28 and compression at 30.
  Bytes bmp = fixtures::MakeBmp(bmpPic);

  struct Case {
    const char* name;
    std::uint32_t format;
    Bytes bytes;
    const char* reason;
  };
  // Sizes are refused by side and by total: 16000 x 16000 RGBA would take 1,024,000,000 bytes. The
  // width bytes 0, 0, 0, 0x10 make 268,435,456. The height bytes 0, 0, 0, 0x80 make
  // -2,147,483,648, whose positive counterpart does not fit 32 bits, so it cannot simply be
  // negated like other top-down heights. A pixel offset of 20 points into the headers.
  const Case cases[] = {
      {"empty", kImageFormatPng, {}, "no data"},
      {"no decoder", kImageFormatIco, png, "no decoder"},
      {"unknown format", 99, png, "no decoder"},
      {"png as jpeg", kImageFormatJpg, png, "not a JPEG"},
      {"png: wrong signature", kImageFormatPng, Patched(png, 1, {'X'}), "not a PNG"},
      {"png: truncated data", kImageFormatPng, Cut(png, png.size() / 2), "truncated"},
      {"png: header only", kImageFormatPng, Cut(png, 33), "truncated"},
      {"png: corrupt header CRC", kImageFormatPng, Patched(png, 29, {0xDE, 0xAD}), "CRC"},
      {"png: 20000 wide", kImageFormatPng, fixtures::MakePngWithoutData(20000, 10, 8, PNG_COLOR_TYPE_RGB), "large"},
      {"png: too many bytes", kImageFormatPng,
       fixtures::MakePngWithoutData(16000, 16000, 8, PNG_COLOR_TYPE_RGBA), "too large"},
      {"jpeg: truncated", kImageFormatJpg, Cut(jpeg, jpeg.size() * 2 / 3), "Premature end"},
      {"jpeg: header only", kImageFormatJpg, Cut(jpeg, 20), ""},
      {"jpeg: zero height", kImageFormatJpg, PatchedFrameSize(jpeg, 0, 32), ""},
      {"jpeg: 20000 square", kImageFormatJpg, PatchedFrameSize(jpeg, 20000, 20000), "large"},
      {"gif: wrong signature", kImageFormatGif, Patched(gif, 0, {'J'}), "not a GIF"},
      {"gif: truncated", kImageFormatGif, Cut(gif, gif.size() - 6), ""},
      {"gif: screen 65535 square", kImageFormatGif, Patched(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF}), "large"},
      {"gif: no terminator", kImageFormatGif, Cut(gif, gif.size() - 1), ""},
      {"bmp: wrong signature", kImageFormatBmp, Patched(bmp, 0, {'X'}), "not a BMP"},
      {"bmp: truncated pixels", kImageFormatBmp, Cut(bmp, bmp.size() - 1), "truncated"},
      {"bmp: truncated header", kImageFormatBmp, Cut(bmp, 30), "truncated"},
      {"bmp: rle", kImageFormatBmp, Patched(bmp, 30, {1}), "compressed"},
      {"bmp: 16-bit", kImageFormatBmp, Patched(bmp, 28, {16}), "16-bit"},
      {"bmp: zero width", kImageFormatBmp, Patched(bmp, 18, {0, 0, 0, 0}), "no pixels"},
      {"bmp: huge", kImageFormatBmp, Patched(bmp, 18, {0, 0, 0, 0x10}), "large"},
      {"bmp: most negative height", kImageFormatBmp, Patched(bmp, 22, {0, 0, 0, 0x80}), "large"},
      {"bmp: pixels before palette", kImageFormatBmp, Patched(bmp, 10, {20, 0, 0, 0}), "palette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The constructor decodes at once; a failure is reported through the object's state and error
    // text.
    ImageDecoder image(c.bytes.data(), c.bytes.size(), c.format);
    ExpectFailure(image, c.reason);
    EXPECT_FALSE(image.ErrorText().empty());
  }
}

TEST(ImageDecoder, AFailedDecodeForgetsThePreviousPicture) {
  Bytes file = fixtures::MakeGif(1, 1, kGifColors, {Frame(0, 0, 1, 1, {1})});
  ImageDecoder image(file.data(), file.size(), kImageFormatGif);
  ASSERT_TRUE(image.IsValid());
  // Five bytes are less than the six of a GIF signature, so the decode fails at the very start,
  // when the old picture must already be gone or be dropped.
  EXPECT_FALSE(image.Decode(file.data(), 5, kImageFormatGif));
  ExpectFailure(image, "gif");
  EXPECT_EQ(image.GetPaletteSize(), 0u);
  // The pixel that existed before now answers like any pixel outside a picture.
  EXPECT_EQ(image.GetPixelColor(0, 0), Color(0, 0, 0));
}

TEST(ImageDecoder, ReadsOutsideThePictureAnswerZero) {
  Bytes file = fixtures::MakePng(PalettedPng());
  ImageDecoder image(file.data(), file.size(), kImageFormatPng);
  ASSERT_TRUE(image.IsValid());
  // The picture is 3 wide and 2 high, so column 3 and row 2 are the first ones past the end.
  // Naming std::pair in the first element settles the type for the rest of the list.
  for (auto [x, row] : {std::pair{-1L, 0L}, {3L, 0L}, {0L, -1L}, {0L, 2L}}) {
    EXPECT_EQ(image.GetPixelIndex(x, row), 0);
    EXPECT_EQ(image.GetPixelColor(x, row), Color(0, 0, 0));
    // Outside the picture alpha is 0, while inside a picture without alpha it is 255, so the
    // bounds have to be checked before that default applies.
    EXPECT_EQ(image.AlphaGet(x, row), 0);
  }
  // The palette holds entries 0 to 3, so 4 is the first one past its end.
  EXPECT_EQ(image.GetPaletteColor(4), Color(0, 0, 0));
}

}  // namespace
}  // namespace port
