/*
 * Adapts canvas drawing to the sprite code: DrawImage turns a top-left position and size into the
 * centre-based transform DrawSprite expects, and picks the frame's source pixels before the call.
 * Scale passes a whole image on to the nearest scaler.
 */
#include "engine/media/sprite_canvas_blitter.h"

#include <cmath>
#include <cstdint>

#include "engine/core/int_range.h"
#include "engine/media/blit_types.h"
#include "engine/media/image_scale.h"
#include "engine/media/sprite_draw.h"

void SpriteCanvasBlitter::DrawImage(const CanvasSurface& target, const ImageInfo& header, std::int32_t x,
                                    std::int32_t y, std::int32_t width, std::int32_t height, double angle,
                                    double alpha) const {
  const ImageDesc* source = header.desc;
  if (!source || !target.pixels) return;
  const PaintSurface surface{target.pixels, target.width, target.height, 4, target.colorKey};
  BlitTransform t;
  t.angle = angle;
  // DrawSprite subtracts the same rounded-up half again, so the corner comes back exactly: x = 10
  // and width 5 give centre 13, and 13 - 3 = 10.
  t.centreX = ClampToInt32(std::int64_t{x} + (std::int64_t{width} + 1) / 2);
  t.centreY = ClampToInt32(std::int64_t{y} + (std::int64_t{height} + 1) / 2);
  t.width = width;
  t.height = height;
  if (width > 0 && height > 0)
    t.radius = TruncToInt32(std::sqrt((width / 2.0) * (width / 2.0) + (height / 2.0) * (height / 2.0)));
  if (source->framesPerRow < 2) {
    // Frames lie below one another: frame 2 of height 50 with header.y = 3 starts at row 103.
    const std::int32_t row = ClampToInt32(std::int64_t{header.y} + std::int64_t{header.frame} * source->height);
    DrawSprite(&surface, &t, *source, header.x, row, header.width, header.height, alpha, header.tint);
  } else {
    // A grid: the frame is cut out first.
    ImageDesc frame = ImageDesc::ExtractFrame(source, header.frame);
    DrawSprite(&surface, &t, frame, header.x, header.y, header.width, header.height, alpha, header.tint);
    // Only after the draw, which reads the frame's pixels.
    ImageDesc::Free(&frame);
  }
}

std::uint32_t* SpriteCanvasBlitter::Scale(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                          std::int32_t newWidth, std::int32_t newHeight) const {
  return ScaleImage32(pixels, width, height, 0, 0, width, height, newWidth, newHeight);
}
