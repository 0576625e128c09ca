// Images of every format, registered as loose files and decoded through the
// paint module's store: what lands in the descriptor.
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "engine/media/library_image.h"
#include "engine/media/paint_module.h"
#include "engine/media/pps_encoder.h"
#include "paint_fixture.h"
#include "pps_images.h"
#include "tests/port/image_fixtures.h"

namespace media_test {
namespace {

using fixtures::Rgb;
using ::testing::HasSubstr;

// The same four colours in two forms: as entries for the encoders, and in kFourBytes as the flat
// red, green, blue bytes expected back. Palettes keep red first, while true colour pixels are
// expected blue first.
const std::vector<Rgb> kFour = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
const ByteVector kFourBytes = {10, 20, 30, 200, 0, 0, 0, 200, 0, 0, 0, 200};

// The rows hold six indices, one byte each, top row first. paletteAlpha may be shorter than the
// palette: entries past its end count as opaque, so {255, 128} leaves indices 2 and 3 at alpha
// 255.
fixtures::PngPicture PalettedPng(ByteVector rows, ByteVector paletteAlpha = {}) {
  fixtures::PngPicture pic;
  pic.width = 3;
  pic.height = 2;
  pic.colorType = PNG_COLOR_TYPE_PALETTE;
  pic.palette = kFour;
  pic.rows = std::move(rows);
  pic.paletteAlpha = std::move(paletteAlpha);
  return pic;
}

// The size is fixed at 2 x 1, so the rows must hold 6 bytes for RGB or 8 for RGBA, red first.
fixtures::PngPicture TrueColourPng(int colorType, ByteVector rows) {
  fixtures::PngPicture pic;
  pic.width = 2;
  pic.height = 1;
  pic.colorType = colorType;
  pic.rows = std::move(rows);
  return pic;
}

// A transIndex of -1 marks no index as transparent. The delay is in hundredths of a second, GIF's
// own unit.
fixtures::GifFrame GifFrame(ByteVector indices, int transIndex, int delay) {
  fixtures::GifFrame frame;
  frame.width = 2;
  frame.height = 1;
  frame.indices = std::move(indices);
  frame.control = true;
  frame.transIndex = transIndex;
  frame.delay = delay;
  return frame;
}

// A positive height stores the rows bottom up, a negative one top down. Either way the pixels are
// passed here top row first, and 24-bit ones red first.
fixtures::BmpPicture Bmp(int bits, int height, ByteVector pixels) {
  fixtures::BmpPicture pic;
  pic.width = 2;
  pic.height = height;
  pic.bits = bits;
  if (bits == 8) pic.palette = kFour;
  pic.pixels = std::move(pixels);
  return pic;
}

// Two 1 x 2 frames of four-byte pixels, 16 bytes in all. The damaged case further down cuts its
// bytes from this same image.
ByteVector PpsAnimation() {
  SourceImage image;
  image.width = 1;
  image.height = 2;
  image.frames = 2;
  image.flags = IMAGE_ALPHA | IMAGE_OWNS_DELAYS;
  image.delays = {30, 60};
  image.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 9, 9, 9, 9};
  return EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);
}

// What one file must decode to. A colorKey of 256 lies outside the index range, so it matches no
// pixel; true colour images have 0. Empty delays mean that frameDelays must be null.
struct FormatCase {
  const char* fileName;
  ByteVector bytes;
  std::uint32_t flags;
  std::uint16_t width, height, frames;
  std::uint32_t colorKey;
  ByteVector palette;
  ByteVector pixels;  // top row first, frames one after another
  std::vector<std::uint32_t> delays;
};

class ImageDecodingTest : public PaintModuleTest {};

TEST_F(ImageDecodingTest, EachFormatLandsInTheDescriptorTopRowFirst) {
  // One fully transparent palette entry among opaque ones becomes the colour key: alphas {255, 0,
  // 255} give key 1. A partial alpha such as 128 turns each pixel into an index and alpha pair
  // instead, so six pixels take 12 bytes. GIF delays come out in milliseconds, 7 as 70, and a
  // delay of 0 becomes 40.
  const FormatCase cases[] = {
      {"paletted.png", fixtures::MakePng(PalettedPng({0, 1, 2, 3, 2, 1})), IMAGE_PALETTED, 3, 2, 1, 256,
       kFourBytes, {0, 1, 2, 3, 2, 1}, {}},
      {"keyed.png", fixtures::MakePng(PalettedPng({0, 1, 2, 3, 2, 1}, {255, 0, 255})),
       IMAGE_PALETTED | IMAGE_COLOR_KEYED, 3, 2, 1, 1, kFourBytes, {0, 1, 2, 3, 2, 1}, {}},
      // The key is kept but no pixel shows it: drawn as opaque.
      {"unusedKey.png", fixtures::MakePng(PalettedPng({0, 0, 2, 3, 2, 0}, {255, 0})), IMAGE_PALETTED, 3, 2, 1, 1,
       kFourBytes, {0, 0, 2, 3, 2, 0}, {}},
      {"paletteAlpha.png", fixtures::MakePng(PalettedPng({0, 1, 2, 3, 2, 1}, {255, 128})),
       IMAGE_PALETTED | IMAGE_ALPHA, 3, 2, 1, 256, kFourBytes,
       {0, 255, 1, 128, 2, 255, 3, 255, 2, 255, 1, 128}, {}},
      {"rgba.png", fixtures::MakePng(TrueColourPng(PNG_COLOR_TYPE_RGBA, {10, 20, 30, 40, 50, 60, 70, 80})),
       IMAGE_ALPHA, 2, 1, 1, 0, {}, {30, 20, 10, 40, 70, 60, 50, 80}, {}},
      {"upper.PNG", fixtures::MakePng(TrueColourPng(PNG_COLOR_TYPE_RGB, {10, 20, 30, 50, 60, 70})), 0, 2, 1, 1, 0,
       {}, {30, 20, 10, 255, 70, 60, 50, 255}, {}},
      {"anim.gif", fixtures::MakeGif(2, 1, kFour, {GifFrame({1, 2}, -1, 0), GifFrame({2, 1}, -1, 7)}),
       IMAGE_PALETTED | IMAGE_OWNS_DELAYS, 2, 1, 2, 256, kFourBytes, {1, 2, 2, 1}, {40, 70}},
      {"keyUsed.gif", fixtures::MakeGif(2, 1, kFour, {GifFrame({2, 1}, 2, 0)}), IMAGE_PALETTED | IMAGE_COLOR_KEYED,
       2, 1, 1, 2, kFourBytes, {2, 1}, {}},
      {"keyUnused.gif", fixtures::MakeGif(2, 1, kFour, {GifFrame({1, 1}, 3, 0)}), IMAGE_PALETTED, 2, 1, 1, 3,
       kFourBytes, {1, 1}, {}},
      {"bottomUp.bmp", fixtures::MakeBmp(Bmp(24, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), 0, 2, 2, 1, 0, {},
       {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}, {}},
      {"palettedBmp.bmp", fixtures::MakeBmp(Bmp(8, -2, {3, 2, 1, 0})), IMAGE_PALETTED, 2, 2, 1, 256, kFourBytes,
       {3, 2, 1, 0}, {}},
      {"animPps.pps", PpsAnimation(), IMAGE_ALPHA | IMAGE_OWNS_DELAYS, 1, 2, 2, 0, {},
       {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 9, 9, 9, 9}, {30, 60}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    AddFile(c.fileName, c.bytes);
    std::string name = c.fileName;
    // Images are requested under .imge whatever the file's real extension. The files pile up
    // during the loop, so each base name must be unique in the table.
    name = name.substr(0, name.find('.')) + ".imge";
    const ImageDesc* d = paint_->GetImage(name.c_str());
    ASSERT_NE(d, nullptr) << DailyLog();
    EXPECT_EQ(d->flags, c.flags);
    EXPECT_EQ(d->width, c.width);
    EXPECT_EQ(d->height, c.height);
    EXPECT_EQ(d->frameCount, c.frames);
    EXPECT_EQ(d->colorKey, c.colorKey);
    EXPECT_EQ(d->framesPerRow, 1u);
    // paletteCount counts entries of three bytes: 4 * 3 = 12 for kFour, and 0 for true colour.
    EXPECT_EQ(d->paletteCount * 3u, c.palette.size());
    if (!c.palette.empty()) {
      ASSERT_NE(d->palette, nullptr);
      EXPECT_EQ(ByteVector(d->palette, d->palette + c.palette.size()), c.palette);
    }
    // byteSize covers all frames together, for example 1 * 2 * 2 * 4 = 16 for animPps.
    EXPECT_EQ(d->byteSize, c.pixels.size());
    EXPECT_EQ(ByteVector(d->pixels, d->pixels + d->byteSize), c.pixels);
    if (c.delays.empty()) {
      EXPECT_EQ(d->frameDelays, nullptr);
    } else {
      ASSERT_NE(d->frameDelays, nullptr);
      EXPECT_EQ(std::vector<std::uint32_t>(d->frameDelays, d->frameDelays + d->frameCount), c.delays);
    }
  }
}

TEST_F(ImageDecodingTest, JpegBecomesOpaqueTrueColour) {
  ByteVector rgb;
  // A single flat colour keeps the loss from JPEG compression small enough for the tolerance of 4
  // below; alpha is not stored in the file and must be exactly 255.
  for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 90});
  AddFile("photo.jpg", fixtures::MakeJpeg(8, 8, rgb));
  AddFile("photo2.jpeg", fixtures::MakeJpeg(8, 8, rgb));
  for (const char* name : {"photo.imge", "photo2.imge"}) {
    const ImageDesc* d = paint_->GetImage(name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->flags, 0u);
    EXPECT_EQ(d->byteSize, 8u * 8 * 4);
    for (std::uint32_t i = 0; i < d->byteSize; i += 4) {
      EXPECT_NEAR(d->pixels[i], 90, 4);
      EXPECT_NEAR(d->pixels[i + 1], 40, 4);
      EXPECT_NEAR(d->pixels[i + 2], 200, 4);
      EXPECT_EQ(d->pixels[i + 3], 255);
    }
  }
}

TEST_F(ImageDecodingTest, AnUnreadableImageIsAFailureWithALogLineAndIsTriedAgainLater) {
  ByteVector blockImage;
  {
    SourceImage image;
    image.width = 1;
    image.height = 1;
    // An image of this kind can be encoded, yet the paint module must refuse it as a picture.
    image.flags = IMAGE_PPS_BLOCK;
    image.pixels = {0};
    blockImage = EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);
  }
  ByteVector damagedPps = PpsAnimation();
  damagedPps.resize(damagedPps.size() - 3);
  ByteVector png = fixtures::MakePng(PalettedPng({0, 1, 2, 3, 2, 1}));
  // Half the file still starts with a valid PNG signature, so the failure comes from the missing
  // data, unlike garbage.png.
  ByteVector truncatedPng(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  // logged is a piece of text the failure must add to the log. pngNamedGif.gif holds a sound PNG
  // but must fail as a gif: the extension picks the decoder, not the content.
  struct Case {
    const char* fileName;
    ByteVector bytes;
    const char* logged;
  } cases[] = {
      {"garbage.png", ByteVector(40, 'x'), "png"},
      {"truncated.png", truncatedPng, "png"},
      {"pngNamedGif.gif", png, "gif"},
      {"empty.bmp", {}, "PaintModule::DecodeImage"},
      {"noDecoder.tga", ByteVector(40, 0), "tga"},
      {"withBlock.pps", blockImage, "palette block"},
      {"damaged.pps", damagedPps, "pps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    AddFile(c.fileName, c.bytes);
    std::string name = c.fileName;
    name = name.substr(0, name.find('.'));
    // The log keeps growing over the cases, so its earlier length is used to cut out just what
    // this request added.
    const std::string before = DailyLog();
    ImageInfo info;
    paint_->GetImageInfo(&info, name.c_str(), 0);
    EXPECT_EQ(info.desc, nullptr);
    EXPECT_EQ(paint_->ImageCount(), 0u);
    const std::string added = DailyLog().substr(before.size());
    EXPECT_THAT(added, HasSubstr(c.logged));
    // Nothing is remembered: the next request decodes (and fails) again.
    EXPECT_EQ(paint_->GetImage((name + ".imge").c_str()), nullptr);
    // A second growth of the log shows that the repeated request really decoded again rather than
    // returning a stored failure.
    EXPECT_GT(DailyLog().size(), before.size() + added.size());
  }
  // Two failed requests for each of the seven cases have left the counter at 1.
  EXPECT_EQ(paint_->GetImageCounter(), 1u);
}

// The hash is taken with the dot and is case sensitive here: .png gives 4 but .PNG gives 0. Zero
// means the library has no format for the extension, as with .pps.
TEST(LibraryImageFormat, ExtensionsChooseTheLibrarysFormatNumbers) {
  const struct {
    const char* ext;
    std::uint32_t format;
  } cases[] = {{".gif", 2}, {".bmp", 1}, {".png", 4}, {".jpg", 3},  {".jpeg", 3}, {".ico", 5},  {".tif", 6},
               {".tga", 7}, {".mng", 17}, {".pcx", 8}, {".wbmp", 9}, {".wmf", 10}, {".pps", 0}, {".wav", 0},
               {".PNG", 0}};
  for (const auto& c : cases) EXPECT_EQ(LibraryImageFormat(HashName(c.ext)), c.format) << c.ext;
}

// Format 4 is PNG, and ten bytes of 1 lack its signature. The id of 5 is a marker that would
// reveal a descriptor reset or partly filled before the failure.
TEST(DecodeLibraryImage, AFailureLeavesTheDescriptorUntouched) {
  ImageDesc desc;
  desc.id = 5;
  std::string error;
  const ByteVector bytes(10, 1);
  EXPECT_EQ(DecodeLibraryImage(bytes.data(), 10, 4, &desc, &error), 0);
  EXPECT_EQ(desc.id, 5u);
  EXPECT_EQ(desc.pixels, nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace media_test
