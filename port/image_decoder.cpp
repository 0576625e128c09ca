/*
 * Hands image bytes to the reader for the given format, checks the result and then answers
 * questions about one shown frame of it. Decode() fills a fresh DecodedImage and stores it only
 * once the reader succeeds and Consistent() agrees, so the accessors can index palette, delays and
 * pixels with few checks of their own. The picture is constant from then on and shared by pointer
 * between the object, its per-frame views and copies, which differ just in frame number. Frame
 * choices must be set before Decode(), since it reads them while running. The size and palette
 * helpers at the top serve the format readers.
 */
#include "port/image_decoder.h"

#include <algorithm>
#include <cstring>

#include "port/image_formats.h"

namespace port {

// Relies on pos never passing size, which holds as long as only this method moves it. At the end
// of the data it copies nothing and answers 0.
std::size_t ImageBytes::Take(void* dest, std::size_t count) {
  std::size_t n = std::min(count, size - pos);
  if (n > 0) std::memcpy(dest, data + pos, n);
  pos += n;
  return n;
}

bool CheckImageSize(long long width, long long height, long long frames, std::size_t bytesPerPixel,
                    std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    error = "image too large (" + std::to_string(width) + " x " + std::to_string(height) +
            ", at most " + std::to_string(kMaxImageSide) + " per side)";
    return false;
  }
  if (frames <= 0 || frames > kMaxImageFrames) {
    error = "image has " + std::to_string(frames) + " frames (at most " +
            std::to_string(kMaxImageFrames) + ")";
    return false;
  }
  // Each factor is at most 2^14 or 2^12 and bytesPerPixel small: no overflow.
  unsigned long long bytes = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) *
                             static_cast<unsigned long long>(frames) * bytesPerPixel;
  // The total matters as well as the sides: 16384 x 16384 at one byte passes the side check but
  // needs 256 MiB and is refused, while 4096 x 4096 at four bytes is exactly the limit and passes.
  if (bytes > kMaxDecodedBytes) {
    error = "image too large to decode (" + std::to_string(bytes) + " bytes of pixels, at most " +
            std::to_string(kMaxDecodedBytes) + ")";
    return false;
  }
  return true;
}

void ClampPaletteIndices(DecodedImage& image) {
  if (!image.paletted) return;
  std::size_t count = image.palette.size();
  // With 256 entries every byte value is a valid index, so the pass over the pixels can be
  // skipped.
  if (count >= 256) return;
  for (std::uint8_t& index : image.pixels)
    if (index >= count) index = 0;
}

namespace {

// Used for error text only, so it also names formats that Decode() has no reader for.
const char* FormatName(std::uint32_t format) {
  switch (format) {
    case kImageFormatBmp: return "bmp";
    case kImageFormatGif: return "gif";
    case kImageFormatJpg: return "jpg";
    case kImageFormatPng: return "png";
    case kImageFormatIco: return "ico";
    case kImageFormatTif: return "tif";
    case kImageFormatTga: return "tga";
    case kImageFormatPcx: return "pcx";
    case kImageFormatWbmp: return "wbmp";
    case kImageFormatWmf: return "wmf";
    case kImageFormatMng: return "mng";
    default: return "unknown";
  }
}

// What every reader promises, checked once here so that a reader's slip
// becomes a failure and never a record the paint module would misread.
bool Consistent(const DecodedImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.frames <= 0) return false;
  // Pixel reads compute offsets from width, height and frame alone, so the buffer must have
  // exactly this size. Index values are not examined here; keeping them below the palette size is
  // up to the reader.
  if (image.pixels.size() != image.FrameBytes() * static_cast<std::size_t>(image.frames)) return false;
  if (image.delays.size() != static_cast<std::size_t>(image.frames)) return false;
  if (image.paletted) {
    if (image.palette.empty() || image.palette.size() > 256) return false;
    // AlphaGet() looks up paletteAlpha by pixel index, so it needs one entry for each colour.
    if (image.hasAlpha && image.paletteAlpha.size() != image.palette.size()) return false;
    if (image.transIndex >= static_cast<int>(image.palette.size())) return false;
  } else if (image.transIndex >= 0 || !image.palette.empty()) {
    return false;
  }
  return true;
}

}  // namespace

ImageDecoder::ImageDecoder() = default;

ImageDecoder::ImageDecoder(const std::uint8_t* data, std::size_t size, std::uint32_t format) {
  Decode(data, size, format);
}

ImageDecoder::~ImageDecoder() = default;

// Leaves requestedFrame_ and retrieveAll_ alone, since they are set ahead of Decode(), which calls
// this first. Clearing frames_ destroys the views, so pointers from an earlier GetFrame() end
// here.
void ImageDecoder::Reset() {
  image_.reset();
  frame_ = 0;
  frames_.clear();
  error_.clear();
}

bool ImageDecoder::Decode(const std::uint8_t* data, std::size_t size, std::uint32_t format) {
  Reset();
  // The reader works on a local picture, so whatever it filled in before failing is dropped and
  // the object stays empty.
  auto image = std::make_shared<DecodedImage>();
  std::string error;
  bool ok = false;
  if (data == nullptr || size == 0) {
    error = "no data";
  } else {
    switch (format) {
      case kImageFormatPng: ok = DecodePng(data, size, *image, error); break;
      case kImageFormatJpg: ok = DecodeJpeg(data, size, *image, error); break;
      case kImageFormatGif: ok = DecodeGif(data, size, *image, error); break;
      case kImageFormatBmp: ok = DecodeBmp(data, size, *image, error); break;
      default: error = "no decoder for this image format"; break;
    }
  }
  if (ok && !Consistent(*image)) {
    ok = false;
    error = "decoder produced an inconsistent image";
  }
  if (!ok) {
    error_ = std::string("cannot decode ") + FormatName(format) + " image (format " +
             std::to_string(format) + "): " + (error.empty() ? "unknown error" : error);
    return false;
  }
  image_ = std::move(image);
  // Consistent() guarantees at least one frame, so the range is never empty. With 3 frames, a
  // request for 7 shows frame 2 and a request for -1 shows frame 0.
  frame_ = std::clamp(requestedFrame_, 0, image_->frames - 1);
  if (retrieveAll_) {
    frames_.reserve(static_cast<std::size_t>(image_->frames));
    for (int f = 0; f < image_->frames; ++f) {
      // Each view holds a share of the same picture and its own frame number, so no pixels are
      // duplicated. A view's own frames_ is empty, and its GetFrame() answers null.
      auto view = std::make_unique<ImageDecoder>();
      view->image_ = image_;
      view->frame_ = f;
      frames_.push_back(std::move(view));
    }
  }
  return true;
}

bool ImageDecoder::IsValid() const { return image_ != nullptr; }

bool ImageDecoder::IsTransparent() const { return image_ && image_->transIndex >= 0; }

bool ImageDecoder::AlphaIsValid() const { return image_ && image_->hasAlpha; }

std::uint32_t ImageDecoder::GetWidth() const { return image_ ? static_cast<std::uint32_t>(image_->width) : 0; }

std::uint32_t ImageDecoder::GetHeight() const {
  return image_ ? static_cast<std::uint32_t>(image_->height) : 0;
}

int ImageDecoder::GetNumFrames() const { return image_ ? image_->frames : 0; }

ImageDecoder* ImageDecoder::GetFrame(int frame) const {
  if (frame < 0 || static_cast<std::size_t>(frame) >= frames_.size()) return nullptr;
  return frames_[static_cast<std::size_t>(frame)].get();
}

// Copies the share, not the pixels, and takes over an invalid source's empty state and error text
// too. Since frames_ is untouched, the source may be one of this object's own views.
void ImageDecoder::Copy(const ImageDecoder& source) {
  if (&source == this) return;
  image_ = source.image_;
  frame_ = source.frame_;
  error_ = source.error_;
  // The frames this object handed out stay valid: they hold their own share.
}

std::uint32_t ImageDecoder::GetPaletteSize() const {
  return image_ ? static_cast<std::uint32_t>(image_->palette.size() * 4) : 0;
}

ImageColor ImageDecoder::GetPaletteColor(std::uint32_t index) const {
  if (!image_ || index >= image_->palette.size()) return {};
  return image_->palette[index];
}

int ImageDecoder::GetTransIndex() const { return image_ ? image_->transIndex : -1; }

ImageColor ImageDecoder::GetTransColor() const {
  // This also covers the empty object, and Consistent() has already placed the index inside the
  // palette.
  if (!IsTransparent()) return {};
  return image_->palette[static_cast<std::size_t>(image_->transIndex)];
}

std::uint32_t ImageDecoder::GetFrameDelay() const {
  return image_ ? image_->delays[static_cast<std::size_t>(frame_)] : 0;
}

// Counts from the start of the whole buffer, so earlier frames are included. In a paletted 10 x 4
// image showing frame 1, x = 3 in row 0 is stored row 3: (1 * 4 + 3) * 10 + 3 = 73. For true
// colour the result is multiplied by 4.
long ImageDecoder::PixelOffset(long x, long row) const {
  if (!image_ || x < 0 || row < 0 || x >= image_->width || row >= image_->height) return -1;
  long y = image_->height - 1 - row;
  long index = (static_cast<long>(frame_) * image_->height + y) * image_->width + x;
  return index * static_cast<long>(image_->BytesPerPixel());
}

std::uint8_t ImageDecoder::GetPixelIndex(long x, long row) const {
  long offset = PixelOffset(x, row);
  // A true-colour pixel has no index and answers 0, the same as a position outside the picture.
  if (offset < 0 || !image_->paletted) return 0;
  return image_->pixels[static_cast<std::size_t>(offset)];
}

ImageColor ImageDecoder::GetPixelColor(long x, long row, bool withAlpha) const {
  long offset = PixelOffset(x, row);
  if (offset < 0) return {};
  const std::uint8_t* p = &image_->pixels[static_cast<std::size_t>(offset)];
  ImageColor color;
  if (image_->paletted) {
    color = image_->palette[*p];
  } else {
    // The stored alpha byte is left out here, so without withAlpha both kinds of image answer
    // alpha 0.
    color = {p[0], p[1], p[2], 0};
  }
  if (withAlpha) color.alpha = AlphaGet(x, row);
  return color;
}

std::uint8_t ImageDecoder::AlphaGet(long x, long row) const {
  long offset = PixelOffset(x, row);
  if (offset < 0) return 0;
  // A transparent index alone does not count as alpha: such pixels answer 255 here, and callers
  // have to compare the index with GetTransIndex().
  if (!image_->hasAlpha) return 255;
  const std::uint8_t* p = &image_->pixels[static_cast<std::size_t>(offset)];
  return image_->paletted ? image_->paletteAlpha[*p] : p[3];
}

}  // namespace port
