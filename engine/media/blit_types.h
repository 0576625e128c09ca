// The records every drawing operation of the engine shares: the 32-bit
// target block, the placement of one sprite on it, the read-only view of a
// source block, and a clip rectangle.
//
// A 32-bit pixel is one u32 word whose bytes lie in memory as blue, green,
// red, alpha (the word reads 0xAARRGGBB); blocks are row-major and the
// width is the row stride.
#pragma once

#include <cstdint>

// Colours handed to drawing are 0x00BBGGRR; this one means "no tint".
constexpr std::uint32_t kNoTint = 0xFF00FF;

// left, top inclusive; right, bottom exclusive. Empty when right <= left or
// bottom <= top.
struct BlitRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const BlitRect&) const = default;
};

// The intersection of two rectangles; all zero when they do not meet.
BlitRect IntersectBlitRect(const BlitRect& a, const BlitRect& b);

// The block drawn into.
struct PaintSurface {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;   // also the row stride
  std::int32_t height = 0;
  std::int32_t depth = 0;   // set by the paint module for its own use; drawing ignores it
  std::uint32_t colorKey = 0xFF00FF;  // not read by drawing
};

// Where and how one sprite is drawn on a target.
struct BlitTransform {
  double angle = 0.0;         // degrees, counter-clockwise on the screen
  std::int32_t centreX = 0;   // the sprite's centre on the target
  std::int32_t centreY = 0;
  std::int32_t positionX = 0; // the position the transform was made from; ClipBlitRect reads it
  std::int32_t positionY = 0;
  std::int32_t width = 0;     // drawn size in target pixels
  std::int32_t height = 0;
  std::int32_t radius = 0;    // half the diagonal, truncated; 0 = not computed yet
  std::uint32_t flags = 0;    // OBJ_ flags; drawing reads the five drawing bits
  BlitRect clip;              // as the object holds it; used with OBJ_CLIPPED
};

// A read-only view of a block of 32-bit words, for the samplers and the
// filtered blitters.
struct SampleImage {
  const std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;   // also the row stride, in words
  std::int32_t height = 0;
  std::int32_t bytesPerPixel = 4;  // recorded for the caller; the samplers read 32-bit words
};
