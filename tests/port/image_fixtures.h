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

// A cursor file's picture: the DIB of the colour rows with the height field
// counting the mask rows too, then the AND mask (per pixel, rows top to
// bottom, 1 = masked; empty: no mask written).
Bytes MakeCursorDib(const BmpPicture& pic, const Bytes& mask);

struct CursorEntry {
  int width = 0;   // as the directory says (256 written as 0)
  int height = 0;
  int hotX = 0;    // cursor files; icon files keep planes and depth here
  int hotY = 0;
  Bytes picture;   // a cursor DIB or a PNG
};
// A .cur (type 2) or .ico (type 1) file of the entries, pictures in order.
Bytes MakeCursorFile(const std::vector<CursorEntry>& entries, int type = 2);

struct AniCursor {
  std::vector<Bytes> frames;  // cursor files
  std::vector<std::uint32_t> rates;     // "rate" chunk (empty: none)
  std::vector<std::uint32_t> sequence;  // "seq " chunk (empty: none)
  std::uint32_t steps = 0;              // header step count (0: the frame count)
  std::uint32_t rate = 6;               // header rate in jiffies
  std::uint32_t flags = 1;              // 1: frames are cursor files
};
Bytes MakeAniCursor(const AniCursor& ani);

}  // namespace fixtures
