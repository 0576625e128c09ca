// Writing a picture as a baseline JPEG file through libjpeg.
//
// The picture is a plain RGB buffer, three bytes red, green, blue per pixel,
// rows back to back with no gap, bottom row first (the order in which a
// screen capture delivers them); the file shows it upright.
#pragma once

#include <cstdint>
#include <string>

namespace port {

// Writes width x height pixels at `quality` (1..100, baseline forced).
// False when the buffer is missing, the size is empty or beyond what the
// format holds, the file cannot be opened (a message box says so) or
// libjpeg fails while writing (the partial file is removed). The path is a
// GBK program path.
bool JpegFile(const std::string& fileName, const std::uint8_t* rgb, int width, int height, int quality);

// The text of the box shown when the file cannot be opened.
std::string JpegOpenFailureText(const std::string& fileName);

}  // namespace port
