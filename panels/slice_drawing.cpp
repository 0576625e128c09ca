/*
 * Draws skin images as runs of source columns, so that borders keep their shape while the total
 * width varies. Both drawing functions split the width and leave clipping to the column helper.
 */
#include "panels/slice_drawing.h"

#include "engine/core/canvas_object.h"

namespace {

// Columns [from, from + columns) of the image, drawn over `width` pixels.
void DrawColumns(CanvasObject& canvas, ImageInfo image, std::int32_t from, std::int32_t columns, std::int32_t x,
                 std::int32_t y, std::int32_t width, std::int32_t height) {
  // A run past the right edge is shortened to what the image has; a negative start or an empty run
  // draws nothing.
  if (from < 0 || from + columns > image.width) columns = image.width - (from < 0 ? 0 : from);
  if (from < 0 || columns <= 0 || width <= 0 || height <= 0) return;
  image.x += from;
  image.width = columns;
  canvas.DrawImage(image, x, y, width, height, 0.0, 1.0);
}

}  // namespace

void DrawThreeSlice(CanvasObject& canvas, ImageInfo image, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) {
  const std::int32_t w = image.width;
  // With a 10-column image and width 100, half is 5: the ends take 5 pixels each and two columns
  // fill the 90 between.
  const std::int32_t half = w / 2;
  DrawColumns(canvas, image, 0, half, x, y, half, height);
  DrawColumns(canvas, image, half, 2, x + half, y, width - 2 * half, height);
  DrawColumns(canvas, image, w - half, half, x + width - half, y, half, height);
}

void DrawTwoEnds(CanvasObject& canvas, ImageInfo image, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height) {
  const std::int32_t left = (width + 1) / 2;
  const std::int32_t right = width - left;
  DrawColumns(canvas, image, 0, left, x, y, left, height);
  DrawColumns(canvas, image, image.width - right, right, x + left, y, right, height);
}
