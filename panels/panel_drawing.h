// Small drawing and building steps the panels share.
#pragma once

#include <cstdint>

#include "engine/core/canvas_object.h"
#include "engine/core/image_desc.h"
#include "engine/core/scene_object.h"

// The link of a control's parts to its content canvas: they move, sort,
// size, turn, redraw and show or hide with it.
constexpr std::uint32_t kControlPartLink =
    LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_Z | LINK_MOVE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
static_assert(kControlPartLink == 0x1980A2);

// Draws the source rectangle (sx, sy, sw, sh) of the image stretched over
// (dx, dy, dw, dh) of the canvas; nothing when either has no area.
inline void DrawImagePiece(CanvasObject& canvas, ImageInfo image, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                           std::int32_t sh, std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh) {
  if (!image.desc || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  image.x = sx;
  image.y = sy;
  image.width = sw;
  image.height = sh;
  canvas.DrawImage(image, dx, dy, dw, dh, 0, 1.0);
}

// The image across a canvas of width w and height h, its ends kept and its
// middle stretched: wider than the image, the left and right halves unscaled
// and a two-column strip from the middle stretched between them; otherwise
// the image's left ceil(w/2) and right floor(w/2) columns side by side.
inline void DrawHorizontalThreePart(CanvasObject& canvas, const ImageInfo& image, std::int32_t w, std::int32_t h) {
  const std::int32_t iw = image.width;
  if (w > iw) {
    const std::int32_t half = iw / 2;
    DrawImagePiece(canvas, image, 0, 0, half, image.height, 0, 0, half, h);
    DrawImagePiece(canvas, image, half, 0, 2, image.height, half, 0, w - 2 * half, h);
    DrawImagePiece(canvas, image, iw - half, 0, half, image.height, w - half, 0, half, h);
  } else {
    const std::int32_t left = (w + 1) / 2, right = w / 2;
    DrawImagePiece(canvas, image, 0, 0, left, image.height, 0, 0, left, h);
    DrawImagePiece(canvas, image, iw - right, 0, right, image.height, left, 0, right, h);
  }
}

// A new surface of w x h (the old picture dropped by the caller's Clear)
// and the object's own size with it; nothing for a size below 1.
inline void ResizeCanvas(CanvasObject& canvas, std::int32_t w, std::int32_t h) {
  if (w < 1 || h < 1) return;
  canvas.Resize(w, h);
  canvas.SceneObject::SetSize(w, h);
}
