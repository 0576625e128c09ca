// Screenshots of the program's own window: the picture its presenter shows,
// turned into a plain RGB buffer (bottom row first, see jpeg_writer.h) and
// written as a JPEG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace port {

class Presenter;

// Converts screen bits, rows `stride` bytes apart and bottom row first, into
// RGB: 32 bits per pixel as blue, green, red and an unused byte; 16 bits as
// little-endian 5-5-5 words (red in bits 10..14, green 5..9, blue 0..4), each
// 5-bit value v becoming 0 for 0, 255 for 31 and 8 x (v + 1) between. False
// (and nothing written) for any other depth or a stride shorter than a row.
bool ScreenBitsToRgb(const std::uint8_t* bits, int width, int height, std::size_t stride, int bitsPerPixel,
                     std::vector<std::uint8_t>& rgb);

// Reads width x height pixels of what the presenter shows into 32-bit rows,
// bottom row first; false when a pixel cannot be read.
bool ReadPresenterBits(const Presenter& presenter, int width, int height, std::vector<std::uint8_t>& bits);

// The presenter's picture of width x height as a JPEG file; false when
// nothing could be read or the file was not written.
bool CaptureWindowToJpeg(const Presenter& presenter, int width, int height, const std::string& path, int quality);

}  // namespace port
