// Inside of the image decoder: the decoded picture and one reader per format.
// Only port/image_*.cpp include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "port/image_decoder.h"

namespace port {

struct DecodedImage {
  int width = 0;   // one frame
  int height = 0;
  int frames = 0;
  // Paletted: one index byte per pixel, every index below palette.size().
  // True colour: four bytes red, green, blue, alpha per pixel.
  bool paletted = false;
  bool hasAlpha = false;
  int transIndex = -1;                     // paletted only
  std::vector<ImageColor> palette;         // alpha byte 0
  std::vector<std::uint8_t> paletteAlpha;  // per entry, when a paletted image has alpha
  // Frames one after another, rows top to bottom within a frame.
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> delays;       // hundredths of a second per frame

  std::size_t BytesPerPixel() const { return paletted ? 1 : 4; }
  std::size_t FrameBytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel();
  }
};

// The undecoded bytes as the libraries' read callbacks consume them.
struct ImageBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;

  // Copies up to `count` bytes to `dest`; answers how many there were.
  std::size_t Take(void* dest, std::size_t count);
};

// Checks a frame size and frame count against the limits before anything of
// that size is allocated; on refusal `error` says why.
bool CheckImageSize(long long width, long long height, long long frames, std::size_t bytesPerPixel,
                    std::string& error);

// Maps every index at or above the palette's entry count to 0, so that no
// reader of the pixels can step outside the palette.
void ClampPaletteIndices(DecodedImage& image);

// One reader per format: true and a filled image, or false and a reason.
bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
bool DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);

}  // namespace port
