// Every picture of the engine lives in an ImageDesc: a pixel block that may
// hold several animation frames, with an optional palette, a colour key and
// frame delays. Scene objects never point at a descriptor directly: they hold
// an ImageFrameCursor, which names one descriptor, one rectangle of one frame
// in it and a tint, and answers frame, timing and pixel questions.
//
// Memory: the pixel block, the palette and the delay table of a descriptor
// are separate heap blocks taken with std::malloc (or calloc) and given back
// with std::free; ImageDesc::Free releases exactly the blocks the descriptor
// owns. Whoever fills a descriptor (a decoder, a canvas) allocates that way.
#pragma once

#include <cstdint>

#include "engine/core/name_hash.h"

// Image flags (ImageDesc::flags).
constexpr std::uint32_t IMAGE_COLOR_KEYED = 0x1;   // some pixels are transparent
constexpr std::uint32_t IMAGE_PPS_BLOCK = 0x2;     // the palette pointer holds a 32-byte block
constexpr std::uint32_t IMAGE_PALETTED = 0x4;      // indexed pixels; the descriptor owns the palette
constexpr std::uint32_t IMAGE_ALPHA = 0x8;         // real alpha; paletted pixels are (index, alpha)
constexpr std::uint32_t IMAGE_OWNS_DELAYS = 0x10;  // the descriptor owns its frame-delay table
constexpr std::uint32_t IMAGE_HAS_EXTRA = 0x20;    // the extra values came from the file
constexpr std::uint32_t IMAGE_CHANGED = 0x200;     // the shown frame changed since ClearChanged

// The colour key of a 32-bit image without its own (magenta, red in the low
// byte) and the tint value that means "no tint".
constexpr std::uint32_t IMAGE_DEFAULT_COLOR_KEY = 0xFF00FF;

// One image: fourteen fields, the pointers pointer-sized.
//
// Pixel layout: a 32-bit pixel is four bytes blue, green, red, alpha; a
// paletted pixel is one byte (index) or, with IMAGE_ALPHA, two (index,
// alpha). With framesPerRow 0 or 1 the frames form a vertical strip (frame n
// is rows n * height .. n * height + height - 1); with k >= 2 each row of the
// block holds k * width pixels and frame n is the width x height rectangle
// at column (n % k) * width, row (n / k) * height.
struct ImageDesc {
  std::uint32_t id = 0;           // 0 for a cut-out frame, 1 for a canvas surface
  std::uint16_t width = 0;        // one frame
  std::uint16_t height = 0;
  std::uint8_t* pixels = nullptr;
  std::uint32_t byteSize = 0;     // of the pixel block
  std::uint32_t colorKey = 0;     // transparent colour, or palette index (256 = none)
  std::uint16_t frameCount = 0;   // at least 1 in a filled descriptor
  std::uint32_t flags = 0;        // IMAGE_ flags
  std::uint8_t* palette = nullptr;  // entries of three bytes red, green, blue
  std::uint16_t paletteCount = 0;
  std::uint32_t* frameDelays = nullptr;  // one per frame, milliseconds
  std::int16_t extraX = 0;        // horizontal slice offset of a stretched image
  std::int16_t extraY = 0;        // vertical slice offset
  std::uint32_t framesPerRow = 0;
  std::uint32_t loadTime = 0;     // when the paint module added it
  std::uint32_t reserved = 0;

  // A new 32-bit descriptor holding frame n of a grid image, in a zeroed
  // block of its own that the caller owns. A frame that does not lie inside
  // the source block is not copied (the block stays zeroed).
  static ImageDesc ExtractFrame(const ImageDesc* source, std::int32_t n);
  // Releases what the descriptor owns and zeroes all its fields; nothing
  // for none.
  static void Free(ImageDesc* desc);
  // Deep copy: the destination is freed first, then gets its own copies of
  // the tables the source owns and, when withPixels is not 0, of the pixel
  // block (otherwise no pixels and byte size 0); frames per row becomes 1,
  // load time and reserved 0. Nothing when either is none or both are the
  // same descriptor.
  static void Copy(const ImageDesc* source, ImageDesc* destination, std::int32_t withPixels);
};

// The header naming a rectangle of one frame of a registered image; the
// paint module's image look-up fills it and frame cursors keep it.
struct ImageInfo {
  std::uint32_t imageId = 0;   // the descriptor's id when the header was made
  ImageDesc* desc = nullptr;   // none when the image was not found
  std::int32_t x = 0;          // top-left of the rectangle inside the frame
  std::int32_t y = 0;
  std::int32_t width = 0;      // of the rectangle shown
  std::int32_t height = 0;
  std::int32_t frame = 0;      // current frame, 0 .. frame count - 1
  std::uint32_t tint = 0;      // IMAGE_DEFAULT_COLOR_KEY means no tint
  ResourceKey key;             // by which the paint module finds the image again
};

// What a drawable image offers to scene objects and the paint module.
class ImageSource {
 public:
  ImageSource() = default;
  virtual ~ImageSource() = default;
  ImageSource(const ImageSource&) = default;
  ImageSource& operator=(const ImageSource&) = default;

  // The paint module draws the image only while this is 0.
  virtual std::int32_t IsHidden() const = 0;
  // 1 when the point, relative to the rectangle shown, is an opaque pixel.
  virtual std::int32_t HitTest(std::int32_t x, std::int32_t y) const = 0;
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual std::int32_t IsHeaderCurrent() const { return 1; }
};

// One descriptor, one rectangle of one of its frames and a tint. It never
// owns the descriptor. Operations that read frames, delays or pixels answer
// 0 when there is no descriptor.
class ImageFrameCursor : public ImageSource {
 public:
  ImageFrameCursor() = default;

  std::int32_t IsHidden() const override { return 0; }
  std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
  std::int32_t GetWidth() const override { return header_.width; }
  std::int32_t GetHeight() const override { return header_.height; }
  // 1 while the header's image id equals the descriptor's; 0 without one.
  std::int32_t IsHeaderCurrent() const override;

  virtual void SetHeader(const ImageInfo& header) { header_ = header; }
  virtual ImageDesc* GetDesc() const { return header_.desc; }
  virtual void SetDesc(ImageDesc* desc) { header_.desc = desc; }
  virtual void MarkChanged();
  virtual void ClearChanged();
  // The descriptor's colour key; IMAGE_DEFAULT_COLOR_KEY without one.
  virtual std::uint32_t GetColorKey() const;
  virtual ImageInfo* GetHeader(ImageInfo* out) const;
  virtual std::int32_t GetOriginX() const { return header_.x; }
  virtual std::int32_t GetOriginY() const { return header_.y; }
  // Delay of frame n modulo the frame count.
  virtual std::uint32_t GetFrameDelay(std::int32_t n) const;
  virtual std::uint32_t GetTotalDuration() const;
  virtual std::int32_t GetCurrentFrame() const { return header_.frame; }
  virtual std::uint32_t GetUserValue() const { return header_.tint; }
  virtual std::int32_t GetHorizontalSliceOffset() const;
  virtual std::int32_t GetVerticalSliceOffset() const;
  // Colour of a pixel of the current frame, (x, y) from the frame's own
  // top-left, as red | green << 8 | blue << 16.
  virtual std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
  virtual std::uint8_t GetPixelAlpha(std::int32_t x, std::int32_t y) const;
  virtual std::int32_t GetFrameCount() const;
  virtual ResourceKey* GetResourceKey(ResourceKey* out) const;
  virtual std::uint32_t GetImageId() const { return header_.imageId; }
  virtual void SetSize(std::int32_t width, std::int32_t height);
  // Current frame = n modulo the frame count (IMAGE_CHANGED when it moved);
  // answers the new frame's delay; 0 and nothing else without a descriptor
  // or with fewer than two frames.
  virtual std::uint32_t SetFrame(std::int32_t n);
  // Selects the frame showing `elapsed` ms after frame `start` began.
  virtual void FrameAtTime(std::uint32_t elapsed, std::int32_t start);
  // The next frame, wrapping; answers its delay. Leaves IMAGE_CHANGED alone.
  virtual std::uint32_t NextFrame();
  virtual void SetUserValue(std::uint32_t value) { header_.tint = value; }

  // When the paint module last refreshed a stale cursor; only it uses this.
  std::uint32_t GetRefreshTime() const { return refreshTime_; }
  void SetRefreshTime(std::uint32_t time) { refreshTime_ = time; }

 private:
  struct PixelRef;
  // Where pixel (x, y) of the current frame lies; none when it falls outside
  // the block.
  bool Locate(std::int32_t x, std::int32_t y, PixelRef& ref) const;
  // Frame number n folded into 0 .. frame count - 1 (count > 0).
  std::int32_t FoldFrame(std::int32_t n) const;

  std::uint32_t refreshTime_ = 0;
  ImageInfo header_;
};
