// Small images made in code for the decoder tests and the fuzz seeds: PNG
// and JPEG through their libraries' encoders, GIF through giflib's encoder,
// BMP by hand.
#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t r, g, b;
};

struct PngPicture {
  int width = 0;
  int height = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  // Samples as libpng expects them row by row (packed for depths below 8,
  // big-endian pairs for 16 bits).
  Bytes rows;
  std::vector<Rgb> palette;
  Bytes paletteAlpha;      // tRNS for paletted images
  int keyGrey = -1;        // tRNS for grey images
  Rgb keyColor{};          // tRNS for RGB images, when hasKeyColor
  bool hasKeyColor = false;
};
Bytes MakePng(const PngPicture& pic);

// A PNG with a header chunk and empty data and end chunks (right CRCs), for
// size checks that must refuse before any pixel is read.
Bytes MakePngWithoutData(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType);

// Pixels are red, green, blue per pixel (or one grey byte with `grey`).
Bytes MakeJpeg(int width, int height, const Bytes& pixels, bool grey = false, int quality = 95);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<Rgb> localColors;  // empty: the global table
  Bytes indices;                 // width * height, rows top to bottom
  bool interlaced = false;
  bool control = false;          // writes a graphics control extension
  int transIndex = -1;
  int disposal = 0;
  int delay = 0;
};
Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<Rgb>& globalColors,
              const std::vector<GifFrame>& frames, int background = 0);

struct BmpPicture {
  int width = 0;
  int height = 0;     // negative for top-down rows
  int bits = 8;  // 1, 4, 8, 24 or 32
  std::vector<Rgb> palette;
  // Per pixel, rows top to bottom: an index for paletted images, else red,
  // green, blue (and a fourth byte for 32 bits, written as given).
  Bytes pixels;
};
Bytes MakeBmp(const BmpPicture& pic);

}  // namespace fixtures
