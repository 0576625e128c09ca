// The canvases' blitter: their images drawn with DrawSprite and their
// resizes scaled with ScaleImage32. It keeps no state; the engine window
// holds one for its object module.
#pragma once

#include "engine/core/canvas_blitter.h"

class SpriteCanvasBlitter final : public CanvasBlitter {
 public:
  void DrawImage(const CanvasSurface& target, const ImageInfo& header, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height, double angle, double alpha) const override;
  std::uint32_t* Scale(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t newWidth,
                       std::int32_t newHeight) const override;
};
