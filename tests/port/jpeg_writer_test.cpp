/*
 * Checks the way from screen pixels to a JPEG file, first stage by stage and then as a whole.
 * Presenter bits, or rows read by colour masks, are converted to red, green, blue bytes, and
 * JpegFile compresses such bytes. Converted rows run bottom first, so the expected tables list the
 * lower row before the upper. Written files are read back through ImageDecoder and compared within
 * limits, since JPEG changes pixel values, while the converters are compared byte for byte.
 */
#include "port/jpeg_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/image_decoder.h"
#include "port/message_box.h"
#include "port/presenter.h"
#include "port/screen_capture.h"
#include "testing/fake_presenter.h"
#include "tests/support/temp_dir.h"

namespace port {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// A picture of two bands, bottom row first as a capture delivers it: the
// lower band `bottom`, the upper band `top`.
std::vector<std::uint8_t> TwoBands(int width, int height, Rgb top, Rgb bottom) {
  std::vector<std::uint8_t> rgb;
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      const Rgb c = row < height / 2 ? bottom : top;
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  return rgb;
}

::testing::AssertionResult Near(const ImageColor& got, Rgb want) {
  auto off = [](int a, int b) { return a > b ? a - b : b - a; };
  // JPEG can shift even flat colours a little, so each channel may be off by up to 6: for a wanted
  // 220, anything from 214 to 226 passes.
  if (off(got.red, want.r) <= 6 && off(got.green, want.g) <= 6 && off(got.blue, want.b) <= 6)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int{got.red} << ", " << int{got.green} << ", " << int{got.blue}
                                       << ")";
}

TEST(JpegFileTest, WritesThePictureUprightAtItsSize) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "截图.jpg";
  const Rgb red{220, 20, 20}, blue{20, 20, 220};
  // The seam between the bands is at row 16. The pixels tested below, at rows 28 and 3, lie well
  // inside their bands, away from any blending at the seam.
  const std::vector<std::uint8_t> rgb = TwoBands(48, 32, red, blue);
  ASSERT_TRUE(JpegFile(path, rgb.data(), 48, 32, 75));

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  ImageDecoder image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kImageFormatJpg);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(image.GetWidth(), 48u);
  EXPECT_EQ(image.GetHeight(), 32u);
  // The decoder counts rows from the bottom too: the upper band stays up.
  EXPECT_TRUE(Near(image.GetPixelColor(24, 28, false), red));
  EXPECT_TRUE(Near(image.GetPixelColor(24, 3, false), blue));
}

TEST(JpegFileTest, AMissingFolderGivesTheBoxAndNoFile) {
  testing_support::TempDir dir;
  std::vector<MessageBoxRequest> shown;
  // The recorder takes the place of the message box while scope lives, so requests land in shown.
  // Its callback holds a reference to shown, which is therefore declared first and destroyed last.
  HeadlessMessageBox recorder([&](const MessageBoxRequest& r) { shown.push_back(r); });
  ScopedMessageBox scope(recorder);
  const std::string path = dir.path() + "missing/shot.jpg";
  // The picture itself is valid, which leaves the missing folder as the reason for the refusal.
  const std::vector<std::uint8_t> rgb(4 * 4 * 3, 128);

  EXPECT_FALSE(JpegFile(path, rgb.data(), 4, 4, 75));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "JpegFile :\nCan't open " + path + "\n");
  EXPECT_EQ(shown[0].buttons, MessageBoxButtons::kOk);
  EXPECT_FALSE(PathExists(path));
}

TEST(JpegFileTest, NoPictureWritesNothingAndShowsNothing) {
  testing_support::TempDir dir;
  std::vector<MessageBoxRequest> shown;
  HeadlessMessageBox recorder([&](const MessageBoxRequest& r) { shown.push_back(r); });
  ScopedMessageBox scope(recorder);
  // The buffer holds a single pixel, so JpegFile has to refuse the 70000 wide case before it reads
  // the row. A JPEG stores its sides in 16 bits, 65535 at most.
  const std::vector<std::uint8_t> rgb(3, 0);
  struct Case {
    const std::uint8_t* buffer;
    int width, height;
  } cases[] = {{nullptr, 4, 4}, {rgb.data(), 0, 1}, {rgb.data(), 1, -1}, {rgb.data(), 70000, 1}};
  for (const Case& c : cases) {
    EXPECT_FALSE(JpegFile(dir.path() + "a.jpg", c.buffer, c.width, c.height, 75)) << c.width << " x " << c.height;
    EXPECT_FALSE(PathExists(dir.path() + "a.jpg"));
  }
  EXPECT_TRUE(shown.empty());
}

// ---- conversion of screen bits ----

TEST(ScreenBitsTest, ConvertsByDepthWalkingRowsByStride) {
  // Two rows of three pixels, each row padded to 16 bytes.
  const std::uint8_t bits32[32] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 0xEE, 0xEE, 0xEE, 0xEE,
                                   10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 0xEE, 0xEE, 0xEE, 0xEE};
  // 5-5-5 words: white, red 1, green 0 / blue 30, then padding of two bytes
  // (an odd width's row as a bitmap stores it).
  const std::uint8_t bits16[16] = {0xFF, 0x7F, 0x00, 0x04, 0x1E, 0x00, 0xEE, 0xEE,
                                   0x20, 0x00, 0x00, 0x00, 0x1F, 0x7C, 0xEE, 0xEE};
  // Blue comes first in the 32 bit input, so 1 2 3 turns into 3 2 1 and the fourth byte is
  // dropped. In the 16 bit rows a channel of 1 becomes 16, 30 becomes 248, 31 becomes 255 and 0
  // stays 0. MaskedPixelToColour widens differently: there 1 of 31 gives 8. A 0xEE in the result
  // would mean that row padding was read.
  struct Case {
    const char* name;
    const std::uint8_t* bits;
    std::size_t stride;
    int depth;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"32 bits", bits32, 16, 32, {3, 2, 1, 6, 5, 4, 9, 8, 7, 30, 20, 10, 60, 50, 40, 90, 80, 70}},
      {"16 bits", bits16, 8, 16, {255, 255, 255, 16, 0, 0, 0, 0, 248, 0, 16, 0, 0, 0, 0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(ScreenBitsToRgb(c.bits, 3, 2, c.stride, c.depth, rgb)) << c.name;
    EXPECT_EQ(rgb, c.want) << c.name;
  }
}

TEST(ScreenBitsTest, RefusesOtherDepthsAndShortRows) {
  const std::uint8_t bits[64] = {};
  std::vector<std::uint8_t> rgb;
  // Two pixels of 24 bits fit in a stride of 8 bytes, so the depth alone is the reason for this
  // refusal.
  EXPECT_FALSE(ScreenBitsToRgb(bits, 2, 2, 8, 24, rgb));
  EXPECT_FALSE(ScreenBitsToRgb(bits, 2, 2, 8, 8, rgb));
  EXPECT_FALSE(ScreenBitsToRgb(bits, 3, 2, 8, 32, rgb));  // a row needs 12 bytes
  EXPECT_FALSE(ScreenBitsToRgb(nullptr, 2, 2, 8, 32, rgb));
  // One vector serves all the calls, so this shows that none of the refusals left pixels in it.
  EXPECT_TRUE(rgb.empty());
}

TEST(ScreenCaptureTest, ReadsThePresentedPictureBottomRowFirst) {
  ksl_testing::FakePresenter presenter;
  // The view is stored top row first, so its second row, from 0x00AABBCC on, leads the expected
  // result.
  const std::uint32_t view[6] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x00010203};
  PresentFrame frame{view, 3, 2, 32};
  const Rect all{0, 0, 3, 2};
  presenter.Present(frame, &all, 1);

  std::vector<std::uint8_t> bits, rgb;
  ASSERT_TRUE(ReadPresenterBits(presenter, 3, 2, bits));
  ASSERT_TRUE(ScreenBitsToRgb(bits.data(), 3, 2, 12, 32, rgb));
  const std::vector<std::uint8_t> want = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0x02, 0x03,
                                          0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  EXPECT_EQ(rgb, want);
  // Beyond the screen nothing is read.
  EXPECT_FALSE(ReadPresenterBits(presenter, 4, 2, bits));
}

// ---- pixels read by a visual's colour masks ----

TEST(MaskedPixelTest, WidensEachChannelByItsMask) {
  const PixelMasks rgb888{0xFF0000, 0x00FF00, 0x0000FF}, bgr888{0x0000FF, 0x00FF00, 0xFF0000};
  const PixelMasks rgb565{0xF800, 0x07E0, 0x001F}, rgb555{0x7C00, 0x03E0, 0x001F};
  const PixelMasks rgb101010{0x3FF00000, 0x000FFC00, 0x000003FF}, noBlue{0xF800, 0x07E0, 0};
  // Each channel is scaled from the width of its mask to 0..255. Pixel 0x0400 under mask 0x07E0 is
  // 32 of 63, and 32 * 255 / 63 = 129.5 is expected as 130, or 0x82. Ten bit channels shrink the
  // same way, so 0x3FF gives 0xFF. The depth serves just the failure message.
  const struct {
    const char* name;
    int depth;
    PixelMasks masks;
    std::uint32_t pixel, colour;
  } cases[] = {
      {"24/32 bits", 24, rgb888, 0xFF123456, 0x123456},  // the pad byte is not a channel
      {"32 bits, blue high", 24, bgr888, 0x00563412, 0x123456},
      {"16 bits 5-6-5 white", 16, rgb565, 0xFFFF, 0xFFFFFF},
      {"16 bits 5-6-5 red", 16, rgb565, 0xF800, 0xFF0000},
      {"16 bits 5-6-5 mid green", 16, rgb565, 0x0400, 0x008200},  // 32 of 63
      {"16 bits 5-6-5 low blue", 16, rgb565, 0x0001, 0x000008},   // 1 of 31
      {"15 bits 5-5-5", 15, rgb555, 0x7FFF, 0xFFFFFF},
      {"15 bits, the top bit is no channel", 15, rgb555, 0x8000, 0x000000},
      {"30 bits 10-10-10", 30, rgb101010, 0x3FF003FF, 0xFF00FF},
      {"an empty mask gives 0", 16, noBlue, 0xFFFF, 0xFFFF00},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskedPixelToColour(c.pixel, c.masks), c.colour) << c.name << " (depth " << c.depth << ")";
}

TEST(MaskedPixelTest, RowsWalkByStrideInTheImagesByteOrderBottomRowFirst) {
  // Two rows of three 5-6-5 pixels, each row padded to 8 bytes: the top row
  // red, green, blue; the bottom row white, black, white.
  const std::uint8_t lsb[16] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xEE, 0xEE,
                                0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xEE, 0xEE};
  const std::uint8_t msb[16] = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xEE, 0xEE,
                                0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xEE, 0xEE};
  // 24 bits a pixel, rows of 12 bytes: blue, green and red bytes low first.
  const std::uint8_t packed[24] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xEE, 0xEE, 0xEE,
                                   0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE};
  // One picture is stored in three ways, so the cases share this result. F8 00 read high byte
  // first and 00 F8 read low byte first are both the word 0xF800, full red. In the packed rows, 00
  // 00 FF is blue 0, green 0, red 255.
  const std::vector<std::uint8_t> want = {255, 255, 255, 0, 0, 0, 255, 255, 255,
                                          255, 0, 0, 0, 255, 0, 0, 0, 255};
  const PixelMasks rgb565{0xF800, 0x07E0, 0x001F}, rgb888{0xFF0000, 0x00FF00, 0x0000FF};
  const struct {
    const char* name;
    const std::uint8_t* data;
    std::size_t stride;
    int bits;
    bool msbFirst;
    PixelMasks masks;
  } cases[] = {{"16 bits, low byte first", lsb, 8, 16, false, rgb565},
               {"16 bits, high byte first", msb, 8, 16, true, rgb565},
               {"24 bits packed", packed, 12, 24, false, rgb888}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(MaskedRowsToRgb(c.data, 3, 2, c.stride, c.bits, c.msbFirst, c.masks, rgb)) << c.name;
    EXPECT_EQ(rgb, want) << c.name;
  }
  std::vector<std::uint8_t> rgb;
  EXPECT_FALSE(MaskedRowsToRgb(lsb, 3, 2, 5, 16, false, rgb565, rgb)) << "a stride shorter than a row";
  EXPECT_FALSE(MaskedRowsToRgb(lsb, 3, 2, 8, 12, false, rgb565, rgb)) << "12 bits a pixel";
  // One empty mask merely gives a channel of 0, as noBlue shows for MaskedPixelToColour, but a
  // default PixelMasks is refused.
  EXPECT_FALSE(MaskedRowsToRgb(lsb, 3, 2, 8, 16, false, PixelMasks{}, rgb)) << "no masks";
  EXPECT_FALSE(MaskedRowsToRgb(nullptr, 3, 2, 8, 16, false, rgb565, rgb)) << "no data";
  EXPECT_TRUE(rgb.empty());
}

// DISPLAY unset for the test's life, restored after.
class NoDisplay {
 public:
  NoDisplay() {
    // The value is copied into a string before unsetenv, since the pointer from getenv need not
    // stay valid once the environment changes.
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    // A DISPLAY that was unset stays unset, while one set to an empty string comes back as such;
    // the optional tells the two apart.
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

TEST(ScreenCaptureTest, WithoutADisplayTheWindowsPictureIsTaken) {
  // The environment belongs to the whole process, so this object has to come before the first
  // capture and last to the end of the test.
  NoDisplay noDisplay;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  EXPECT_FALSE(CaptureRootWindow(width, height, rgb));

  ksl_testing::FakePresenter presenter;
  // A red upper half over a blue lower half.
  std::vector<std::uint32_t> view(16 * 16, 0x00E02020);
  std::fill(view.begin() + 16 * 8, view.end(), 0x002020E0);
  PresentFrame frame{view.data(), 16, 16, 32};
  const Rect all{0, 0, 16, 16};
  presenter.Present(frame, &all, 1);

  testing_support::TempDir dir;
  const std::string path = dir.path() + "shot.jpg";
  ASSERT_TRUE(CaptureScreenToJpeg(&presenter, 16, 16, path, 95));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  ImageDecoder image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kImageFormatJpg);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(image.GetWidth(), 16u);
  EXPECT_EQ(image.GetHeight(), 16u);
  // Rows count from the bottom here: 13 is row 2 of the view, in the red half, and 2 is row 13, in
  // the blue half. The limits are loose, 0xC0 against a drawn 0xE0, to allow for JPEG loss.
  const ImageColor top = image.GetPixelColor(8, 13, false), bottom = image.GetPixelColor(8, 2, false);
  EXPECT_GT(top.red, 0xC0);
  EXPECT_GT(bottom.blue, 0xC0);
  EXPECT_LT(bottom.red, 0x60);

  // With DISPLAY unset and no presenter there is no source left, and the failed capture must not
  // leave a file behind.
  EXPECT_FALSE(CaptureScreenToJpeg(nullptr, 16, 16, dir.path() + "none.jpg", 95)) << "no display, no window";
  EXPECT_FALSE(PathExists(dir.path() + "none.jpg"));
}

}  // namespace
}  // namespace port
