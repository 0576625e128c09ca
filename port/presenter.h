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
// CreateWindowPresenter for a port::Window); tests present to a screen in
// memory of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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

}  // namespace port
