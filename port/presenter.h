// The presenter: what shows the engine's finished picture in the window.
// The paint module keeps the whole view converted to the screen's pixel
// format and, after each frame, hands the presenter that view with the
// rectangles that changed; the presenter copies those rectangles to the
// screen and shows them. A window that was uncovered or resized is shown
// again by presenting the whole view.
//
// Pixel formats of a presented view, by bits per pixel (rows back to back,
// width * bytes per pixel each):
//   32  one little-endian word 0xAARRGGBB per pixel (bytes blue, green,
//       red, alpha); the alpha byte is not shown
//   24  three bytes blue, green, red
//   16  one little-endian 16-bit word: red 5 bits (15..11), green 6 bits
//       (10..5), blue 5 bits (4..0)
//
// Back ends: the SDL window surface (CreateSdlPresenter, or
// CreateWindowPresenter for a port::Window), and FakePresenter,
// which keeps a screen of its own and a record of every call for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "port/rect.h"

struct SDL_Window;

namespace port {

class Window;

// One converted view.
struct PresentFrame {
  const void* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 32;  // 32, 24 or 16

  std::size_t Pitch() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel / 8); }
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The screen's bits per pixel: the format the paint module converts to.
  virtual std::int32_t ScreenDepth() const = 0;
  // Copies the rectangles of the frame to the screen and shows them. The
  // rectangles lie inside the frame and are not empty; a frame whose format
  // the presenter cannot read shows nothing.
  virtual void Present(const PresentFrame& frame, const Rect* rects, std::size_t count) = 0;
  // Reads back what the screen shows at (x, y) as a colour 0x00RRGGBB;
  // false outside the screen or for a presenter that cannot read it.
  virtual bool ReadPixel(std::int32_t /*x*/, std::int32_t /*y*/, std::uint32_t* /*colour*/) const { return false; }
};

// Presents into the window's surface (SDL_GetWindowSurface, asked again at
// every call, since a resize replaces it) and updates the rectangles with
// SDL_UpdateWindowSurfaceRects, converting from the frame's format to the
// surface's; ReadPixel reads that surface. The screen depth is the
// surface's bytes per pixel times 8 (32 when the window has no surface).
// Such a window is drawn only through its surface, never with an SDL
// renderer. The window must outlive the
// presenter; none gives a presenter that shows nothing.
std::unique_ptr<Presenter> CreateSdlPresenter(SDL_Window* window);

// The presenter of a window's desktop surface: CreateSdlPresenter over its
// SDL window on the SDL desktop; one that shows nothing for a window
// without a desktop window (the headless desktop). The window must outlive
// the presenter.
std::unique_ptr<Presenter> CreateWindowPresenter(const Window& window);

// A screen in memory. Every Present is recorded (the frame's size and
// format and its rectangles) and the rectangles are copied into the screen,
// which is (re)made, zero-filled, whenever a frame of another size or
// format arrives; so the screen shows what a window would.
class FakePresenter : public Presenter {
 public:
  struct Call {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::vector<Rect> rects;
  };

  explicit FakePresenter(std::int32_t depth = 32) : depth_(depth) {}

  std::int32_t ScreenDepth() const override { return depth_; }
  void Present(const PresentFrame& frame, const Rect* rects, std::size_t count) override;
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

}  // namespace port
