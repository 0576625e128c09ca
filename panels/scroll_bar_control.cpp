/*
 * Adds whole-pixel positions, an orientation flag and thumb states to the engine's scroll bar. The
 * engine keeps position, page and range as doubles; the integer functions here derive from them
 * through one truncation helper, so they agree on rounding and limits.
 */
#include "panels/scroll_bar_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_object.h"

namespace {

std::int32_t Truncated(double value) {
  if (!std::isfinite(value)) return 0;
  // Clamping comes before the cast, as converting a double outside the integer's range is
  // undefined. 7.9 gives 7, -7.9 gives -7 and 3e9 gives 2147483647.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace

void CScrollBarCtrl::Create(ObjectId target, std::int32_t width, std::int32_t height, std::int32_t vertical,
                            std::uint32_t reserved) {
  target_ = target;
  ScrollBar::Create(target, width, height, vertical, reserved);
}

void CScrollBarCtrl::NotifyPosition() {
  // The base is named explicitly because this class's GetPosition would drop the fraction.
  double values[3] = {ScrollBar::GetPosition(), GetPage(), GetRange()};
  SendEvent(MakeEvent(target_, EV_SCROLL_POSITION, ToParam(values), IsVertical() ? 1 : 0));
}

void CScrollBarCtrl::SetThumbPartImage(const ImageInfo& image) {
  thumbBody_ = image;
  ScrollBar::SetThumbPartImage(image);
}

void CScrollBarCtrl::DrawPlain() {
  ScrollBar::DrawPlain();
  CanvasObject* thumb = GetThumb();
  if (!thumb || !thumbBody_.desc || thumbBody_.desc->frameCount < 2) return;
  ImageInfo state = thumbBody_;
  // The modulo keeps the frame valid for images with fewer states: with two frames, state 2 draws
  // frame 0.
  state.frame = GetPointerState() % thumbBody_.desc->frameCount;
  thumb->Clear();
  if (IsVertical())
    thumb->DrawVerticalSliced(state);
  else
    thumb->DrawHorizontalSliced(state);
  thumb->NotifyChanged();
}

std::int32_t CScrollBarCtrl::GetMaxPosition() const { return std::max(Truncated(GetRange() - GetPage()), 0); }

std::int32_t CScrollBarCtrl::GetPosition() const { return Truncated(ScrollBar::GetPosition()); }

std::int32_t StepScrollPosition(const CScrollBarCtrl& bar, std::int32_t delta) {
  // The sum is 64 bits wide so a large delta cannot wrap. At position 60 with maximum 70, a delta
  // of 50 gives 70 and -100 gives 0. The bar itself is not moved.
  const std::int64_t wanted = static_cast<std::int64_t>(bar.GetPosition()) + delta;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, bar.GetMaxPosition()));
}
