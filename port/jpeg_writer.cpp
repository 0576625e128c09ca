// libjpeg reports errors through its error manager, which here jumps back
// into WriteRows; that function's frame holds no object with a destructor.
#include "port/jpeg_writer.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "port/files.h"
#include "port/message_box.h"

namespace port {
namespace {

// The largest side a baseline file can carry.
constexpr int kMaxJpegSide = 65500;

struct JpegWriteErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer is ours too
  std::jmp_buf jump;
};

[[noreturn]] void FailWrite(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegWriteErrors*>(info->err)->jump, 1);
}

void QuietMessage(j_common_ptr, int) {}

// Compresses into `file`; false when libjpeg failed. The compression object
// is destroyed on both roads.
bool WriteRows(std::FILE* file, const std::uint8_t* rgb, int width, int height, int quality) {
  jpeg_compress_struct info;
  JpegWriteErrors errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = FailWrite;
  errors.manager.emit_message = QuietMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  // The buffer's last row is the picture's top row.
  while (info.next_scanline < info.image_height) {
    const std::size_t source = static_cast<std::size_t>(height) - 1 - info.next_scanline;
    JSAMPROW row = const_cast<JSAMPROW>(rgb + source * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::string JpegOpenFailureText(const std::string& fileName) { return "JpegFile :\nCan't open " + fileName + "\n"; }

bool JpegFile(const std::string& fileName, const std::uint8_t* rgb, int width, int height, int quality) {
  if (!rgb || width <= 0 || height <= 0 || width > kMaxJpegSide || height > kMaxJpegSide) return false;
  FilePtr file = OpenFile(fileName, "wb");
  if (!file) {
    ShowAppMessageBox(JpegOpenFailureText(fileName));
    return false;
  }
  bool written = WriteRows(file.get(), rgb, width, height, quality);
  written = std::fflush(file.get()) == 0 && written;
  written = std::fclose(file.release()) == 0 && written;
  if (!written) std::remove(NativePath(fileName).c_str());
  return written;
}

}  // namespace port
