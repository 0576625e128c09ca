#include "port/screen_capture.h"

#include <cstring>

#include "port/jpeg_writer.h"
#include "port/presenter.h"

namespace port {
namespace {

std::uint8_t Widen5(unsigned v) { return v == 0 ? 0 : v == 31 ? 255 : static_cast<std::uint8_t>(8 * (v + 1)); }

}  // namespace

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
  bits.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  std::uint8_t* out = bits.data();
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom row first
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint32_t colour = 0;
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
  if (!ScreenBitsToRgb(bits.data(), width, height, static_cast<std::size_t>(width) * 4, 32, rgb)) return false;
  return JpegFile(path, rgb.data(), width, height, quality);
}

}  // namespace port
