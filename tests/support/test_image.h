// A 32-bit image owned by a test: w x h pixels per frame, the frames
// stacked in one zeroed block, freed with the test.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/core/image_desc.h"

namespace testing_support {

struct TestImage {
  TestImage(std::int32_t w, std::int32_t h, std::int32_t frames = 1, std::uint32_t flags = 0) {
    const std::size_t count = static_cast<std::size_t>(w) * h * frames;
    desc.id = 9;
    desc.width = static_cast<std::uint16_t>(w);
    desc.height = static_cast<std::uint16_t>(h);
    desc.pixels = static_cast<std::uint8_t*>(std::calloc(count, 4));
    desc.byteSize = static_cast<std::uint32_t>(count * 4);
    desc.colorKey = IMAGE_DEFAULT_COLOR_KEY;
    desc.frameCount = static_cast<std::uint16_t>(frames);
    desc.flags = flags;
    desc.framesPerRow = 1;
  }
  ~TestImage() { ImageDesc::Free(&desc); }
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  std::uint32_t* Pixels() { return reinterpret_cast<std::uint32_t*>(desc.pixels); }
  // Every pixel of every frame.
  void Fill(std::uint32_t pixel) {
    for (std::size_t i = 0; i < desc.byteSize / 4; ++i) Pixels()[i] = pixel;
  }
  // Row y of the whole block (frames stacked).
  void FillRow(std::int32_t y, std::uint32_t pixel) {
    for (std::int32_t x = 0; x < desc.width; ++x) Pixels()[static_cast<std::size_t>(y) * desc.width + x] = pixel;
  }
  // The whole of one frame, untinted.
  ImageInfo Header(std::int32_t frame = 0) {
    ImageInfo info;
    info.imageId = desc.id;
    info.desc = &desc;
    info.width = desc.width;
    info.height = desc.height;
    info.frame = frame;
    info.tint = IMAGE_DEFAULT_COLOR_KEY;
    return info;
  }

  ImageDesc desc;
};

}  // namespace testing_support
