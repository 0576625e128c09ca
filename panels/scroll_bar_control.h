// CScrollBarCtrl: the panels' scroll bar. It is the engine's ScrollBar with
// two differences: the position event carries the bar's orientation in its
// second parameter (1 vertical, 0 horizontal), so one target can own two
// bars, and the position and its largest valid value are readable as whole
// pixels. The other operations go by the names the panels use for them.
#pragma once

#include <cstdint>

#include "engine/widgets/scroll_bar.h"

class CScrollBarCtrl : public ScrollBar {
 public:
  CScrollBarCtrl() = default;
  ~CScrollBarCtrl() override = default;

  void Create(ObjectId target, std::int32_t width, std::int32_t height, std::int32_t vertical,
              std::uint32_t reserved) override;
  // {position, page, range} to the target at once, with the orientation.
  void NotifyPosition() override;
  // The thumb body image is drawn with the frame of the thumb's state (0
  // normal, 1 hover, 2 pressed) when it has that many frames.
  void SetThumbPartImage(const ImageInfo& image) override;
  void DrawPlain() override;

  // range - page, truncated; 0 when there is nothing to scroll (a page that
  // covers the range) or the values are not numbers.
  virtual std::int32_t GetMaxPosition() const;
  // The position, truncated (0 for a value that is not a number).
  virtual std::int32_t GetPosition() const;

  // ---- the panels' names for the bar's operations ----
  void SetRange(double position, double page, double range, double reserved) {
    SetScrollRange(position, page, range, reserved);
  }
  // Track and arrows along the bar.
  std::int32_t GetBarLength() const { return GetTrackLength(); }
  void SetBackImage(const ImageInfo& image) { SetTrackPartImage(image); }
  void SetThumbBodyImage(const ImageInfo& image) { SetThumbPartImage(image); }
  void Redraw() { DrawPlain(); }

 private:
  ObjectId target_ = 0;
  ImageInfo thumbBody_;
};

// A step of a scroll position: position + delta held to [0, max(0, range -
// page)] of the bar, so no step ever leaves the content or goes negative
// when the page covers the range.
std::int32_t StepScrollPosition(const CScrollBarCtrl& bar, std::int32_t delta);
