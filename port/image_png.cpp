// PNG through libpng. libpng reports errors by longjmp out of its error
// callback; the jump lands in ReadPng below, whose frame holds no object with
// a destructor, and every resource lives in the caller's frame.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "port/image_formats.h"

namespace port {
namespace {

struct PngReader {
  ImageBytes bytes;
  char message[256] = {};
  std::jmp_buf jump;
};

// The decoding state that must outlive a longjmp.
struct PngState {
  DecodedImage* out = nullptr;
  std::vector<png_bytep> rows;
  std::string error;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "libpng error");
  std::longjmp(reader->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep dest, png_size_t count) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (reader->bytes.Take(dest, count) != count) png_error(png, "file is truncated");
}

// Owns libpng's read and info structures.
class PngHandles {
 public:
  explicit PngHandles(PngReader& reader) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngHandles() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  PngHandles(const PngHandles&) = delete;
  PngHandles& operator=(const PngHandles&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Sets up the transforms: paletted images stay paletted with one byte per
// index; every other form becomes 8-bit red, green, blue, alpha. Returns
// false (with state.error) for sizes beyond the limits. No libpng call made
// here can fail.
bool SetUpTransforms(png_structp png, png_infop info, PngState& state) {
  DecodedImage& out = *state.out;
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  bool paletted = colorType == PNG_COLOR_TYPE_PALETTE;
  if (!CheckImageSize(width, height, 1, paletted ? 1 : 4, state.error)) return false;

  if (paletted) {
    png_colorp colors = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &colors, &count) || count <= 0) {
      state.error = "paletted PNG without a palette";
      return false;
    }
    count = std::min(count, 256);
    out.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.palette[i] = {colors[i].red, colors[i].green, colors[i].blue, 0};
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas && alphaCount > 0) {
      alphaCount = std::min(alphaCount, count);
      // One fully transparent entry among opaque ones is a colour key;
      // anything else (partial alpha, several keys) is real alpha.
      int clear = -1, seeThrough = 0;
      for (int i = 0; i < alphaCount; ++i) {
        if (alphas[i] == 255) continue;
        ++seeThrough;
        if (alphas[i] == 0) clear = i;
      }
      if (seeThrough == 1 && clear >= 0) {
        out.transIndex = clear;
      } else if (seeThrough > 0) {
        out.hasAlpha = true;
        out.paletteAlpha.assign(out.palette.size(), 255);
        std::memcpy(out.paletteAlpha.data(), alphas, static_cast<std::size_t>(alphaCount));
      }
    }
    if (depth < 8) png_set_packing(png);
  } else {
    out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  out.paletted = paletted;
  return true;
}

// After the transforms are applied: checks the row layout and makes room.
bool AllocateRows(png_structp png, png_infop info, PngState& state) {
  DecodedImage& out = *state.out;
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  bool paletted = out.paletted;
  std::size_t rowBytes = static_cast<std::size_t>(width) * (paletted ? 1 : 4);
  if (png_get_rowbytes(png, info) != rowBytes) {
    state.error = "unexpected PNG row layout";
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.frames = 1;
  out.delays.assign(1, 0);
  out.pixels.assign(rowBytes * height, 0);
  state.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = out.pixels.data() + rowBytes * y;
  return true;
}

// The only function libpng may jump back into. Its locals are plain values.
bool ReadPng(PngHandles& handles, PngReader& reader, PngState& state) {
  png_structp png = handles.png();
  png_infop info = handles.info();
  if (setjmp(reader.jump)) {
    state.error = reader.message;
    return false;
  }
  png_set_read_fn(png, &reader, ReadPngBytes);
  png_read_info(png, info);
  if (!SetUpTransforms(png, info, state)) return false;
  png_read_update_info(png, info);
  if (!AllocateRows(png, info, state)) return false;
  png_read_image(png, state.rows.data());
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngReader reader;
  reader.bytes = {data, size, 0};
  PngHandles handles(reader);
  if (!handles.png() || !handles.info()) {
    error = "out of memory";
    return false;
  }
  PngState state;
  state.out = &out;
  if (!ReadPng(handles, reader, state)) {
    error = state.error.empty() ? "PNG error" : state.error;
    return false;
  }
  ClampPaletteIndices(out);
  return true;
}

}  // namespace port
