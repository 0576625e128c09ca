// Image decoding from memory: PNG, JPEG, GIF and BMP.
//
// The paint module turns resource bytes into image records through this one
// class. It answers the fixed set of questions the paint module asks of a
// decoded image: size, transparency and alpha, palette, transparent index and
// colour, frame count and delays, and pixel index, colour and alpha reads.
//
// Conventions the callers rely on:
// - Rows are addressed bottom-up: row 0 is the bottom row of the picture, so a
//   caller reading top row y asks for row GetHeight() - 1 - y.
// - A paletted image answers GetPaletteSize() > 0 (4 bytes per entry) and
//   pixel indices that are always below the palette's entry count; a
//   true-colour image answers GetPaletteSize() == 0 and pixel colours.
// - Animated images (GIF) hold every frame composited onto the logical
//   screen as a viewer shows it; GetNumFrames() counts them. The object shows
//   one frame at a time: the one chosen with SetFrame() before Decode(), or,
//   after a decode with SetRetreiveAllFrames(true), any frame handed out by
//   GetFrame() and taken over with Copy().
// - A failed decode is never a 0 x 0 success: IsValid() is false, the size is
//   0 x 0, and ErrorText() says why, for the caller to log.
// - Hostile input (truncated files, absurd sizes, wrong headers) fails
//   cleanly: each side is at most kMaxImageSide pixels and the decoded pixels
//   of all frames together at most kMaxDecodedBytes bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace port {

// Format numbers, chosen by the caller from the file's extension.
enum ImageFormat : std::uint32_t {
  kImageFormatBmp = 1,
  kImageFormatGif = 2,
  kImageFormatJpg = 3,
  kImageFormatPng = 4,
  kImageFormatIco = 5,
  kImageFormatTif = 6,
  kImageFormatTga = 7,
  kImageFormatPcx = 8,
  kImageFormatWbmp = 9,
  kImageFormatWmf = 10,
  kImageFormatMng = 17,
};

inline constexpr int kMaxImageSide = 16384;
// 64 MiB: a 4096 x 4096 true-colour picture, far beyond any skin image.
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{64} << 20;
// Frame counts travel in 16-bit fields; animations with more frames than
// this are refused rather than cut.
inline constexpr int kMaxImageFrames = 4096;

// One colour. `alpha` is 0 unless a pixel read asked for it.
struct ImageColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const ImageColor&, const ImageColor&) = default;
};

// The decoded picture, shared between an object and the frames it hands out.
struct DecodedImage;

class ImageDecoder {
 public:
  // An empty, invalid object; Decode() fills it.
  ImageDecoder();
  // Decodes `size` bytes at `data` as `format` (an ImageFormat number).
  ImageDecoder(const std::uint8_t* data, std::size_t size, std::uint32_t format);
  ~ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // Decodes again, replacing what the object held. True on success.
  bool Decode(const std::uint8_t* data, std::size_t size, std::uint32_t format);
  bool IsValid() const;
  // Why the last decode failed; empty after a success.
  const std::string& ErrorText() const { return error_; }

  // Transparent by a palette index (GIF, paletted PNG with one fully
  // transparent entry).
  bool IsTransparent() const;
  // Real alpha: RGBA and grey-alpha PNG, PNG with transparency other than a
  // single transparent palette entry.
  bool AlphaIsValid() const;
  std::uint32_t GetWidth() const;
  std::uint32_t GetHeight() const;
  int GetNumFrames() const;

  // Frame selection. SetRetreiveAllFrames(true) before Decode() makes every
  // frame available through GetFrame(); SetFrame(n) before Decode() makes the
  // object itself show frame n (clamped to the frames present).
  void SetRetreiveAllFrames(bool all) { retrieveAll_ = all; }
  void SetFrame(int frame) { requestedFrame_ = frame; }
  // Frame n of the last decode as an image of its own, owned by this object;
  // null unless all frames were retrieved or when n is out of range.
  ImageDecoder* GetFrame(int frame) const;
  // Makes this object show what `source` shows: pixels, palette,
  // transparency, alpha and delay of its shown frame.
  void Copy(const ImageDecoder& source);

  // Palette size in bytes: 4 per entry, 0 for a true-colour image.
  std::uint32_t GetPaletteSize() const;
  // Entry i of the palette (alpha 0); black outside the palette.
  ImageColor GetPaletteColor(std::uint32_t index) const;
  // The transparent palette index, -1 when there is none.
  int GetTransIndex() const;
  // The transparent colour (the palette colour of the transparent index,
  // alpha 0); black when there is none.
  ImageColor GetTransColor() const;
  // Display time of the shown frame in hundredths of a second (0 = none given).
  std::uint32_t GetFrameDelay() const;

  // Pixel reads of the shown frame; x from the left, row from the bottom.
  // Outside the picture they answer 0 (black, alpha 0).
  std::uint8_t GetPixelIndex(long x, long row) const;
  // With `withAlpha` the colour's alpha byte carries the pixel's alpha.
  ImageColor GetPixelColor(long x, long row, bool withAlpha = true) const;
  // The pixel's alpha; 255 for an image without an alpha channel.
  std::uint8_t AlphaGet(long x, long row) const;

 private:
  // Byte offset of (x, row) within the shown frame, or -1 outside it.
  long PixelOffset(long x, long row) const;
  void Reset();

  std::shared_ptr<const DecodedImage> image_;
  int frame_ = 0;
  int requestedFrame_ = 0;
  bool retrieveAll_ = false;
  std::string error_;
  std::vector<std::unique_ptr<ImageDecoder>> frames_;
};

}  // namespace port
