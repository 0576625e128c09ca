/*
 * Builds, copies and releases image descriptors, and answers a frame cursor's questions about
 * pixels, frames and timing. The flags decide which tables a descriptor owns, and so what Free
 * releases and Copy duplicates. Pixel questions go through Locate, which turns a position in the
 * current frame into a checked byte address and tells how to read it. Frame numbers are wrapped by
 * FoldFrame, which needs a frame count above zero. Cursors on the same descriptor share its flags,
 * so IMAGE_CHANGED set through one is seen by the others.
 */
#include "engine/core/image_desc.h"

#include <cstdlib>
#include <cstring>

namespace {

// A heap copy of n bytes, or none for none or n == 0.
template <typename T>
T* DuplicateBlock(const T* source, std::size_t bytes) {
  if (!source || bytes == 0) return nullptr;
  void* copy = std::malloc(bytes);
  if (copy) std::memcpy(copy, source, bytes);
  return static_cast<T*>(copy);
}

}  // namespace

// ---- ImageDesc ---------------------------------------------------------------

ImageDesc ImageDesc::ExtractFrame(const ImageDesc* source, std::int32_t n) {
  ImageDesc frame;
  if (!source) return frame;
  const std::size_t w = source->width;
  const std::size_t h = source->height;
  const std::size_t k = source->framesPerRow < 1 ? 1 : source->framesPerRow;
  frame.width = source->width;
  frame.height = source->height;
  frame.colorKey = source->colorKey;
  frame.frameCount = 1;
  // The delay table stays with the source: frameDelays is left empty here, so the ownership flag
  // has to go too.
  frame.flags = source->flags & ~IMAGE_OWNS_DELAYS;
  frame.extraX = source->extraX;
  frame.extraY = source->extraY;
  frame.framesPerRow = 1;
  const std::size_t bytes = w * h * 4;
  // byteSize has 32 bits, so a larger block could not be described; an empty or oversized frame
  // goes back with its sizes but no pixels.
  if (bytes == 0 || bytes > UINT32_MAX) return frame;
  frame.pixels = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
  if (!frame.pixels) return frame;
  frame.byteSize = static_cast<std::uint32_t>(bytes);

  const std::size_t stride = w * k * 4;
  const std::size_t rowBytes = w * 4;
  if (n < 0 || !source->pixels) return frame;
  const std::size_t un = static_cast<std::size_t>(n);
  // Whole grid rows above the frame, then whole frames to its left. With w = 10, h = 5, k = 4 and
  // n = 6, stride is 160 and rowBytes 40, so first is 1 * 5 * 160 + 2 * 40 = 880.
  const std::size_t first = (un / k) * h * stride + (un % k) * rowBytes;
  // The last byte read is that of the frame's bottom-right pixel.
  if (first + (h - 1) * stride + rowBytes > source->byteSize) return frame;
  for (std::size_t row = 0; row < h; ++row)
    std::memcpy(frame.pixels + row * rowBytes, source->pixels + first + row * stride, rowBytes);
  return frame;
}

void ImageDesc::Free(ImageDesc* desc) {
  if (!desc) return;
  // The tables are freed only under their flags, since a descriptor may point to one it does not
  // own. The zeroing at the end lets a second call find nothing to release.
  if ((desc->flags & IMAGE_OWNS_DELAYS) && desc->frameDelays) std::free(desc->frameDelays);
  if ((desc->flags & IMAGE_PALETTED) && desc->palette) std::free(desc->palette);
  if (desc->pixels) std::free(desc->pixels);
  *desc = ImageDesc{};
}

void ImageDesc::Copy(const ImageDesc* source, ImageDesc* destination, std::int32_t withPixels) {
  // The same-descriptor check has to come before Free, which would otherwise destroy the source.
  if (!source || !destination || source == destination) return;
  Free(destination);
  *destination = *source;
  // The assignment above copied the source's pointers. Each owned table gets its own block here,
  // or both descriptors would free the same one; a table without its ownership flag stays shared.
  if ((source->flags & IMAGE_OWNS_DELAYS) && source->frameDelays)
    destination->frameDelays =
        DuplicateBlock(source->frameDelays, std::size_t{source->frameCount} * sizeof(std::uint32_t));
  if ((source->flags & IMAGE_PALETTED) && source->palette)
    destination->palette = DuplicateBlock(source->palette, std::size_t{source->paletteCount} * 3);
  if (withPixels != 0) {
    destination->pixels = DuplicateBlock(source->pixels, source->byteSize);
    if (!destination->pixels) destination->byteSize = 0;
  } else {
    destination->pixels = nullptr;
    destination->byteSize = 0;
  }
  destination->framesPerRow = 1;
  destination->loadTime = 0;
  destination->reserved = 0;
}

// ---- ImageFrameCursor --------------------------------------------------------

// A located pixel: its first byte and how to read it.
struct ImageFrameCursor::PixelRef {
  const std::uint8_t* bytes = nullptr;
  bool paletted = false;
  bool withAlpha = false;  // paletted (index, alpha) pairs
};

bool ImageFrameCursor::Locate(std::int32_t x, std::int32_t y, PixelRef& ref) const {
  const ImageDesc* d = header_.desc;
  if (!d || !d->pixels || x < 0 || y < 0) return false;
  const std::int64_t w = d->width;
  const std::int64_t h = d->height;
  const std::int64_t f = header_.frame < 0 ? 0 : header_.frame;
  const std::int64_t k = d->framesPerRow;
  std::int64_t index;
  std::int64_t bytesPerPixel;
  // With w = 10, h = 5, k = 4, frame 6 and the point (3, 2), the index is (5 + 2) * 40 + 20 + 3 =
  // 303, so the pixel starts at byte 1212.
  if (k >= 2) {
    // A grid is a 32-bit layout whatever the flags say.
    index = ((f / k) * h + y) * w * k + (f % k) * w + x;
    bytesPerPixel = 4;
    ref.paletted = false;
  } else {
    index = x + y * w + f * h * w;
    ref.paletted = d->palette != nullptr;
    ref.withAlpha = ref.paletted && (d->flags & IMAGE_ALPHA) != 0;
    bytesPerPixel = ref.paletted ? (ref.withAlpha ? 2 : 1) : 4;
  }
  const std::int64_t offset = index * bytesPerPixel;
  // The whole pixel has to fit, not just its first byte, because callers read up to four bytes
  // from ref.bytes.
  if (offset + bytesPerPixel > static_cast<std::int64_t>(d->byteSize)) return false;
  ref.bytes = d->pixels + offset;
  return true;
}

std::int32_t ImageFrameCursor::FoldFrame(std::int32_t n) const {
  const std::int32_t count = header_.desc->frameCount;
  // The remainder takes the sign of n, so a negative one is lifted by count: with 4 frames, -1
  // becomes 3 and 5 becomes 1.
  const std::int32_t folded = n % count;
  return folded < 0 ? folded + count : folded;
}

std::int32_t ImageFrameCursor::HitTest(std::int32_t x, std::int32_t y) const {
  const ImageDesc* d = header_.desc;
  if (!d) return 0;
  if (x < 0 || x >= header_.width || y < 0 || y >= header_.height) return 0;
  PixelRef ref;
  if (!Locate(header_.x + x, header_.y + y, ref)) return 0;
  // A 32-bit pixel is judged by its alpha alone; the colour key counts only for paletted pixels,
  // where it is an index.
  if (!ref.paletted) return ref.bytes[3] != 0 ? 1 : 0;
  if (ref.bytes[0] == d->colorKey) return 0;
  if (ref.withAlpha && ref.bytes[1] == 0) return 0;
  return 1;
}

std::int32_t ImageFrameCursor::IsHeaderCurrent() const {
  // Free zeroes the id, so a header with a non-zero id no longer matches once its descriptor has
  // been freed.
  return header_.desc && header_.desc->id == header_.imageId ? 1 : 0;
}

void ImageFrameCursor::MarkChanged() {
  if (header_.desc) header_.desc->flags |= IMAGE_CHANGED;
}

void ImageFrameCursor::ClearChanged() {
  if (header_.desc) header_.desc->flags &= ~IMAGE_CHANGED;
}

std::uint32_t ImageFrameCursor::GetColorKey() const {
  return header_.desc ? header_.desc->colorKey : IMAGE_DEFAULT_COLOR_KEY;
}

ImageInfo* ImageFrameCursor::GetHeader(ImageInfo* out) const {
  if (out) *out = header_;
  return out;
}

std::uint32_t ImageFrameCursor::GetFrameDelay(std::int32_t n) const {
  const ImageDesc* d = header_.desc;
  if (!d || !d->frameDelays || d->frameCount == 0) return 0;
  return d->frameDelays[FoldFrame(n)];
}

std::uint32_t ImageFrameCursor::GetTotalDuration() const {
  const ImageDesc* d = header_.desc;
  if (!d || !d->frameDelays) return 0;
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < d->frameCount; ++i) total += d->frameDelays[i];
  return total;
}

std::int32_t ImageFrameCursor::GetHorizontalSliceOffset() const { return header_.desc ? header_.desc->extraX : 0; }

std::int32_t ImageFrameCursor::GetVerticalSliceOffset() const { return header_.desc ? header_.desc->extraY : 0; }

std::uint32_t ImageFrameCursor::GetPixel(std::int32_t x, std::int32_t y) const {
  PixelRef ref;
  if (!Locate(x, y, ref)) return 0;
  // Stored blue first but answered with red in the low byte: bytes 10, 20, 30 give 30 | 20 << 8 |
  // 10 << 16.
  if (!ref.paletted) return ref.bytes[2] | (ref.bytes[1] << 8) | (static_cast<std::uint32_t>(ref.bytes[0]) << 16);
  const ImageDesc* d = header_.desc;
  const std::uint32_t index = ref.bytes[0];
  if (index >= d->paletteCount) return 0;  // outside the palette block
  const std::uint8_t* entry = d->palette + index * 3;
  return entry[0] | (entry[1] << 8) | (static_cast<std::uint32_t>(entry[2]) << 16);
}

std::uint8_t ImageFrameCursor::GetPixelAlpha(std::int32_t x, std::int32_t y) const {
  PixelRef ref;
  if (!Locate(x, y, ref)) return 0;
  if (!ref.paletted) return ref.bytes[3];
  if (ref.withAlpha) return ref.bytes[1];
  return ref.bytes[0] == header_.desc->colorKey ? 0 : 255;
}

std::int32_t ImageFrameCursor::GetFrameCount() const { return header_.desc ? header_.desc->frameCount : 0; }

ResourceKey* ImageFrameCursor::GetResourceKey(ResourceKey* out) const {
  if (out) *out = header_.key;
  return out;
}

void ImageFrameCursor::SetSize(std::int32_t width, std::int32_t height) {
  header_.width = width;
  header_.height = height;
}

std::uint32_t ImageFrameCursor::SetFrame(std::int32_t n) {
  ImageDesc* d = header_.desc;
  if (!d || d->frameCount < 2) return 0;
  const std::int32_t frame = FoldFrame(n);
  if (frame != header_.frame) {
    header_.frame = frame;
    d->flags |= IMAGE_CHANGED;
  }
  return GetFrameDelay(frame);
}

void ImageFrameCursor::FrameAtTime(std::uint32_t elapsed, std::int32_t start) {
  const ImageDesc* d = header_.desc;
  if (!d || d->frameCount < 2) return;
  const std::uint32_t total = GetTotalDuration();
  // Whole loops are dropped first. With delays 100, 200, 50, start 1 and elapsed 620, the
  // remainder is 270; the running sum goes 200, 250, 350, so frame 0 is chosen. When all delays
  // are 0 the sum never exceeds elapsed and the frame stays.
  if (total != 0) elapsed %= total;
  std::uint32_t running = 0;
  for (std::int32_t k = 0; k < d->frameCount; ++k) {
    const std::int32_t f = FoldFrame(k + start);
    running += GetFrameDelay(f);
    if (elapsed < running) {
      if (f != header_.frame) SetFrame(f);
      return;
    }
  }
}

std::uint32_t ImageFrameCursor::NextFrame() {
  const ImageDesc* d = header_.desc;
  if (!d || d->frameCount < 2) return 0;
  header_.frame = FoldFrame(header_.frame + 1);
  return GetFrameDelay(header_.frame);
}
