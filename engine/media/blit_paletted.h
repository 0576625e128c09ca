// The blitters of 8-bit paletted images, member for member those of the
// 32-bit family (blit32.h): a paletted pixel stands for a 32-bit word whose
// colour is its palette entry (three bytes red, green, blue) and whose
// alpha is its alpha byte (two-byte pixels: index, alpha) or 255 (one-byte
// pixels). The unfiltered members never draw an index equal to the colour
// key (256: no key) and test a tint's threshold as alpha >= T; BlitIndexed
// and BlitIndexedRotated have no threshold test at all.
#pragma once

#include <cstdint>

#include "engine/media/blit_types.h"

// A rectangle of a paletted block with what its pixels mean.
struct SourceIndexed {
  const std::uint8_t* pixels = nullptr;
  std::int32_t stride = 0;      // pixels per row (the image width)
  std::int32_t rows = 0;        // rows in the block
  std::int32_t x = 0;           // the rectangle
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pixelBytes = 1;  // 1 (index) or 2 (index, alpha)
  std::uint32_t colorKey = 256; // the transparent index; 256 = none
  const std::uint8_t* palette = nullptr;
};

// One-byte pixels.
void BlitIndexed(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                 const SourceIndexed& source, double opacity, std::uint32_t tint);
void BlitIndexedRotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                        const BlitRect& clip, const SourceIndexed& source, double angle, double opacity,
                        std::uint32_t tint);
void BlitIndexedRotatedFiltered(const PaintSurface& target, const SourceIndexed& source, const BlitRect& clip,
                                std::int32_t cornerX, std::int32_t cornerY, double angle, double opacity);

// Two-byte pixels.
void BlitIndexedPixelAlpha(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                           const SourceIndexed& source, double opacity, std::uint32_t tint);
void BlitIndexedPixelAlphaOverOpaque(const PaintSurface& target, std::int32_t x, std::int32_t y,
                                     const BlitRect& clip, const SourceIndexed& source, double opacity,
                                     std::uint32_t tint);
void BlitIndexedRotatedPixelAlpha(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                                  const BlitRect& clip, const SourceIndexed& source, double angle,
                                  double opacity, std::uint32_t tint);
void BlitIndexedRotatedFilteredPixelAlpha(const PaintSurface& target, const SourceIndexed& source,
                                          const BlitRect& clip, std::int32_t cornerX, std::int32_t cornerY,
                                          double angle, double opacity);

// Inverts the target (colour bytes 255 - d, alpha 255) under the pixels
// whose index is not the key (and, for two-byte pixels, whose alpha is not
// 0); reads pixels of the source's own size. No opacity, no tint.
void BlitIndexedInverse(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                        const BlitRect& clip, const SourceIndexed& source, double angle);
