/*
 * Stands in for a window by copying the presented rectangles into a byte buffer that the pixel
 * readers decode. Present sets the size and depth that PixelAt and ReadPixel go by, so before the
 * first usable frame each position counts as outside. ScreenDepth is separate: it is what the test
 * chose, not the depth of the frame held.
 */
#include "testing/fake_presenter.h"

#include <cstring>

namespace ksl_testing {

namespace {

bool KnownDepth(std::int32_t bits) { return bits == 32 || bits == 24 || bits == 16; }

}  // namespace

void FakePresenter::Present(const port::PresentFrame& frame, const port::Rect* rects, std::size_t count) {
  Call call{frame.width, frame.height, frame.bitsPerPixel, {}};
  if (rects) call.rects.assign(rects, rects + count);
  // Recorded before the checks, so a frame that is then ignored still shows up in Calls.
  calls_.push_back(call);
  if (!frame.pixels || !KnownDepth(frame.bitsPerPixel) || frame.width <= 0 || frame.height <= 0) return;

  // A frame of the same size and depth keeps the old pixels outside its rectangles.
  if (frame.width != width_ || frame.height != height_ || frame.bitsPerPixel != bitsPerPixel_) {
    width_ = frame.width;
    height_ = frame.height;
    bitsPerPixel_ = frame.bitsPerPixel;
    screen_.assign(frame.Pitch() * static_cast<std::size_t>(height_), 0);
  }
  const std::size_t pitch = frame.Pitch();
  const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel_ / 8);
  const auto* source = static_cast<const std::uint8_t*>(frame.pixels);
  const port::Rect whole{0, 0, width_, height_};
  for (std::size_t i = 0; i < count; ++i) {
    port::Rect r;
    // Clipping keeps the copy inside both buffers; a rectangle wholly off the screen is skipped.
    if (!port::IntersectRect(r, rects[i], whole)) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * bytes;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      // The screen has the frame's pitch, so one offset serves both source and destination.
      const std::size_t offset = static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(r.left) * bytes;
      std::memcpy(screen_.data() + offset, source + offset, rowBytes);
    }
  }
}

std::uint32_t FakePresenter::PixelAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel_ / 8);
  const std::uint8_t* p =
      screen_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * bytes;
  std::uint32_t value = 0;
  // Lowest byte first: 24-bit bytes 0x10, 0x20, 0x30 give 0x302010.
  for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return value;
}

bool FakePresenter::ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t* colour) const {
  if (!colour || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const std::uint32_t value = PixelAt(x, y);
  // Full fields stay full: red 31 becomes 248 | 7 = 255, so 0xF800 reads as 0xFF0000.
  if (bitsPerPixel_ == 16) {
    // Each field widened to 8 bits by repeating its top bits.
    const std::uint32_t r = (value >> 11) & 0x1F, g = (value >> 5) & 0x3F, b = value & 0x1F;
    *colour = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  } else {
    *colour = value & 0xFFFFFF;  // 32 bits: the alpha byte is not shown; 24 bits: already red, green, blue
  }
  return true;
}

}  // namespace ksl_testing
