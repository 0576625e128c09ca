// Decoding of the common image formats (PNG, JPEG, GIF, BMP ...) into an
// ImageDesc through the image library (port/image_decoder.h).
//
// A picture with a palette of 1 to 256 entries stays paletted (index bytes,
// or index and alpha pairs when it has real alpha); every other picture
// becomes 32-bit pixels blue, green, red, alpha. Frames are stacked top to
// bottom in one pixel block, rows top-down, with one delay per frame in
// milliseconds when there are several.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/image_desc.h"

// The library's format number for a resource type (HashName of the source
// extension: ".gif" 2, ".bmp" 1, ".png" 4, ".jpg" and ".jpeg" 3, ".ico" 5,
// ".tif" 6, ".tga" 7, ".mng" 17, ".pcx" 8, ".wbmp" 9, ".wmf" 10); 0 for any
// other type.
std::uint32_t LibraryImageFormat(std::uint32_t typeHash);

// Decodes `size` bytes as library format `format` into the zeroed
// descriptor out: 1 with out filled (its blocks taken with std::malloc, out
// owns them), or 0 with out untouched and `error` saying why. An ".ico" is
// always one frame.
std::int32_t DecodeLibraryImage(const std::uint8_t* data, std::uint32_t size, std::uint32_t format, ImageDesc* out,
                                std::string* error);
