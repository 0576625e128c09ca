/*
 * Encodes bitmaps into in-memory file contents, leaving the writing of files to the caller. The
 * engine format packs the frames into one BGRA strip described by an ImageDesc; the PNG path
 * streams libpng's output into a string through a callback. An empty string reports failure in
 * both.
 */
#include "tools/skin_builder/image_file.h"

#include <png.h>

#include "engine/core/image_desc.h"
#include "engine/media/pps_encoder.h"

namespace skin {

std::string EncodeFrames(const std::vector<Bitmap>& frames, const std::vector<std::uint32_t>& delays) {
  // Frame count, width and height go into 16-bit fields below, so larger values would be cut off.
  if (frames.empty() || frames.size() > 0xFFFF) return {};
  const int width = frames[0].Width(), height = frames[0].Height();
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return {};
  std::vector<std::uint8_t> pixels;
  for (const Bitmap& f : frames) {
    // The descriptor has one size for the whole strip, so a differing frame fails the call.
    if (f.Width() != width || f.Height() != height) return {};
    f.AppendBgra(pixels);
  }
  std::vector<std::uint32_t> delayTable = delays;
  // A short table is filled up with its last delay, a long one is cut: {80} for three frames
  // becomes 80, 80, 80.
  delayTable.resize(frames.size(), delays.empty() ? 0 : delays.back());

  ImageDesc desc;
  desc.width = static_cast<std::uint16_t>(width);
  desc.height = static_cast<std::uint16_t>(height);
  // The descriptor points into pixels and delayTable, so neither may change or go away before
  // EncodePps returns.
  desc.pixels = pixels.data();
  desc.byteSize = static_cast<std::uint32_t>(pixels.size());
  desc.colorKey = IMAGE_DEFAULT_COLOR_KEY;
  desc.frameCount = static_cast<std::uint16_t>(frames.size());
  desc.flags = IMAGE_ALPHA | IMAGE_OWNS_DELAYS;
  desc.frameDelays = delayTable.data();
  const PpsBytes bytes = EncodePps(desc, nullptr, PPS_METHOD_BEST);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string EncodePng(const Bitmap& bitmap) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 4);
  std::size_t at = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Rgba c = bitmap.At(x, y);
      rows[at++] = c.r;
      rows[at++] = c.g;
      rows[at++] = c.b;
      rows[at++] = c.a;
    }
  // libpng reports errors by jumping back here, so this must precede the calls that can fail. The
  // string and the vector are built earlier, so the jump skips no destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, bitmap.Width(), bitmap.Height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y)
    png_write_row(png, rows.data() + static_cast<std::size_t>(y) * bitmap.Width() * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace skin
