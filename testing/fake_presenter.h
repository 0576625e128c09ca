// A presenter for tests: a screen in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/presenter.h"

namespace ksl_testing {

// A screen in memory. Every Present is recorded (the frame's size and
// format and its rectangles) and the rectangles are copied into the screen,
// which is (re)made, zero-filled, whenever a frame of another size or
// format arrives; so the screen shows what a window would.
class FakePresenter : public port::Presenter {
 public:
  struct Call {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::vector<port::Rect> rects;
  };

  explicit FakePresenter(std::int32_t depth = 32) : depth_(depth) {}

  std::int32_t ScreenDepth() const override { return depth_; }
  void Present(const port::PresentFrame& frame, const port::Rect* rects, std::size_t count) override;
  // The screen pixel as a colour, whatever its format.
  bool ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t* colour) const override;

  void SetScreenDepth(std::int32_t depth) { depth_ = depth; }
  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The screen's size and format: those of the last frame presented.
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The screen pixel at (x, y) as presented: the 32-bit word, the 24-bit
  // value blue | green << 8 | red << 16, or the 16-bit word; 0 outside.
  std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const;

 private:
  std::int32_t depth_;
  std::vector<Call> calls_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bitsPerPixel_ = 0;
  std::vector<std::uint8_t> screen_;
};

}  // namespace ksl_testing
