/*
 * Builds a six-colour fade around one foreground band and rotates it, so the strip seems to move.
 * SetColors fills the colour array, OnTimer shifts it in place and Paint only reads it: the band
 * rectangles stay put while the colours travel. Start sets a timer without a callback, so the
 * window's owner has to call OnTimer.
 */
#include "platform/wait_bar.h"

namespace {

int Channel(std::uint32_t colour, int c) { return static_cast<int>((colour >> (8 * c)) & 0xFF); }

}  // namespace

void CWaitBar::SetColors(std::uint32_t foreground, std::uint32_t background) {
  foreground_ = foreground;
  background_ = background;
  int step[3];
  // Steps are signed: foreground 0 and background 255 give -85, so bands 3 down to 0 hold 0, 85,
  // 170, 255 and bands 4 and 5 hold 85, 170.
  for (int c = 0; c < 3; ++c) step[c] = (Channel(foreground, c) - Channel(background, c)) / kPeakBand;
  // One step further from the foreground, stopping at the background.
  auto toward = [&](std::uint32_t x) {
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
      int bg = Channel(background, c);
      int n = Channel(x, c) - step[c];
      if ((step[c] >= 0 && n < bg) || (step[c] < 0 && n > bg)) n = bg;
      out |= static_cast<std::uint32_t>(n & 0xFF) << (8 * c);
    }
    return out;
  };
  bands_[kPeakBand] = foreground;
  for (int i = kPeakBand - 1; i >= 0; --i) bands_[i] = toward(bands_[i + 1]);
  for (int i = kPeakBand + 1; i < kBands; ++i) bands_[i] = toward(bands_[i - 1]);
}

void CWaitBar::Start(port::WindowHandle window, std::uint32_t intervalMs) {
  Stop();
  // The window is kept only if the timer was set, so Stop kills only a timer that exists.
  if (port::SetTimer(window, kTimerId, intervalMs, nullptr)) window_ = window;
}

void CWaitBar::Stop() {
  if (window_) port::KillTimer(window_, kTimerId);
  window_ = 0;
}

void CWaitBar::OnTimer() {
  if (forward_) {
    std::uint32_t last = bands_[kBands - 1];
    // Runs downwards so that each colour is read before it is overwritten.
    for (int i = kBands - 1; i > 0; --i) bands_[i] = bands_[i - 1];
    bands_[0] = last;
  } else {
    std::uint32_t first = bands_[0];
    for (int i = 0; i + 1 < kBands; ++i) bands_[i] = bands_[i + 1];
    bands_[kBands - 1] = first;
  }
}

port::Rect CWaitBar::BandRect(const port::Rect& area, int i) const {
  port::Rect r = area;
  if (horizontal_) {
    int width = area.right / kBands;
    r.left = area.left + i * width;
    r.right = i == kBands - 1 ? area.right : area.left + (i + 1) * width;
  } else {
    int height = area.bottom / kBands;
    r.top = area.top + i * height;
    r.bottom = i == kBands - 1 ? area.bottom : area.top + (i + 1) * height;
  }
  return r;
}

void CWaitBar::Paint(WaitBarCanvas& canvas, const port::Rect& area) const {
  canvas.FillRect(area, background_);
  for (int i = 0; i < kBands; ++i) canvas.FillRect(BandRect(area, i), bands_[i]);
}
