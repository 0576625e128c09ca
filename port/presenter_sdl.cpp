// The presenter over an SDL window surface.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "port/presenter.h"
#include "port/window.h"

namespace port {
namespace {

// The SDL format of a presented view; 0 for a depth we do not produce.
Uint32 FrameFormat(std::int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 32: return SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB words; the top byte is ignored
    case 24: return SDL_PIXELFORMAT_BGR24;   // bytes blue, green, red
    case 16: return SDL_PIXELFORMAT_RGB565;
    default: return 0;
  }
}

class SdlPresenter : public Presenter {
 public:
  // A null window is accepted here; each method tests for it before asking for a surface.
  explicit SdlPresenter(SDL_Window* window) : window_(window) {}

  std::int32_t ScreenDepth() const override {
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || !surface->format) return 32;
    // Built from whole bytes, not from the format's count of used bits: a surface of 0x00RRGGBB
    // words uses 24 bits but occupies 4 bytes, so the answer is 32.
    return surface->format->BytesPerPixel * 8;
  }

  void Present(const PresentFrame& frame, const Rect* rects, std::size_t count) override {
    const Uint32 format = FrameFormat(frame.bitsPerPixel);
    if (!window_ || !frame.pixels || format == 0 || !rects || count == 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !surface->format) return;
    // A surface smaller than the frame (a resize not yet seen by the
    // engine) takes what fits.
    const Rect limit{0, 0, std::min(frame.width, surface->w), std::min(frame.height, surface->h)};
    // The full row size of the frame, even when only part of each row is copied, because it is the
    // step from one source row to the next.
    const auto pitch = static_cast<int>(frame.Pitch());
    const int frameBytes = frame.bitsPerPixel / 8;
    const int surfaceBytes = surface->format->BytesPerPixel;
    const auto* source = static_cast<const std::uint8_t*>(frame.pixels);

    // The list is emptied but keeps its storage, so later frames can reuse it.
    updates_.clear();
    // A surface that needs locking has valid pixels only while locked, so its pixel pointer is
    // read after this succeeds.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (std::size_t i = 0; i < count; ++i) {
      Rect r;
      // Clipping keeps the copy inside both buffers; a rectangle wholly outside the limit is
      // dropped and not shown.
      if (!IntersectRect(r, rects[i], limit)) continue;
      const int w = r.right - r.left;
      const int h = r.bottom - r.top;
      // Both addresses are row times pitch plus column times pixel size. For left 10, top 2 in a
      // 640-wide 16-bit frame the source offset is 2 * 1280 + 10 * 2 = 2580; in a 32-bit surface
      // with pitch 2560 the target offset is 2 * 2560 + 10 * 4 = 5160.
      SDL_ConvertPixels(w, h, format, source + static_cast<std::ptrdiff_t>(r.top) * pitch + r.left * frameBytes,
                        pitch, surface->format->format,
                        target + static_cast<std::ptrdiff_t>(r.top) * surface->pitch + r.left * surfaceBytes,
                        surface->pitch);
      updates_.push_back(SDL_Rect{r.left, r.top, w, h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!updates_.empty()) SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
  }

  bool ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t* colour) const override {
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!colour || !surface || !surface->format || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const int bytes = surface->format->BytesPerPixel;
    const auto* at = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                     static_cast<std::ptrdiff_t>(x) * bytes;
    // Starts at zero because a 16-bit or 24-bit surface fills only the low bytes.
    Uint32 value = 0;
    std::memcpy(&value, at, static_cast<std::size_t>(bytes));  // little-endian host
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    // Expands narrow channels to the full range, so a 5-bit 31 reads as 255.
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    *colour = std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    return true;
  }

 private:
  // Borrowed: never destroyed here.
  SDL_Window* window_;
  std::vector<SDL_Rect> updates_;
};

}  // namespace

std::unique_ptr<Presenter> CreateSdlPresenter(SDL_Window* window) { return std::make_unique<SdlPresenter>(window); }

std::unique_ptr<Presenter> CreateWindowPresenter(const Window& window) {
  return CreateSdlPresenter(static_cast<SDL_Window*>(window.GetNativeWindow()));
}

}  // namespace port
