// The canvas's surface and its drawing operations; the text operations are
// in canvas_text.cpp.
#include "engine/core/canvas_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_core.h"
#include "engine/core/int_range.h"
#include "engine/core/module_types.h"

namespace {

constexpr std::uint32_t kCanvasImageId = 1;
constexpr std::uint32_t kCanvasFlags = IMAGE_COLOR_KEYED | IMAGE_ALPHA;
constexpr std::int32_t kMaxSide = 65535;  // a descriptor holds 16-bit sizes

// The surface layout's red, green and blue of a 0x00BBGGRR colour.
std::uint32_t SurfaceRgb(std::uint32_t colour) {
  // Red and blue trade places and green stays, so 0x00112233 gives 0x00332211; a second pass gives
  // the first value back, which is why GetPixel can use the same function for the way out.
  return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// A surface size the descriptor can hold, its byte size in 32 bits.
bool IsSurfaceSize(std::int32_t width, std::int32_t height) {
  // The product is taken in 64 bits: 32768 x 32768 passes the side test, but its 4294967296 bytes
  // are one more than 32 bits hold.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 4 <= UINT32_MAX;
}

// The pieces a sliced image is drawn in along one axis: a source span of
// the header's rectangle and the span of the object it covers. `extra` is
// the image's slice offset, `source` the rectangle's size along the axis,
// `image` the image's, `total` the object's.
struct SlicePiece {
  std::int32_t first = 0;  // from the rectangle's origin
  std::int32_t count = 0;
  std::int32_t at = 0;
  std::int32_t drawn = 0;  // 0 or less: nothing to cover
};

std::array<SlicePiece, 3> SlicePieces(std::int32_t extra, std::int32_t source, std::int32_t image,
                                      std::int32_t total) {
  // cap is the length of each unstretched end, half the source (rounded up) shifted by extra.
  // Extra -6 with source and image 20 gives 4: over a total of 50 the pieces draw 4, 42 and 4
  // pixels, the 42 from the 12 source pixels in between.
  const std::int64_t cap = std::int64_t{extra} + (std::int64_t{source} + 1) / 2;
  if (2 * cap < total) {
    // The ends as they are, the middle stretched.
    const auto c = static_cast<std::int32_t>(cap);
    return {{{0, c, 0, c}, {c, image - 2 * c, c, total - 2 * c}, {source - c, c, total - c, c}}};
  }
  // No room for the middle: the first half of the object shows the start,
  // the rest the end.
  const std::int32_t half = ClampToInt32((std::int64_t{total} + 1) / 2);
  const std::int32_t rest = total - half;
  return {{{0, half, 0, half}, {source - rest, rest, half, rest}, {}}};
}

}  // namespace

std::uint8_t CanvasObject::AlphaByte(double alpha) {
  // Written as a negated test so that not-a-number, which fails the comparison, also ends here and
  // never reaches the cast.
  if (!(alpha > 0.0)) return 0;
  if (alpha >= 1.0) return 255;
  // Truncates: 0.5 gives 127, not 128.
  return static_cast<std::uint8_t>(alpha * 255.0);
}

// ---- surface -------------------------------------------------------------------

CanvasObject::~CanvasObject() { ReleaseSurface(); }

void CanvasObject::ReleaseSurface() {
  if (!desc_) return;
  GameCore* core = GetCore();
  if (core && core->GetModule(MODULE_ID_PAINT)) {
    // The paint module frees the blocks and deletes the descriptor.
    core->SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_FREE_IMAGE, ToParam(desc_), 0);
  } else {
    ImageDesc::Free(desc_);
    delete desc_;
  }
  desc_ = nullptr;
  pixels_ = nullptr;
}

// Rewrites the descriptor in place, so the pointer image_ holds to it stays good while the block
// changes. The old block is not freed here; that is left to the caller.
void CanvasObject::FillDesc(std::uint32_t* block, std::int32_t width, std::int32_t height) {
  *desc_ = ImageDesc{};
  desc_->id = kCanvasImageId;
  desc_->width = static_cast<std::uint16_t>(width);
  desc_->height = static_cast<std::uint16_t>(height);
  desc_->pixels = reinterpret_cast<std::uint8_t*>(block);
  desc_->byteSize = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
  desc_->colorKey = IMAGE_DEFAULT_COLOR_KEY;
  desc_->frameCount = 1;
  desc_->flags = kCanvasFlags;
  desc_->framesPerRow = 1;
  pixels_ = block;
}

// Can be called again on a live canvas, reusing the descriptor. When the size is refused or the
// allocation fails, the canvas keeps a descriptor of size 0 without pixels, and drawing finds
// nothing to write to.
void CanvasObject::Create(std::int32_t width, std::int32_t height, std::uint32_t clearColour, TextRenderer* renderer) {
  clearColour_ = clearColour;
  renderer_ = renderer;
  textState_ = TextRendererFont{};
  textState_.fontHeight = height / 2;
  textState_.weight = 400;
  textState_.penAlpha = 255;
  textState_.wrap = 1;

  if (desc_)
    ImageDesc::Free(desc_);
  else
    desc_ = new ImageDesc;
  std::uint32_t* block = nullptr;
  if (IsSurfaceSize(width, height))
    block = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(width) * height, sizeof(std::uint32_t)));
  if (!block) width = height = 0;
  FillDesc(block, width, height);

  ImageInfo header;
  header.imageId = desc_->id;
  header.desc = desc_;
  header.width = width;
  header.height = height;
  header.tint = IMAGE_DEFAULT_COLOR_KEY;
  image_.SetHeader(header);
  SetSize(width, height);
  // Clear asks image_ for the colour key, so the header has to be set before it.
  Clear();
  NotifyChanged();
}

void CanvasObject::Resize(std::int32_t width, std::int32_t height) {
  if (!desc_ || width <= 0 || height <= 0 || !IsSurfaceSize(width, height)) return;
  std::uint32_t* block = nullptr;
  // Scale reads the old block, so that block must live until the new one exists; if neither Scale
  // nor calloc yields one, the old picture and size remain.
  if (pixels_ && blitter_) block = blitter_->Scale(pixels_, BlockWidth(), BlockHeight(), width, height);
  if (!block)
    block = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(width) * height, sizeof(std::uint32_t)));
  if (!block) return;
  std::uint32_t* old = pixels_;
  FillDesc(block, width, height);
  image_.SetSize(width, height);
  image_.MarkChanged();
  std::free(old);
  NotifyChanged();
}

std::uint32_t CanvasObject::ConvertColor(std::uint32_t colour, std::uint32_t key) const {
  const std::uint32_t rgb = SurfaceRgb(colour);
  // The comparison comes before the swap of red and blue, so key must be 0x00BBGGRR too. With key
  // 0xFF00FF, 0x0000FF gives 0xFFFF0000 and the key itself 0x00FF00FF, its alpha left at 0.
  return colour != key ? (rgb | 0xFF000000u) : rgb;
}

void CanvasObject::Clear() {
  const std::uint32_t key = GetColorKey();
  // A clear colour equal to the key becomes 0 here, while ClearRect leaves the key's colour bits
  // with alpha 0; both are transparent.
  const std::uint32_t pixel = clearColour_ == key ? 0 : ConvertColor(clearColour_, key);
  if (pixels_) std::fill_n(pixels_, PixelCount(), pixel);
  image_.MarkChanged();
}

void CanvasObject::ClearRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, BlockWidth());
  bottom = std::min(bottom, BlockHeight());
  const std::uint32_t pixel = ConvertColor(clearColour_, GetColorKey());
  for (std::int32_t y = top; y < bottom; ++y)
    for (std::int32_t x = left; x < right; ++x) At(x, y) = pixel;
  image_.MarkChanged();
}

void CanvasObject::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  if (Inside(x, y)) At(x, y) = ConvertColor(colour, GetColorKey());
}

void CanvasObject::SetPixelAlpha(std::int32_t x, std::int32_t y, double alpha) {
  if (Inside(x, y)) At(x, y) = (At(x, y) & 0x00FFFFFFu) | std::uint32_t{AlphaByte(alpha)} << 24;
}

std::uint32_t CanvasObject::GetPixel(std::int32_t x, std::int32_t y) const {
  if (!Inside(x, y)) return 0;
  const std::uint32_t p = At(x, y);
  return SurfaceRgb(p & 0x00FFFFFFu);
}

std::uint8_t CanvasObject::GetPixelAlpha(std::int32_t x, std::int32_t y) const {
  return Inside(x, y) ? static_cast<std::uint8_t>(At(x, y) >> 24) : 0;
}

void CanvasObject::ApplyColorKey() {
  // The key is brought into the surface's layout once and compared without the alpha byte, so
  // opaque pixels of that colour are caught as well. Only alpha is cleared, so a second call
  // changes no further pixel.
  const std::uint32_t key = SurfaceRgb(GetColorKey());
  for (std::size_t i = 0, n = PixelCount(); i < n; ++i)
    if ((pixels_[i] & 0x00FFFFFFu) == key) pixels_[i] &= 0x00FFFFFFu;
  image_.MarkChanged();
  NotifyChanged();
}

void CanvasObject::SetColorKey(std::uint32_t colour) {
  if (desc_) desc_->colorKey = colour;
  ApplyColorKey();
}

void CanvasObject::Tint(std::uint32_t colour, double alpha) {
  const std::uint32_t a = AlphaByte(alpha);
  const std::uint32_t b = 255 - a;
  const std::uint32_t red = colour & 0xFFu, green = (colour >> 8) & 0xFFu, blue = (colour >> 16) & 0xFFu;
  for (std::size_t i = 0, n = PixelCount(); i < n; ++i) {
    const std::uint32_t p = pixels_[i];
    if ((p >> 24) == 0) continue;
    // The weights add up to 255 and the shift divides by 256: channel 200 moved towards 100 at
    // alpha 0.5 has a = 127 and b = 128, so (25600 + 12700) >> 8 = 149. The result always fits its
    // byte.
    const std::uint32_t nb = ((p & 0xFFu) * b + blue * a) >> 8;
    const std::uint32_t ng = (((p >> 8) & 0xFFu) * b + green * a) >> 8;
    const std::uint32_t nr = (((p >> 16) & 0xFFu) * b + red * a) >> 8;
    pixels_[i] = (p & 0xFF000000u) | nr << 16 | ng << 8 | nb;
  }
  image_.MarkChanged();
}

void CanvasObject::Darken() {
  for (std::size_t i = 0, n = PixelCount(); i < n; ++i) {
    const std::uint32_t p = pixels_[i];
    // Halves the three channels in one shift; the mask drops the bit that each byte would
    // otherwise hand down to the top of its neighbour. 0xFF becomes 0x7F.
    if ((p >> 24) != 0) pixels_[i] = (p & 0xFF000000u) | ((p >> 1) & 0x007F7F7Fu);
  }
  image_.MarkChanged();
}

// Callers index with At, which checks no bounds, so they may touch pixels only when this returns
// true. Without pixels the right and bottom limits are -1, and the result is false.
bool CanvasObject::ClampCorners(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const {
  const std::int32_t left = std::max(std::min(x1, x2), 0);
  const std::int32_t top = std::max(std::min(y1, y2), 0);
  const std::int32_t right = std::min(std::max(x1, x2), BlockWidth() - 1);
  const std::int32_t bottom = std::min(std::max(y1, y2), BlockHeight() - 1);
  x1 = left, y1 = top, x2 = right, y2 = bottom;
  return left <= right && top <= bottom;
}

void CanvasObject::InvertRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (ClampCorners(x1, y1, x2, y2))
    for (std::int32_t y = y1; y <= y2; ++y)
      for (std::int32_t x = x1; x <= x2; ++x)
        if ((At(x, y) >> 24) != 0) At(x, y) ^= 0x00FFFFFFu;
  // An inverted pixel can land on the key colour: opaque 0x00FF00 turns into 0xFF00FF, which the
  // default key makes transparent here. The call also marks the image changed and notifies, even
  // when no pixel was inverted.
  ApplyColorKey();
}

void CanvasObject::MaskAlpha(const ImageInfo& header) {
  // The mask is whatever descriptor the cursor shows, not header.desc; the header gives only the
  // frame number.
  const ImageDesc* mask = image_.GetDesc();
  if (!mask || !mask->pixels || !pixels_) return;
  if (mask->width != GetSurfaceWidth() || mask->height != GetSurfaceHeight()) return;
  // The loop below walks the mask and the surface with one index, so both must have the same
  // number of pixels per frame.
  if (mask->width != BlockWidth() || mask->height != BlockHeight()) return;
  std::size_t bytesPerPixel = 4, alphaOffset = 3;
  if (mask->palette) {
    if (!(mask->flags & IMAGE_ALPHA)) return;  // a colour-keyed palette image has no alpha to mask with
    bytesPerPixel = 2, alphaOffset = 1;
  }
  const std::int32_t count = mask->frameCount > 0 ? mask->frameCount : 1;
  // The remainder keeps the sign of the frame number, so a negative one is lifted: -1 with 4
  // frames gives 3.
  std::int32_t frame = header.frame % count;
  if (frame < 0) frame += count;
  const std::size_t pixels = PixelCount();
  const std::size_t first = static_cast<std::size_t>(frame) * pixels * bytesPerPixel;
  if (first + pixels * bytesPerPixel > mask->byteSize) return;  // the frame lies outside the block
  const std::uint8_t* alpha = mask->pixels + first + alphaOffset;
  for (std::size_t i = 0; i < pixels; ++i)
    if (alpha[i * bytesPerPixel] == 0) pixels_[i] &= 0x00FFFFFFu;
  image_.MarkChanged();
}

// ---- drawing -------------------------------------------------------------------

void CanvasObject::DrawBorder(std::uint32_t colour, std::int32_t thickness) {
  const std::int32_t w = BlockWidth(), h = BlockHeight();
  const std::int32_t rows = std::clamp(thickness, 0, h), columns = std::clamp(thickness, 0, w);
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      SetPixel(x, y, colour);
      SetPixel(x, h - 1 - y, colour);
    }
  for (std::int32_t x = 0; x < columns; ++x)
    for (std::int32_t y = 0; y < h; ++y) {
      SetPixel(x, y, colour);
      SetPixel(w - 1 - x, y, colour);
    }
  image_.MarkChanged();
}

void CanvasObject::DrawDottedBorder(std::uint32_t colour) {
  const std::int32_t w = BlockWidth(), h = BlockHeight();
  for (std::int32_t x = 0; x < w; x += 2) {
    SetPixel(x, 0, colour);
    SetPixel(x, h - 1, colour);
  }
  for (std::int32_t y = 0; y < h; y += 2) {
    SetPixel(0, y, colour);
    SetPixel(w - 1, y, colour);
  }
  image_.MarkChanged();
}

void CanvasObject::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::uint32_t colour = textState_.penColor;
  const std::int64_t w = BlockWidth(), h = BlockHeight();
  // Clipping before the loop keeps far-off ends cheap; the fixed coordinate is checked by
  // SetPixel. Equal ends come here too and draw one pixel.
  if (x1 == x2) {
    const std::int64_t from = std::max<std::int64_t>(std::min(y1, y2), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(y1, y2), h - 1);
    for (std::int64_t y = from; y <= to; ++y) SetPixel(x1, static_cast<std::int32_t>(y), colour);
  } else if (y1 == y2) {
    const std::int64_t from = std::max<std::int64_t>(std::min(x1, x2), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(x1, x2), w - 1);
    for (std::int64_t x = from; x <= to; ++x) SetPixel(static_cast<std::int32_t>(x), y1, colour);
  } else if (std::abs(std::int64_t{x1} - x2) > std::abs(std::int64_t{y1} - y2)) {
    // Along x from the left end; only the steps whose x is on the surface.
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const std::int64_t dx = std::int64_t{x2} - x1;
    const double slope = static_cast<double>(std::int64_t{y2} - y1) / static_cast<double>(dx);
    // Skips the steps left of the surface without shifting the line, since i still counts from the
    // true end: x1 = -5 starts at i = 5.
    const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{x1});
    const std::int64_t end = std::min<std::int64_t>(dx, w - x1);
    // i stops before dx, so (0,0) to (4,2) draws x 0 to 3 at y 0, 0, 1, 1. After the swap the
    // undrawn end is the right one.
    for (std::int64_t i = first; i < end; ++i)
      SetPixel(static_cast<std::int32_t>(x1 + i), TruncToInt32(y1 + static_cast<double>(i) * slope), colour);
  } else {
    // Steep lines and exact diagonals step along y, so no row is skipped; the undrawn end is the
    // lower one.
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const std::int64_t dy = std::int64_t{y2} - y1;
    const double slope = static_cast<double>(std::int64_t{x2} - x1) / static_cast<double>(dy);
    const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{y1});
    const std::int64_t end = std::min<std::int64_t>(dy, h - y1);
    for (std::int64_t i = first; i < end; ++i)
      SetPixel(TruncToInt32(static_cast<double>(i) * slope + x1), static_cast<std::int32_t>(y1 + i), colour);
  }
  image_.MarkChanged();
  NotifyChanged();
}

void CanvasObject::DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t filled) {
  if (ClampCorners(x1, y1, x2, y2) && x1 != x2 && y1 != y2) {
    const std::uint32_t pixel = ConvertColor(textState_.penColor, GetColorKey());
    if (filled) {
      for (std::int32_t y = y1; y <= y2; ++y) std::fill(&At(x1, y), &At(x2, y) + 1, pixel);
    } else {
      std::fill(&At(x1, y1), &At(x2, y1) + 1, pixel);
      std::fill(&At(x1, y2), &At(x2, y2) + 1, pixel);
      for (std::int32_t y = y1; y <= y2; ++y) At(x1, y) = At(x2, y) = pixel;
    }
  }
  image_.MarkChanged();
  NotifyChanged();
}

void CanvasObject::DrawDottedRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (ClampCorners(x1, y1, x2, y2) && x1 != x2 && y1 != y2) {
    const std::uint32_t pixel = ConvertColor(textState_.penColor, GetColorKey());
    for (std::int32_t x = x1; x <= x2; x += 2) At(x, y1) = At(x, y2) = pixel;
    for (std::int32_t y = y1; y <= y2; y += 2) At(x1, y) = At(x2, y) = pixel;
  }
  image_.MarkChanged();
  NotifyChanged();
}

void CanvasObject::DrawImage(const ImageInfo& header, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, double angle, double alpha) {
  if (!header.desc) return;
  if (width == 0)
    width = BlockWidth();
  else if (width < 0)
    width = header.width;
  if (height == 0)
    height = BlockHeight();
  else if (height < 0)
    height = header.height;
  if (pixels_ && blitter_)
    blitter_->DrawImage(CanvasSurface{pixels_, BlockWidth(), BlockHeight(), GetColorKey()}, header, x, y, width,
                        height, angle, alpha);
  // Runs without pixels or blitter as well, so any call with a descriptor marks the image and
  // notifies. Pixels of the key colour that the image brought in become transparent here.
  ApplyColorKey();
}

void CanvasObject::DrawVerticalSliced(ImageInfo header) {
  if (!header.desc) return;
  const std::int32_t total = std::max(TruncToInt32(GetHeight()), 0);
  for (const SlicePiece& p : SlicePieces(header.desc->extraY, header.height, header.desc->height, total)) {
    // DrawImage would take a drawn size of 0 as the whole surface, and a negative one as the
    // source's size, so such pieces are skipped.
    if (p.drawn <= 0) continue;
    ImageInfo part = header;
    part.y = ClampToInt32(std::int64_t{header.y} + p.first);
    part.height = p.count;
    DrawImage(part, 0, p.at, BlockWidth(), p.drawn, 0.0, 1.0);
  }
}

void CanvasObject::DrawHorizontalSliced(ImageInfo header) {
  if (!header.desc) return;
  const std::int32_t total = std::max(TruncToInt32(GetWidth()), 0);
  // Same split as in DrawVerticalSliced with the axes exchanged: extraX and the object's width
  // choose the pieces, and each covers the block's full height.
  for (const SlicePiece& p : SlicePieces(header.desc->extraX, header.width, header.desc->width, total)) {
    if (p.drawn <= 0) continue;
    ImageInfo part = header;
    part.x = ClampToInt32(std::int64_t{header.x} + p.first);
    part.width = p.count;
    DrawImage(part, p.at, 0, p.drawn, BlockHeight(), 0.0, 1.0);
  }
}

void CanvasObject::DrawVerticalThreePart(const ImageInfo& top, const ImageInfo& middle, const ImageInfo& bottom) {
  const std::int32_t total = std::max(TruncToInt32(GetHeight()), 0);
  // A piece with no rows to cover is left out (a height of 0 would mean
  // the whole surface to DrawImage).
  auto piece = [&](const ImageInfo& image, std::int32_t at, std::int32_t drawn) {
    if (drawn > 0) DrawImage(image, 0, at, BlockWidth(), drawn, 0.0, 1.0);
  };
  const std::int32_t topHeight = top.height, bottomHeight = bottom.height;
  // The middle needs at least one row. Heights 10 and 10 in a total of 50 put 30 rows of middle at
  // 10 and the bottom at 40; in a total of 20 the middle is dropped.
  if (std::int64_t{topHeight} + bottomHeight < total) {
    piece(top, 0, topHeight);
    piece(middle, topHeight, total - topHeight - bottomHeight);
    piece(bottom, total - bottomHeight, bottomHeight);
  } else {
    const std::int32_t half = total / 2;
    piece(top, 0, half);
    piece(bottom, total - half, half);
  }
}
