#include "engine/core/sprite_object.h"

void SpriteObject::SetImage(const ImageInfo& header, std::int32_t resize) {
  image_.SetHeader(header);
  if (resize != 0) Resize(static_cast<double>(header.width), static_cast<double>(header.height));
  NotifyChanged();
}

std::uint32_t SpriteObject::GetRangeDuration(std::int32_t from, std::int32_t to) const {
  if (to < from) to += GetFrameCount();
  std::uint32_t sum = 0;
  // Counting up to `to` (rather than until it is met) ends the walk also
  // when the image has too few frames to make the range wrap.
  for (std::int32_t k = from; k < to; ++k) sum += GetFrameDelay(k);
  return sum;
}
