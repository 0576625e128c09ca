// Images made in a test and handed to a paint module under a name, as a
// skin package would provide them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/image_desc.h"
#include "engine/media/paint_module.h"

namespace testing_support {

// Registers a w x h image of `frames` frames (each `delay` ms, a vertical
// strip) under the name; every pixel is `pixel` (0xAARRGGBB). The paint
// module takes the blocks over; its copy is found by the name.
inline void AddPaintImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
                          std::int32_t frames = 1, std::uint32_t delay = 100, std::uint32_t pixel = 0xFF00FF00) {
  ImageDesc desc;
  const std::size_t count = static_cast<std::size_t>(w) * h * frames;
  desc.width = static_cast<std::uint16_t>(w);
  desc.height = static_cast<std::uint16_t>(h);
  desc.pixels = static_cast<std::uint8_t*>(std::malloc(count * 4));
  for (std::size_t i = 0; i < count; ++i) reinterpret_cast<std::uint32_t*>(desc.pixels)[i] = pixel;
  desc.byteSize = static_cast<std::uint32_t>(count * 4);
  desc.colorKey = IMAGE_DEFAULT_COLOR_KEY;
  desc.frameCount = static_cast<std::uint16_t>(frames);
  desc.framesPerRow = 1;
  desc.frameDelays = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * frames));
  for (std::int32_t i = 0; i < frames; ++i) desc.frameDelays[i] = delay;
  desc.flags = IMAGE_OWNS_DELAYS;
  ResourceKey key;
  MakeResourceKey(key, (name + ".imge").c_str());
  paint.AddImage(key, &desc);
}

}  // namespace testing_support
