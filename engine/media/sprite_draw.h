// DrawSprite, the one entry point that draws a rectangle of an image
// (normally one frame of it) onto a 32-bit pixel block, and the small
// operations around its BlitTransform.
//
// DrawSprite clips the source rectangle to the image, scales it when the
// transform's size differs from the size asked for (nearest, or bilinear
// with OBJ_SMOOTH_SCALE; image_scale.h), and hands it to the row copy or
// one of the fifteen blitters (blit32.h, blit_paletted.h), chosen by the
// image's kind, the drawing flags, the angle and the opacity. Unrotated
// 32-bit draws stream the scaled rows straight into the blitter; the others
// scale into a temporary block first. Both give the same pixels.
//
// Edge rules:
// - the unrotated blitters and the row copy always place the sprite at its
//   unrotated rectangle, so an angle strictly between -1 and 1 degrees that
//   selects them (no per-pixel alpha) draws the sprite unrotated where an
//   angle of 0 would, not at the corner of the rotation square;
// - a source rectangle cut by the image's edge draws the part that remains
//   unscaled, per-pixel-alpha images included;
// - a source rectangle cut to nothing, a target of no pixels, or a drawn
//   size of 0 or less draws nothing.
#pragma once

#include <cstdint>

#include "engine/core/image_desc.h"
#include "engine/core/object_transform.h"
#include "engine/media/blit_types.h"

class DrawRegion;

// Draws image rectangle (srcX, srcY, srcW, srcH) of the pixel block (for
// frame n of a strip, srcY includes n * frame height) at transform on
// target, with opacity 0.0 .. 1.0 and tint (kNoTint for none). May store
// the transform's radius. A paletted image without a palette draws nothing
// and writes "256color pic without rgbquad!" to the daily log.
void DrawSprite(const PaintSurface* target, BlitTransform* transform, const ImageDesc& image, std::int32_t srcX,
                std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity, std::uint32_t tint);
// What a draw limited to a region may do outside it.
enum class RegionLimit : std::uint8_t {
  kLoose,   // give a pixel the value the whole draw gives it, where that costs less
  kStrict,  // nothing: every pixel outside keeps its value
};
// The same draw limited to the region (none: not limited): every pixel
// inside it gets the value the whole draw gives it; outside it a pixel
// keeps its value or, loosely limited, may get that one too (when drawing
// the rectangle around a few pieces costs less than drawing them one by
// one). A frame draws its sprites so, where it shows them.
void DrawSprite(const PaintSurface* target, BlitTransform* transform, const ImageDesc& image, std::int32_t srcX,
                std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity, std::uint32_t tint,
                const DrawRegion* region, RegionLimit limit = RegionLimit::kLoose);

// The part of the target that the same draw (at any tint) sets from the
// image alone, whatever the target held there: the whole drawn rectangle of
// an opaque copy, cut to its clip; empty for every draw that mixes, keys or
// turns. Nothing is drawn.
BlitRect OpaqueDrawRect(const PaintSurface* target, BlitTransform transform, const ImageDesc& image,
                        std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity);

// The rectangle the sprite covers: at angle 0.0 the width x height
// rectangle around the centre (left = centre x - (width + 1) / 2), else the
// square of side 2 * radius around it (the radius computed and stored
// first when it is 0 or less).
BlitRect SpriteDrawRect(BlitTransform* transform);

// The transform's clip rectangle moved by (position - centre), cut to the
// target; all zero when nothing is left.
BlitRect ClipBlitRect(const PaintSurface& target, const BlitTransform& transform);

// The transform of one display record: record is the object's transform
// with x and y in view coordinates; the view size and centre are the paint
// module's (the centre from the last display list).
BlitTransform BuildBlitTransform(const ObjectTransform& record, std::int32_t viewWidth, std::int32_t viewHeight,
                                 std::int32_t viewCentreX, std::int32_t viewCentreY);
