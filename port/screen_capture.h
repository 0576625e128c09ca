// Screenshots: the whole screen when an X display is at hand (its root
// window, pixels read by the visual's colour masks), else the picture the
// program's own window presents; turned into a plain RGB buffer (bottom row
// first, see jpeg_writer.h) and written as a JPEG file.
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

// The colour masks of a visual: which bits of a pixel hold each channel.
struct PixelMasks {
  std::uint32_t red = 0, green = 0, blue = 0;
};

// A pixel as 0xRRGGBB by the masks, each channel's bits widened to 8 bits
// (all ones stays 255); a channel with an empty mask is 0.
std::uint32_t MaskedPixelToColour(std::uint32_t pixel, const PixelMasks& masks);

// Converts server-side image rows, top row first and `stride` bytes apart,
// of 8, 16, 24 or 32 bits per pixel in the given byte order, into RGB bottom
// row first. False (and nothing written) for another depth, empty masks or a
// stride shorter than a row.
bool MaskedRowsToRgb(const std::uint8_t* data, int width, int height, std::size_t stride, int bitsPerPixel,
                     bool mostSignificantFirst, const PixelMasks& masks, std::vector<std::uint8_t>& rgb);

// The root window of the X display named in DISPLAY as RGB, bottom row
// first; false when there is no display or the image cannot be read.
bool CaptureRootWindow(int& width, int& height, std::vector<std::uint8_t>& rgb);

// Reads width x height pixels of what the presenter shows into 32-bit rows,
// bottom row first; false when a pixel cannot be read.
bool ReadPresenterBits(const Presenter& presenter, int width, int height, std::vector<std::uint8_t>& bits);

// The presenter's picture of width x height as a JPEG file; false when
// nothing could be read or the file was not written.
bool CaptureWindowToJpeg(const Presenter& presenter, int width, int height, const std::string& path, int quality);

// The screenshot: the whole X screen, or without a display the presenter's
// picture of width x height (none: false), as a JPEG file.
bool CaptureScreenToJpeg(const Presenter* presenter, int width, int height, const std::string& path, int quality);

}  // namespace port
