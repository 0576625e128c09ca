// Skin strips stretched to a width without stretching their ends: the
// chat view's background, the input bar and its field.
#pragma once

#include <cstdint>

#include "engine/core/image_desc.h"

class CanvasObject;

// Left half of the image at x, its two middle columns stretched over the
// rest, its right half ending at x + width; all at the given height.
void DrawThreeSlice(CanvasObject& canvas, ImageInfo image, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height);

// An image cut to a narrower width: its left (width + 1) / 2 columns, then
// its rightmost width - (width + 1) / 2 columns, at the given height.
void DrawTwoEnds(CanvasObject& canvas, ImageInfo image, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height);
