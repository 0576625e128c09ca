// Images made in a test and handed to a paint module under a name, as a
// skin package would provide them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/image_desc.h"
#include "engine/media/paint_module.h"

namespace testing_support {

// Registers a w x h image of as many frames as colours (a vertical strip,
// each frame `delay` ms) under the name; frame i is all colours[i]
// (0xAARRGGBB). The paint module takes the blocks over; its copy is found by
// the name.
inline void AddSolidImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
                          const std::vector<std::uint32_t>& colours, std::uint32_t delay = 100) {
  ImageDesc desc;
  const auto frames = static_cast<std::int32_t>(colours.size());
  const std::size_t perFrame = static_cast<std::size_t>(w) * h;
  desc.width = static_cast<std::uint16_t>(w);
  desc.height = static_cast<std::uint16_t>(h);
  desc.pixels = static_cast<std::uint8_t*>(std::malloc(perFrame * frames * 4));
  for (std::int32_t f = 0; f < frames; ++f)
    for (std::size_t i = 0; i < perFrame; ++i)
      reinterpret_cast<std::uint32_t*>(desc.pixels)[f * perFrame + i] = colours[static_cast<std::size_t>(f)];
  desc.byteSize = static_cast<std::uint32_t>(perFrame * frames * 4);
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

// The same with `frames` frames all of one pixel.
inline void AddPaintImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
                          std::int32_t frames = 1, std::uint32_t delay = 100, std::uint32_t pixel = 0xFF00FF00) {
  AddSolidImage(paint, name, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(frames), pixel), delay);
}

}  // namespace testing_support
