// CWaitBar: the busy strip of the wait dialog. Six bands fade from a bright
// foreground band to the background colour; every timer tick the colours
// move one band on (towards higher bands), so the bright band walks across
// and wraps. It is drawn onto whatever canvas its dialog paints with.
#pragma once

#include <array>
#include <cstdint>

#include "port/rect.h"
#include "port/window.h"

// Where the bar is drawn: solid rectangles of 0x00BBGGRR colours.
class WaitBarCanvas {
 public:
  virtual ~WaitBarCanvas() = default;
  virtual void FillRect(const port::Rect& rect, std::uint32_t colour) = 0;
};

class CWaitBar {
 public:
  static constexpr int kBands = 6;
  static constexpr int kPeakBand = 3;
  static constexpr std::uintptr_t kTimerId = 1;

  // Stores both colours and computes the six bands; before the first Start
  // or Paint.
  void SetColors(std::uint32_t foreground, std::uint32_t background);
  // (Re)starts timer 1 on the window with the interval.
  void Start(port::WindowHandle window, std::uint32_t intervalMs);
  void Stop();
  bool IsRunning() const { return window_ != 0; }
  // Moves the colours one band on (the timer's work before it paints).
  void OnTimer();
  // Fills the area with the background, then each band with its colour.
  void Paint(WaitBarCanvas& canvas, const port::Rect& area) const;
  // Band i's rectangle inside the area (the last band reaches the edge).
  port::Rect BandRect(const port::Rect& area, int i) const;

  std::uint32_t Band(int i) const { return bands_[i]; }
  std::uint32_t Foreground() const { return foreground_; }
  std::uint32_t Background() const { return background_; }

 private:
  std::array<std::uint32_t, kBands> bands_{};
  std::uint32_t foreground_ = 0;
  std::uint32_t background_ = 0xFFFFFF;
  bool horizontal_ = true;
  bool forward_ = true;
  port::WindowHandle window_ = 0;
};
