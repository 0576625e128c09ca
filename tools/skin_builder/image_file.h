// Turning the rasteriser's bitmaps into files: the engine's ".pps" images
// (one frame strip, with delays for animations) and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skin_builder/raster.h"

namespace skin {

// The ".pps" bytes of equally sized frames, kept with their alpha; delays in
// milliseconds, one per frame (none for a still image). Empty on failure.
std::string EncodeFrames(const std::vector<Bitmap>& frames, const std::vector<std::uint32_t>& delays = {});

// A PNG file (8-bit RGBA) of the bitmap; empty on failure.
std::string EncodePng(const Bitmap& bitmap);

}  // namespace skin
