// JPEG through libjpeg. libjpeg reports errors through its error manager,
// which here jumps back into ReadJpeg; that function's frame holds no object
// with a destructor, and everything it fills lives in the caller's frame.
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

#include "port/image_formats.h"

namespace port {
namespace {

// Progressive files may carry any number of scans, each costing a pass over
// the whole image; real pictures use a handful.
constexpr int kMaxJpegScans = 500;

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer is ours too
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void FailJpeg(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  // A file that ends early is padded by libjpeg with a warning; a picture
  // made of padding is no success here.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) FailJpeg(info);
}

void OnJpegProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

// Owns the decompression object once created.
class JpegHandle {
 public:
  JpegHandle() { std::memset(&info_, 0, sizeof info_); }
  ~JpegHandle() {
    if (created_) jpeg_destroy_decompress(&info_);
  }
  JpegHandle(const JpegHandle&) = delete;
  JpegHandle& operator=(const JpegHandle&) = delete;

  jpeg_decompress_struct& info() { return info_; }
  void MarkCreated() { created_ = true; }

 private:
  jpeg_decompress_struct info_;
  bool created_ = false;
};

struct JpegState {
  DecodedImage* out = nullptr;
  std::vector<std::uint8_t> row;  // one scanline as libjpeg writes it
  std::string error;
};

// Sizes the output once the header is known; false beyond the limits.
bool PrepareOutput(jpeg_decompress_struct& info, JpegState& state) {
  if (!CheckImageSize(info.image_width, info.image_height, 1, 4, state.error)) return false;
  DecodedImage& out = *state.out;
  out.width = static_cast<int>(info.image_width);
  out.height = static_cast<int>(info.image_height);
  out.frames = 1;
  out.delays.assign(1, 0);
  out.pixels.assign(out.FrameBytes(), 0);
  return true;
}

bool PrepareRow(jpeg_decompress_struct& info, JpegState& state) {
  if (static_cast<int>(info.output_width) != state.out->width ||
      static_cast<int>(info.output_height) != state.out->height ||
      (info.output_components != 3 && info.output_components != 4)) {
    state.error = "unexpected JPEG output layout";
    return false;
  }
  state.row.assign(static_cast<std::size_t>(info.output_width) * info.output_components, 0);
  return true;
}

// One scanline into red, green, blue, alpha pixels. Four-component output is
// CMYK as Adobe writes it (inverted), so each colour is ink times black.
void StoreRow(const jpeg_decompress_struct& info, const std::uint8_t* row, std::uint8_t* dest) {
  for (JDIMENSION x = 0; x < info.output_width; ++x, dest += 4) {
    if (info.output_components == 3) {
      dest[0] = row[x * 3];
      dest[1] = row[x * 3 + 1];
      dest[2] = row[x * 3 + 2];
    } else {
      const std::uint8_t* p = row + x * 4;
      dest[0] = static_cast<std::uint8_t>(p[0] * p[3] / 255);
      dest[1] = static_cast<std::uint8_t>(p[1] * p[3] / 255);
      dest[2] = static_cast<std::uint8_t>(p[2] * p[3] / 255);
    }
    dest[3] = 255;
  }
}

// The only function libjpeg may jump back into. Its locals are plain values.
bool ReadJpeg(JpegHandle& handle, JpegErrors& errors, jpeg_progress_mgr& progress,
              const std::uint8_t* data, std::size_t size, JpegState& state) {
  jpeg_decompress_struct& info = handle.info();
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailJpeg;
  errors.manager.emit_message = OnJpegMessage;
  if (setjmp(errors.jump)) {
    state.error = errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  handle.MarkCreated();
  info.mem->max_memory_to_use = static_cast<long>(kMaxDecodedBytes);
  progress.progress_monitor = OnJpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!PrepareOutput(info, state)) return false;
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  if (!PrepareRow(info, state)) return false;
  std::uint8_t* pixels = state.out->pixels.data();
  std::size_t stride = static_cast<std::size_t>(state.out->width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = state.row.data();
    JDIMENSION y = info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) {
      std::snprintf(errors.message, sizeof errors.message, "no scanline %u", y);
      state.error = errors.message;
      return false;
    }
    StoreRow(info, state.row.data(), pixels + stride * y);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
    error = "not a JPEG file";
    return false;
  }
  JpegHandle handle;
  JpegErrors errors;
  jpeg_progress_mgr progress{};
  JpegState state;
  state.out = &out;
  if (!ReadJpeg(handle, errors, progress, data, size, state)) {
    error = state.error.empty() ? "JPEG error" : state.error;
    return false;
  }
  return true;
}

}  // namespace port
