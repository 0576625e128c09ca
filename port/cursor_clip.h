// Confining the mouse cursor to a screen rectangle, as a drag that must stay
// inside an area does: read the confinement in force, set or lift it, and
// find where a window's client area starts on the screen. The back end is
// replaceable: headless by default (it only remembers what it was told); a
// windowing back end is installed with ScopedCursorClip.
#pragma once

#include <cstdint>

#include "port/rect.h"
#include "port/service_slot.h"

namespace port {

class CursorClipService {
 public:
  virtual ~CursorClipService() = default;
  // The rectangle the cursor is confined to (the whole screen when free).
  virtual Rect GetClip() = 0;
  // Confines the cursor to the rectangle, in screen coordinates; none frees it.
  virtual void SetClip(const Rect* rect) = 0;
  // The screen position of the window's client point (0, 0).
  virtual Point ClientOrigin(std::uintptr_t window) = 0;
};

// Remembers the confinement; the screen is `screen` and every window's
// client area starts at `origin`.
class HeadlessCursorClip : public CursorClipService {
 public:
  HeadlessCursorClip() = default;
  explicit HeadlessCursorClip(Rect screen) : screen_(screen), clip_(screen) {}
  Rect GetClip() override { return clip_; }
  void SetClip(const Rect* rect) override { clip_ = rect ? *rect : screen_; }
  Point ClientOrigin(std::uintptr_t) override { return origin_; }

  void SetClientOrigin(Point origin) { origin_ = origin; }
  bool IsConfined() const { return !(clip_ == screen_); }

 private:
  Rect screen_{0, 0, 1920, 1080};
  Rect clip_{0, 0, 1920, 1080};
  Point origin_;
};

// The back end in use: a headless one unless another was installed
// (ScopedCursorClip, for the lifetime of that object).
ServiceSlot<CursorClipService>& CursorClipSlot();
inline CursorClipService& CurrentCursorClip() { return CursorClipSlot().Current(); }
using ScopedCursorClip = ScopedService<CursorClipService, CursorClipSlot>;

}  // namespace port
