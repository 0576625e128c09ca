/*
 * Saves a picture of the screen as a JPEG, taking it from the X root window if that can be read
 * and otherwise from the presenter, pixel by pixel. The X path converts pixels by their channel
 * masks; the presenter path first builds 32-bit rows and then reorders their bytes. Both arrive at
 * three bytes red, green, blue per pixel with the bottom row first, the form handed to JpegFile.
 */
#include "port/screen_capture.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "port/jpeg_writer.h"
#include "port/presenter.h"

// Last: Xlib's macros (None, Status, Bool) must not reach other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace port {
namespace {

// The ends map exactly to 0 and 255, and values between go to 8 * (v + 1): 1 gives 16, 30 gives
// 248. This differs from Channel, where 16 of 31 gives 132 and not 136.
std::uint8_t Widen5(unsigned v) { return v == 0 ? 0 : v == 31 ? 255 : static_cast<std::uint8_t>(8 * (v + 1)); }

// One channel of a pixel by its mask, widened to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // The loop below looks for a set bit and would find none in an empty mask.
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1u)) ++shift;
  // The largest value the channel can hold, provided the mask's bits are adjacent: 0xF800 gives
  // shift 11 and maximum 31.
  const std::uint32_t max = mask >> shift;
  const std::uint32_t value = (pixel & mask) >> shift;
  // Adding half the maximum rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The product
  // is 64 bits wide because a wide mask would overflow 32.
  return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max / 2) / max);
}

// Builds the value byte by byte, so neither the host's byte order nor alignment matters. Bytes
// 0x12, 0x34 give 0x1234 with the most significant first, else 0x3412.
std::uint32_t ReadPixel(const std::uint8_t* p, int bytes, bool msbFirst) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int shift = msbFirst ? 8 * (bytes - 1 - i) : 8 * i;
    v |= std::uint32_t{p[i]} << shift;
  }
  return v;
}

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};

}  // namespace

std::uint32_t MaskedPixelToColour(std::uint32_t pixel, const PixelMasks& masks) {
  return std::uint32_t{Channel(pixel, masks.red)} << 16 | std::uint32_t{Channel(pixel, masks.green)} << 8 |
         Channel(pixel, masks.blue);
}

bool MaskedRowsToRgb(const std::uint8_t* data, int width, int height, std::size_t stride, int bitsPerPixel,
                     bool mostSignificantFirst, const PixelMasks& masks, std::vector<std::uint8_t>& rgb) {
  if (!data || width <= 0 || height <= 0) return false;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  if ((masks.red | masks.green | masks.blue) == 0) return false;
  const int bytes = bitsPerPixel / 8;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  // Rows may be padded, so the stride may exceed the pixel bytes but never be less, or reads would
  // run into the next row.
  if (stride < w * static_cast<std::size_t>(bytes)) return false;
  // Sized only after the checks have passed, so a refused call leaves the caller's buffer as it
  // was.
  rgb.assign(w * h * 3, 0);
  std::uint8_t* out = rgb.data();
  for (std::size_t row = 0; row < h; ++row) {
    // For height 3 the source rows are read in the order 2, 1, 0.
    const std::uint8_t* in = data + (h - 1 - row) * stride;  // bottom row first
    for (std::size_t x = 0; x < w; ++x, out += 3) {
      const std::uint32_t colour = MaskedPixelToColour(ReadPixel(in + x * bytes, bytes, mostSignificantFirst), masks);
      out[0] = static_cast<std::uint8_t>(colour >> 16);
      out[1] = static_cast<std::uint8_t>(colour >> 8);
      out[2] = static_cast<std::uint8_t>(colour);
    }
  }
  return true;
}

// Width and height are set only on success, from the image itself.
bool CaptureRootWindow(int& width, int& height, std::vector<std::uint8_t>& rgb) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name));
  if (!display) return false;
  const int screen = DefaultScreen(display.get());
  // The global qualifier picks Xlib's Window, as this namespace has a class of the same name.
  const ::Window root = RootWindow(display.get(), screen);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display.get(), root, &attributes) || attributes.width <= 0 || attributes.height <= 0)
    return false;
  // Declared after the display, so it is destroyed first, while the connection is still open.
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display.get(), root, 0, 0,
                                                          static_cast<unsigned>(attributes.width),
                                                          static_cast<unsigned>(attributes.height), AllPlanes,
                                                          ZPixmap));
  if (!image || !image->data || image->bytes_per_line <= 0) return false;
  // The image's own masks; a visual that leaves them empty gives them there.
  PixelMasks masks{static_cast<std::uint32_t>(image->red_mask), static_cast<std::uint32_t>(image->green_mask),
                   static_cast<std::uint32_t>(image->blue_mask)};
  if ((masks.red | masks.green | masks.blue) == 0 && attributes.visual) {
    masks = {static_cast<std::uint32_t>(attributes.visual->red_mask),
             static_cast<std::uint32_t>(attributes.visual->green_mask),
             static_cast<std::uint32_t>(attributes.visual->blue_mask)};
  }
  // Uses the image's bits per pixel, which count padding, and not the screen's depth: 24-bit
  // colour is often stored in 32-bit pixels.
  if (!MaskedRowsToRgb(reinterpret_cast<const std::uint8_t*>(image->data), image->width, image->height,
                       static_cast<std::size_t>(image->bytes_per_line), image->bits_per_pixel,
                       image->byte_order == MSBFirst, masks, rgb))
    return false;
  width = image->width;
  height = image->height;
  return true;
}

// Keeps the row order of its input; only the bytes within a pixel change places.
bool ScreenBitsToRgb(const std::uint8_t* bits, int width, int height, std::size_t stride, int bitsPerPixel,
                     std::vector<std::uint8_t>& rgb) {
  if (!bits || width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 16)) return false;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  if (stride < w * static_cast<std::size_t>(bitsPerPixel / 8)) return false;
  rgb.assign(w * h * 3, 0);
  std::uint8_t* out = rgb.data();
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = bits + y * stride;
    for (std::size_t x = 0; x < w; ++x, out += 3) {
      if (bitsPerPixel == 32) {
        out[0] = row[x * 4 + 2];
        out[1] = row[x * 4 + 1];
        out[2] = row[x * 4];
      } else {
        // The low byte comes first, and the word holds 5 bits per channel with red in bits 14..10,
        // unlike the presenter's 5-6-5 frames. 0x7C00 gives red 31, widened to 255, and no green
        // or blue.
        const unsigned word = row[x * 2] | unsigned{row[x * 2 + 1]} << 8;
        out[0] = Widen5(word >> 10 & 31);
        out[1] = Widen5(word >> 5 & 31);
        out[2] = Widen5(word & 31);
      }
    }
  }
  return true;
}

bool ReadPresenterBits(const Presenter& presenter, int width, int height, std::vector<std::uint8_t>& bits) {
  if (width <= 0 || height <= 0) return false;
  // The zero fill also supplies the fourth byte of each pixel, which the loop skips.
  bits.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  std::uint8_t* out = bits.data();
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom row first
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint32_t colour = 0;
      // One unreadable pixel fails the whole capture, so a size larger than the presenter's screen
      // yields no picture; the buffer is then partly filled.
      if (!presenter.ReadPixel(x, y, &colour)) return false;
      out[0] = static_cast<std::uint8_t>(colour);
      out[1] = static_cast<std::uint8_t>(colour >> 8);
      out[2] = static_cast<std::uint8_t>(colour >> 16);
    }
  }
  return true;
}

bool CaptureWindowToJpeg(const Presenter& presenter, int width, int height, const std::string& path, int quality) {
  std::vector<std::uint8_t> bits, rgb;
  if (!ReadPresenterBits(presenter, width, height, bits)) return false;
  // The stride matches the unpadded rows just built, 4 bytes per pixel.
  if (!ScreenBitsToRgb(bits.data(), width, height, static_cast<std::size_t>(width) * 4, 32, rgb)) return false;
  return JpegFile(path, rgb.data(), width, height, quality);
}

bool CaptureScreenToJpeg(const Presenter* presenter, int width, int height, const std::string& path, int quality) {
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::uint8_t> rgb;
  // The given size matters only for the fallback, as the root window is saved at its own size.
  // Once that window was read, the result of writing the file is final and the presenter is not
  // tried.
  if (CaptureRootWindow(screenWidth, screenHeight, rgb))
    return JpegFile(path, rgb.data(), screenWidth, screenHeight, quality);
  return presenter && CaptureWindowToJpeg(*presenter, width, height, path, quality);
}

}  // namespace port
