// What a canvas asks of the sprite renderer, which sits above the core
// (engine/media): drawing one frame of an image into the canvas's surface,
// and scaling the surface to a new size. The engine window hands the
// renderer's implementation to the object module, which gives it to every
// canvas it makes; a canvas without one draws no images, and a resize
// leaves it a cleared surface of the new size.
#pragma once

#include <cstdint>

#include "engine/core/image_desc.h"

// A canvas's pixel block as the blitter sees it: 0xAARRGGBB words, width
// per row.
struct CanvasSurface {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t colorKey = IMAGE_DEFAULT_COLOR_KEY;
};

class CanvasBlitter {
 public:
  virtual ~CanvasBlitter() = default;
  // The header's rectangle of its frame, drawn at width x height (both
  // above 0 for anything to show) with its top-left corner at (x, y),
  // turned by angle degrees about its centre, blended with alpha 0.0 .. 1.0
  // and the header's tint; clipped to the surface. A sheet of several
  // frames per row has the frame cut out first.
  virtual void DrawImage(const CanvasSurface& target, const ImageInfo& header, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height, double angle, double alpha) const = 0;
  // A new block of newWidth x newHeight (both above 0) holding the whole
  // width x height block scaled by nearest neighbour; none when it cannot
  // be made. The caller frees it with std::free.
  virtual std::uint32_t* Scale(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                               std::int32_t newWidth, std::int32_t newHeight) const = 0;
};
