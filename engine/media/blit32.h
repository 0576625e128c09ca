// The blitters of 32-bit images: each puts a rectangle of a 32-bit source
// block onto a 32-bit target, never scaling it (the rectangle already has
// the size it is drawn at). DrawSprite picks exactly one per draw.
//
//   Blit32                       unrotated, no per-pixel alpha
//   Blit32PixelAlpha             unrotated, per-pixel alpha
//   Blit32PixelAlphaOverOpaque   the same, only over opaque target pixels
//   Blit32Rotated                rotated, no per-pixel alpha
//   Blit32RotatedPixelAlpha      rotated, per-pixel alpha
//   Blit32RotatedFiltered        rotated with bilinear filtering, either kind
//   Blit32Inverse                inverts the target under the sprite's shape
//
// With o the opacity, a8 = trunc(o * 255) and mix(x, y, k) =
// (x * k + y * (255 - k)) >> 8 per colour byte, a tint other than kNoTint
// blends toward the tint colour (low three bytes, red lowest) and draws only
// pixels whose alpha is above the tint's top byte. The unrotated blitters
// place the rectangle's top-left pixel at (x, y); the rotated ones work over
// the square of side 2r whose top-left corner they get (rotation_map.h).
// The clip rectangle is cut to the target.
#pragma once

#include <cstdint>

#include "engine/media/blit_types.h"

// A rectangle of a 32-bit block.
struct Source32 {
  const std::uint32_t* pixels = nullptr;
  std::int32_t stride = 0;  // words per row (the image width)
  std::int32_t rows = 0;    // rows in the block
  std::int32_t x = 0;       // the rectangle
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

void Blit32(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
            const Source32& source, double opacity, std::uint32_t tint);
void Blit32PixelAlpha(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                      const Source32& source, double opacity, std::uint32_t tint);
void Blit32PixelAlphaOverOpaque(const PaintSurface& target, std::int32_t x, std::int32_t y,
                                const BlitRect& clip, const Source32& source, double opacity,
                                std::uint32_t tint);

void Blit32Rotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                   const Source32& source, double angle, double opacity, std::uint32_t tint);
void Blit32RotatedPixelAlpha(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                             const BlitRect& clip, const Source32& source, double angle, double opacity,
                             std::uint32_t tint);
// Applies at every opacity but 0.0; the source colours are not used.
void Blit32Inverse(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                   const Source32& source, double angle, double opacity);

// source is the whole block (width = stride); the opacity is not range
// tested (1.0 gives a8 = 255).
void Blit32RotatedFiltered(const PaintSurface& target, const SampleImage& source, const BlitRect& clip,
                           std::int32_t cornerX, std::int32_t cornerY, std::int32_t srcX, std::int32_t srcY,
                           std::int32_t width, std::int32_t height, double angle, double opacity);

// The word at (x, y) of the view, x and y each clamped into it; a word that
// had to be moved comes back with alpha 0.
std::uint32_t FetchPixelClamped(const SampleImage& view, std::int32_t x, std::int32_t y);
// Blends c into target word d with weight (k * c.a) >> 8 (see rotated_runs.h).
void BlendPixel(std::uint32_t* d, std::uint32_t c, std::uint32_t k);
