/*
 * Draws one sprite by choosing a blitter and handing it clip rectangles. PrepareDraw checks the
 * input, cuts the source rectangle to the image, chooses the blitter and places the result, all
 * recorded in a Draw. DrawSprite then builds the clip list, from the transform's clip or from a
 * region's pieces, and passes both to DrawTrueColour or DrawPaletted. OpaqueDrawRect runs the same
 * PrepareDraw without drawing, so its answer follows the choice a real draw would make. The
 * transform is not read-only: a missing radius is stored in it on the way.
 */
#include "engine/media/sprite_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/display_list.h"
#include "engine/core/engine_log.h"
#include "engine/core/int_range.h"
#include "engine/media/blit32.h"
#include "engine/media/blit_paletted.h"
#include "engine/media/blit_rows.h"
#include "engine/media/draw_region.h"
#include "engine/media/image_scale.h"
#include "engine/media/paint_module.h"
#include "engine/media/rotation_map.h"

namespace {

// The image scalers' blocks are released with free, so the default deleter of unique_ptr would not
// match them.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using HeapBlock = std::unique_ptr<T, FreeDeleter>;

// Which blitter draws, in the order of the choice.
enum class Blitter {
  kNone,
  kRowCopy,
  kUnrotated,
  kRotated,
  kFiltered,
  kRotatedAlpha,
  kAlphaOverOpaque,
  kAlpha,
  kInverse,
};

// Decides which position fields of a Draw are meaningful: x and y for these four, cornerX and
// cornerY for the others. kInverse counts as rotated even at angle 0, so it is placed by its
// square.
bool IsUnrotated(Blitter b) {
  return b == Blitter::kRowCopy || b == Blitter::kUnrotated || b == Blitter::kAlpha ||
         b == Blitter::kAlphaOverOpaque;
}

Blitter ChooseBlitter(std::uint32_t imageFlags, std::uint32_t drawFlags, double angle, double opacity,
                      bool paletted) {
  const bool keyed = (imageFlags & IMAGE_COLOR_KEYED) != 0;
  const bool pixelAlpha = (imageFlags & IMAGE_ALPHA) != 0;
  const bool smoothRotate = (drawFlags & OBJ_SMOOTH_ROTATE) != 0;
  // Below one degree counts as 0: trunc(angle) == 0, without the library
  // call (false for not a number, as trunc gives).
  const bool wholeAngleZero = angle > -1.0 && angle < 1.0;
  const bool angleZero = angle == 0.0;
  // Tested first, so an inverse draw of a keyed image wins over pixel alpha, angle and smoothing;
  // without a key the flag has no effect.
  if ((drawFlags & OBJ_INVERSE) && keyed) return Blitter::kInverse;
  if (!pixelAlpha) {
    // A plain copy is possible only when no source pixel needs a palette lookup, a key test or
    // blending. At 0.5 degrees such an image is still copied straight, as the whole angle is 0.
    if (wholeAngleZero) return !paletted && !keyed && opacity >= 1.0 ? Blitter::kRowCopy : Blitter::kUnrotated;
    return smoothRotate ? Blitter::kFiltered : Blitter::kRotated;
  }
  // Images with pixel alpha use the exact angle instead: 0.5 degrees already takes a rotated
  // blitter.
  if (!angleZero) return smoothRotate ? Blitter::kFiltered : Blitter::kRotatedAlpha;
  return (drawFlags & OBJ_OVER_OPAQUE) ? Blitter::kAlphaOverOpaque : Blitter::kAlpha;
}

// What every branch needs to know about one draw.
struct Draw {
  // These pointers borrow the caller's objects, so a Draw must not outlive the call that filled
  // it.
  const PaintSurface* target;
  BlitTransform* transform;
  const ImageDesc* image;
  std::int32_t pixelHeight;  // rows of the whole block
  std::int32_t srcX, srcY, srcW, srcH;  // the source rectangle, cut to the image
  bool scaled;               // drawn at the transform's size instead
  std::int32_t width, height;  // size drawn
  BlitRect clip;
  Blitter blitter;
  bool paletted;
  double opacity;
  std::uint32_t tint;
  std::int32_t x, y;         // unrotated blitters: the top-left target pixel
  std::int32_t cornerX, cornerY;  // rotated ones: the square's corner
};

// The draw, once for each clip rectangle (which do not overlap); whatever
// the clips, a pixel gets the same value.
// Every target pixel the chosen blitter can write: the drawn rectangle of
// the unrotated ones, the square of the rotated ones.
BlitRect DrawExtent(const Draw& d) {
  // 64 bits, so that adding the size to a position near the int limit is clamped below and does
  // not overflow.
  std::int64_t left, top, width, height;
  if (IsUnrotated(d.blitter)) {
    left = d.x, top = d.y, width = d.width, height = d.height;
  } else {
    left = d.cornerX, top = d.cornerY;
    // The radius comes from the size drawn, the same formula RotatedSquare uses for its own side:
    // 30 x 40 gives radius 25 and a side of 50.
    width = height = 2 * std::int64_t{RotationRadius(d.width, d.height)};
  }
  return BlitRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + width), ClampToInt32(top + height)};
}

// The clips must stay disjoint because blending reads the target: a pixel covered by two clips
// would be blended twice. The image is read as packed 32-bit words, with its width as the stride.
void DrawTrueColour(const Draw& d, const BlitRect* clips, std::size_t clipCount) {
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(d.image->pixels);
  const std::int32_t stride = d.image->width;
  const std::uint32_t drawFlags = d.transform->flags;
  const PaintSurface& target = *d.target;

  if (IsUnrotated(d.blitter)) {
    BlitOp op;
    switch (d.blitter) {
      case Blitter::kRowCopy: op.op = RowOp::kCopy; op.params.threshold = -1; break;
      case Blitter::kUnrotated: op = Blit32Op(d.opacity, d.tint); break;
      case Blitter::kAlpha: op = PixelAlphaOp(d.opacity, d.tint, false, false); break;
      // Only kAlphaOverOpaque is left here, since IsUnrotated admits four kinds and three have
      // their own case.
      default: op = PixelAlphaOp(d.opacity, d.tint, true, false); break;
    }
    // Scaled rows are made on the fly, only for the target rows and
    // columns left after clipping.
    const SimdLevel level = BestSimdLevel();
    if (!d.scaled) {
      // The blitter gets a pointer to the first pixel of the source rectangle: with stride 10,
      // srcX = 2 and srcY = 3 it is pixel 32. The row offset is widened before multiplying.
      const std::uint32_t* origin = pixels + static_cast<std::ptrdiff_t>(d.srcY) * stride + d.srcX;
      for (std::size_t i = 0; i < clipCount; ++i)
        BlitUnrotated32(target, d.x, d.y, clips[i], d.width, d.height, op, origin, stride, level);
    } else if (drawFlags & OBJ_SMOOTH_SCALE) {
      // Built once outside the loop, so all clips share one row source.
      BilinearRows32 rows(SampleImage{pixels, stride, d.pixelHeight, 4}, d.srcX, d.srcY, d.srcW, d.srcH,
                          d.width, d.height);
      for (std::size_t i = 0; i < clipCount; ++i)
        BlitUnrotated32(target, d.x, d.y, clips[i], d.width, d.height, op, rows, level);
    } else {
      NearestRows32 rows(pixels, stride, d.srcX, d.srcY, d.srcW, d.srcH, d.width, d.height);
      for (std::size_t i = 0; i < clipCount; ++i)
        BlitUnrotated32(target, d.x, d.y, clips[i], d.width, d.height, op, rows, level);
    }
    return;
  }

  HeapBlock<std::uint32_t> block;
  Source32 source{pixels, stride, d.pixelHeight, d.srcX, d.srcY, d.srcW, d.srcH};
  // A rotated row crosses many source rows, so a scaled source is made as a whole block first
  // instead of row by row.
  if (d.scaled) {
    block.reset((drawFlags & OBJ_SMOOTH_SCALE)
                    ? ScaleImage32Bilinear(pixels, stride, d.pixelHeight, d.srcX, d.srcY, d.srcW, d.srcH, d.width,
                                           d.height)
                    : ScaleImage32(pixels, stride, d.pixelHeight, d.srcX, d.srcY, d.srcW, d.srcH, d.width,
                                   d.height));
    // Without a block nothing is drawn; the target is still untouched at this point.
    if (!block) return;
    // The block holds just the scaled rectangle, so its origin is 0, 0 and its stride the drawn
    // width. It must live until the loop below is done, which block's scope ensures.
    source = Source32{block.get(), d.width, d.height, 0, 0, d.width, d.height};
  }
  const double angle = d.transform->angle;
  for (std::size_t i = 0; i < clipCount; ++i) {
    const BlitRect& clip = clips[i];
    switch (d.blitter) {
      case Blitter::kInverse:
        Blit32Inverse(target, d.cornerX, d.cornerY, clip, source, angle, d.opacity);
        break;
      case Blitter::kRotated:
        Blit32Rotated(target, d.cornerX, d.cornerY, clip, source, angle, d.opacity, d.tint);
        break;
      case Blitter::kRotatedAlpha:
        Blit32RotatedPixelAlpha(target, d.cornerX, d.cornerY, clip, source, angle, d.opacity, d.tint);
        break;
      case Blitter::kFiltered:
        Blit32RotatedFiltered(target, SampleImage{source.pixels, source.stride, source.rows, 4}, clip, d.cornerX,
                              d.cornerY, source.x, source.y, source.width, source.height, angle, d.opacity);
        break;
      default:
        break;
    }
  }
}

void DrawPaletted(const Draw& d, const BlitRect* clips, std::size_t clipCount) {
  const std::uint32_t imageFlags = d.image->flags;
  // Pixel alpha adds a second byte to each pixel; the blitters learn the layout from this value in
  // the source record.
  const std::int32_t pixelBytes = (imageFlags & IMAGE_ALPHA) ? 2 : 1;
  HeapBlock<std::uint8_t> block;
  SourceIndexed source{d.image->pixels, d.image->width, d.pixelHeight, d.srcX, d.srcY, d.srcW, d.srcH,
                       pixelBytes,      d.image->colorKey, d.image->palette};
  // Here unrotated draws take the scaled block too, unlike in DrawTrueColour. Only the pixels and
  // geometry are replaced below; pixel size, key and palette stay those of the image.
  if (d.scaled) {
    block.reset(ScaleImageIndexed(d.image->pixels, d.image->width, d.pixelHeight, d.srcX, d.srcY, d.srcW, d.srcH,
                                  d.width, d.height, imageFlags));
    if (!block) return;
    source.pixels = block.get();
    source.stride = d.width;
    source.rows = d.height;
    source.x = 0;
    source.y = 0;
    source.width = d.width;
    source.height = d.height;
  }
  const PaintSurface& target = *d.target;
  const double angle = d.transform->angle;
  const bool alpha = pixelBytes == 2;
  for (std::size_t i = 0; i < clipCount; ++i) {
    const BlitRect& clip = clips[i];
    switch (d.blitter) {
      case Blitter::kInverse:
        BlitIndexedInverse(target, d.cornerX, d.cornerY, clip, source, angle);
        break;
      case Blitter::kUnrotated:
        BlitIndexed(target, d.x, d.y, clip, source, d.opacity, d.tint);
        break;
      case Blitter::kRotated:
        BlitIndexedRotated(target, d.cornerX, d.cornerY, clip, source, angle, d.opacity, d.tint);
        break;
      case Blitter::kRotatedAlpha:
        BlitIndexedRotatedPixelAlpha(target, d.cornerX, d.cornerY, clip, source, angle, d.opacity, d.tint);
        break;
      case Blitter::kFiltered:
        // ChooseBlitter returns kFiltered with and without pixel alpha, so the two layouts are
        // told apart here.
        if (alpha)
          BlitIndexedRotatedFilteredPixelAlpha(target, source, clip, d.cornerX, d.cornerY, angle, d.opacity);
        else
          BlitIndexedRotatedFiltered(target, source, clip, d.cornerX, d.cornerY, angle, d.opacity);
        break;
      case Blitter::kAlphaOverOpaque:
        BlitIndexedPixelAlphaOverOpaque(target, d.x, d.y, clip, source, d.opacity, d.tint);
        break;
      case Blitter::kAlpha:
        BlitIndexedPixelAlpha(target, d.x, d.y, clip, source, d.opacity, d.tint);
        break;
      // kRowCopy would end here, but ChooseBlitter does not give it for a paletted image.
      default:
        break;
    }
  }
}

// Everything a draw needs to know before it touches the target; false when
// it draws nothing. Every field of d is set (zeroing the record first would
// be a block fill on every draw).
bool PrepareDraw(const PaintSurface* target, BlitTransform* transform, const ImageDesc& image, std::int32_t srcX,
                 std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity, std::uint32_t tint,
                 bool logFaults, Draw& d) {
  if (!target || !transform || !target->pixels || target->width <= 0 || target->height <= 0 || !image.pixels)
    return false;
  // A negative origin rejects the draw, while a rectangle too far right or down is only cut.
  if (srcX < 0 || srcY < 0) return false;
  d.target = target;
  d.transform = transform;
  d.image = &image;
  d.opacity = opacity;
  d.tint = tint;

  // Source clip against the image; a strip's rows are all its frames'.
  const std::int64_t rows =
      image.frameCount > 1 ? std::int64_t{image.height} * image.frameCount : std::int64_t{image.height};
  // A strip of 8 frames of height 50 counts as 400 rows, so srcY may point into any frame.
  d.pixelHeight = ClampToInt32(rows);
  // Kept for the scaling test below, which must compare with the size asked for, not with the cut
  // one.
  const std::int32_t askedW = srcW;
  const std::int32_t askedH = srcH;
  // With an image 100 wide, srcX = 90 and srcW = 20 leave 10 columns; srcX = 120 gives -20 and is
  // refused below.
  if (srcW > image.width - srcX) srcW = image.width - srcX;
  if (srcH > d.pixelHeight - srcY) srcH = d.pixelHeight - srcY;
  if (srcW < 0 || srcH < 0) return false;

  const bool paletted = (image.flags & (IMAGE_PPS_BLOCK | IMAGE_PALETTED)) != 0;
  if (paletted && !image.palette) {
    // DrawSprite asks for this message, OpaqueDrawRect does not, so a mere query writes nothing to
    // the log.
    if (logFaults) WriteDailyLog("256color pic without rgbquad!");
    return false;
  }
  d.paletted = paletted;
  if (srcW == 0 || srcH == 0) return false;
  d.srcX = srcX;
  d.srcY = srcY;
  d.srcW = srcW;
  d.srcH = srcH;

  // SpriteDrawRect's one effect: the radius stored for an angle other than 0.
  if (transform->angle != 0.0 && transform->radius <= 0)
    transform->radius = RotationRadius(transform->width, transform->height);
  // A rectangle cut at the image's edge is not by itself scaled: asked 20 wide and drawn at 20, it
  // stays unscaled and shows only the columns that exist.
  d.scaled = transform->width != askedW || transform->height != askedH;
  if (d.scaled && (transform->width <= 0 || transform->height <= 0)) return false;
  d.width = d.scaled ? transform->width : srcW;
  d.height = d.scaled ? transform->height : srcH;

  d.clip = (transform->flags & OBJ_CLIPPED) ? ClipBlitRect(*target, *transform)
                                            : BlitRect{0, 0, target->width, target->height};
  if (d.clip.IsEmpty()) return false;

  d.blitter = ChooseBlitter(image.flags, transform->flags, transform->angle, opacity, paletted);
  if (d.blitter == Blitter::kNone) return false;
  if (IsUnrotated(d.blitter)) {
    // Uses the transform's size even when the source was cut, so the remaining pixels stay where
    // they would be in the full sprite.
    d.x = transform->centreX - (transform->width + 1) / 2;
    d.y = transform->centreY - (transform->height + 1) / 2;
    d.cornerX = d.cornerY = 0;
  } else {
    // Needed for an inverse draw at angle 0, which the earlier radius step skips. A radius above 0
    // is kept as it is, so code that changes the transform's size must also reset the radius.
    if (transform->radius <= 0) transform->radius = RotationRadius(transform->width, transform->height);
    d.cornerX = transform->centreX - transform->radius;
    d.cornerY = transform->centreY - transform->radius;
    // The unused pair is set as well, because Draw starts uninitialised.
    d.x = d.y = 0;
  }
  return true;
}

}  // namespace

void DrawSprite(const PaintSurface* target, BlitTransform* transform, const ImageDesc& image, std::int32_t srcX,
                std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity, std::uint32_t tint) {
  DrawSprite(target, transform, image, srcX, srcY, srcW, srcH, opacity, tint, nullptr);
}

void DrawSprite(const PaintSurface* target, BlitTransform* transform, const ImageDesc& image, std::int32_t srcX,
                std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity, std::uint32_t tint,
                const DrawRegion* region, RegionLimit limit) {
  Draw d;
  if (!PrepareDraw(target, transform, image, srcX, srcY, srcW, srcH, opacity, tint, true, d)) return;
  const bool paletted = d.paletted;
  if (!region) {  // the transform's own clip rectangle
    if (paletted)
      DrawPaletted(d, &d.clip, 1);
    else
      DrawTrueColour(d, &d.clip, 1);
    return;
  }

  // The clip rectangles: the pieces of the region that the sprite can
  // reach, or the rectangle around them when that costs less.
  constexpr std::size_t kInlineClips = 16;
  // Up to 16 rectangles stay on the stack; the vector allocates only when there are more.
  BlitRect inlineClips[kInlineClips];
  std::vector<BlitRect> moreClips;
  BlitRect* clips = inlineClips;
  std::size_t clipCount = 0;
  // Pieces are asked for only where the draw can write, so region parts away from the sprite cost
  // nothing.
  const BlitRect area = IntersectBlitRect(d.clip, DrawExtent(d));
  // What the pieces would cost against one draw over the rectangle
  // around them, in pixels: each call and each row of a call has a price.
  constexpr std::int64_t kCallCost = 256;
  constexpr std::int64_t kRowCost = 16;
  // Two touching pieces of 10 x 10 cost 2 * (256 + 10 * 26) = 1032, one 20 x 10 draw 256 + 10 * 36
  // = 616, so one draw wins. At opposite corners of a 100 x 100 area the single draw would cost
  // 11856, and the pieces are kept.
  std::int64_t piecesCost = 0;
  // Starts inside out, so the first piece replaces all four sides.
  BlitRect around{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The first pass only counts and measures; nothing is stored until it is known whether the
  // pieces are needed.
  region->ForEachPiece(area, [&](const BlitRect& piece) {
    ++clipCount;
    const std::int64_t rows = piece.bottom - piece.top;
    piecesCost += kCallCost + rows * (kRowCost + (piece.right - piece.left));
    around = BlitRect{std::min(around.left, piece.left), std::min(around.top, piece.top),
                      std::max(around.right, piece.right), std::max(around.bottom, piece.bottom)};
  });
  // Must come before the sizes below, as the inside-out rectangle would overflow the subtraction.
  if (clipCount == 0) return;
  const std::int64_t aroundRows = around.bottom - around.top;
  // Drawing over the surrounding rectangle also writes pixels between the pieces, so it is allowed
  // only with kLoose; otherwise the pieces are used whatever they cost.
  if (limit == RegionLimit::kLoose && clipCount > 1 &&
      kCallCost + aroundRows * (kRowCost + (around.right - around.left)) <= piecesCost) {
    clips[0] = around;
    clipCount = 1;
  } else {
    if (clipCount > kInlineClips) {
      moreClips.resize(clipCount);
      clips = moreClips.data();
    }
    BlitRect* out = clips;
    // Writes without a bounds check, relying on this pass giving as many pieces as the first; area
    // and region must not change in between.
    region->ForEachPiece(area, [&](const BlitRect& piece) { *out++ = piece; });
  }
  if (paletted)
    DrawPaletted(d, clips, clipCount);
  else
    DrawTrueColour(d, clips, clipCount);
}

// Gives the clipped rectangle that a plain row copy would fill, and a default BlitRect for any
// other blitter or a refused draw. The transform is taken by value, so the radius PrepareDraw may
// store stays in the copy. The tint passed on does not matter, as ChooseBlitter does not look at
// it.
BlitRect OpaqueDrawRect(const PaintSurface* target, BlitTransform transform, const ImageDesc& image,
                        std::int32_t srcX, std::int32_t srcY, std::int32_t srcW, std::int32_t srcH, double opacity) {
  Draw d;
  if (!PrepareDraw(target, &transform, image, srcX, srcY, srcW, srcH, opacity, kNoTint, false, d) ||
      d.blitter != Blitter::kRowCopy)
    return BlitRect{};
  return IntersectBlitRect(d.clip, DrawExtent(d));
}

// The unclipped target rectangle of a transform. With centre (100, 100) and size 30 x 40, angle 0
// gives 85..115 by 80..120; another angle gives the square of radius 25, 75..125 both ways. A
// radius computed here is stored for later draws.
BlitRect SpriteDrawRect(BlitTransform* transform) {
  if (!transform) return BlitRect{};
  BlitTransform& t = *transform;
  if (t.angle == 0.0) {
    const std::int32_t left = t.centreX - (t.width + 1) / 2;
    const std::int32_t top = t.centreY - (t.height + 1) / 2;
    return BlitRect{left, top, left + t.width, top + t.height};
  }
  if (t.radius <= 0) t.radius = RotationRadius(t.width, t.height);
  return BlitRect{t.centreX - t.radius, t.centreY - t.radius, t.centreX + t.radius, t.centreY + t.radius};
}

BlitRect ClipBlitRect(const PaintSurface& target, const BlitTransform& t) {
  // Widened first, since the difference of two 32-bit positions may not fit in 32 bits.
  const std::int64_t dx = std::int64_t{t.positionX} - t.centreX;
  const std::int64_t dy = std::int64_t{t.positionY} - t.centreY;
  const BlitRect moved{ClampToInt32(t.clip.left + dx), ClampToInt32(t.clip.top + dy),
                       ClampToInt32(t.clip.right + dx), ClampToInt32(t.clip.bottom + dy)};
  // Whatever the clip holds, the result stays within the target, which the blitters' writes depend
  // on.
  return IntersectBlitRect(moved, BlitRect{0, 0, target.width, target.height});
}

BlitTransform BuildBlitTransform(const ObjectTransform& record, std::int32_t viewWidth, std::int32_t viewHeight,
                                 std::int32_t viewCentreX, std::int32_t viewCentreY) {
  BlitTransform t;
  t.angle = record.angle;
  // The view's half is an integer division, and the fraction is dropped only after the sum: x =
  // 10.7 with view centre 400 and view width 800 gives 10.
  t.centreX = TruncToInt32(record.x - viewCentreX + viewWidth / 2);
  t.centreY = TruncToInt32(record.y - viewCentreY + viewHeight / 2);
  t.positionX = TruncToInt32(record.x);
  t.positionY = TruncToInt32(record.y);
  t.width = TruncToInt32(record.width);
  t.height = TruncToInt32(record.height);
  // The radius uses the sizes before truncation: 4.9 x 4.9 gives 3, where the truncated 4 x 4
  // would give 2. For a size of 0 or less it keeps its default.
  if (record.width > 0 && record.height > 0) {
    const double hw = record.width / 2;
    const double hh = record.height / 2;
    t.radius = TruncToInt32(std::sqrt(hw * hw + hh * hh));
  }
  t.flags = record.flags;
  // Copied whatever the flags are; PrepareDraw applies it only when OBJ_CLIPPED is set.
  t.clip = BlitRect{record.clipLeft, record.clipTop, record.clipRight, record.clipBottom};
  return t;
}

BlitTransform PaintModule::BuildBlitTransform(const DisplayRecord& record) const {
  // The leading :: is needed, as the member of the same name would otherwise hide the free
  // function.
  return ::BuildBlitTransform(record.transform, GetViewWidth(), GetViewHeight(), GetViewCentreX(), GetViewCentreY());
}
