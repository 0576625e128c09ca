// BMP: our own reader for the uncompressed forms, 1, 4 and 8 bits with a
// palette and 24 and 32 bits of colour, stored bottom-up or top-down (a
// negative height). Compressed forms (RLE, bit fields, embedded JPEG or PNG)
// and 16-bit pixels are refused. The fourth byte of a 32-bit pixel is
// reserved in these forms and is not taken as alpha.
#include <cstring>

#include "port/image_formats.h"

namespace port {
namespace {

// Of the 14-byte file header only two things are read: the "BM" mark at 0 and the offset of the
// pixel rows at 10.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint32_t Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened before its shift, because as a plain int a value of 128 or more would be
// shifted into the sign bit.
std::uint32_t Read32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct BmpHeader {
  long long width = 0;
  long long height = 0;  // negative: rows stored top-down
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t pixelOffset = 0;
};

bool ReadHeader(const std::uint8_t* data, std::size_t size, BmpHeader& h, std::string& error) {
  // The extra 4 bytes cover the info header's own length field, which is read before that length
  // can be checked.
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  h.pixelOffset = Read32(data + 10);
  std::uint32_t infoSize = Read32(data + kFileHeaderSize);
  // Longer headers are accepted because they begin with the same 40 bytes; the palette offset
  // below uses the full length, so their extra fields are skipped.
  if (infoSize != kCoreHeaderSize && infoSize < kInfoHeaderSize) {
    error = "unknown BMP header size " + std::to_string(infoSize);
    return false;
  }
  if (size < kFileHeaderSize + infoSize) {
    error = "file is truncated";
    return false;
  }
  const std::uint8_t* info = data + kFileHeaderSize;
  if (infoSize == kCoreHeaderSize) {
    h.width = Read16(info + 4);
    h.height = Read16(info + 6);
    h.bits = Read16(info + 10);
    h.paletteEntrySize = 3;
  } else {
    // Both sizes are signed here. A negative height selects top-down rows, while a negative width
    // passes through to be refused by CheckImageSize.
    h.width = static_cast<std::int32_t>(Read32(info + 4));
    h.height = static_cast<std::int32_t>(Read32(info + 8));
    h.bits = Read16(info + 14);
    h.compression = Read32(info + 16);
    h.colorsUsed = Read32(info + 32);
  }
  h.paletteOffset = kFileHeaderSize + infoSize;
  if (h.compression != 0) {
    error = "compressed BMP (method " + std::to_string(h.compression) + ") is not decoded";
    return false;
  }
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) {
    error = std::to_string(h.bits) + "-bit BMP is not decoded";
    return false;
  }
  return true;
}

bool ReadPalette(const std::uint8_t* data, std::size_t size, const BmpHeader& h, DecodedImage& out,
                 std::string& error) {
  // At 4 bits the full palette has 16 entries. A colorsUsed of 10 shortens it to 10, while 0 or
  // 300 leaves it at 16.
  std::size_t count = std::size_t{1} << h.bits;
  if (h.colorsUsed != 0 && h.colorsUsed < count) count = h.colorsUsed;
  std::size_t end = h.paletteOffset + count * h.paletteEntrySize;
  // The palette must also end before the pixel rows, otherwise pixel bytes would be taken as
  // colours.
  if (end > size || end > h.pixelOffset) {
    error = "BMP palette is truncated";
    return false;
  }
  out.palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + h.paletteOffset + i * h.paletteEntrySize;
    // Entries are stored blue, green, red; a fourth byte, if present, is dropped and alpha stays
    // 0.
    out.palette[i] = {p[2], p[1], p[0], 0};
  }
  return true;
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
  BmpHeader h;
  if (!ReadHeader(data, size, h, error)) return false;
  bool topDown = h.height < 0;
  long long height = topDown ? -h.height : h.height;
  bool paletted = h.bits <= 8;
  // This has to come before the casts and allocations below: afterwards both sides are known to be
  // between 1 and kMaxImageSide.
  if (!CheckImageSize(h.width, height, 1, paletted ? 1 : 4, error)) return false;

  std::size_t width = static_cast<std::size_t>(h.width);
  std::size_t rows = static_cast<std::size_t>(height);
  // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits need 120 bits: (120 + 31) /
  // 32 * 4 = 16 bytes, 15 of them used.
  std::size_t stride = (width * h.bits + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap around.
  if (h.pixelOffset > size || stride * rows > size - h.pixelOffset) {
    error = "file is truncated";
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(rows);
  out.frames = 1;
  out.paletted = paletted;
  out.delays.assign(1, 0);
  if (paletted && !ReadPalette(data, size, h, out, error)) return false;
  out.pixels.assign(out.FrameBytes(), 0);

  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = data + h.pixelOffset + stride * (topDown ? y : rows - 1 - y);
    std::uint8_t* dest = out.pixels.data() + y * width * out.BytesPerPixel();
    if (paletted) {
      std::uint32_t perByte = 8 / h.bits, mask = (1u << h.bits) - 1;
      for (std::size_t x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x = 1
        // gives shift 0; at 8 bits the shift is 0 throughout.
        std::uint32_t shift = 8 - h.bits * (static_cast<std::uint32_t>(x % perByte) + 1);
        dest[x] = static_cast<std::uint8_t>((src[x / perByte] >> shift) & mask);
      }
    } else {
      std::size_t step = h.bits / 8;
      for (std::size_t x = 0; x < width; ++x, src += step, dest += 4) {
        dest[0] = src[2];
        dest[1] = src[1];
        dest[2] = src[0];
        dest[3] = 255;
      }
    }
  }
  // A shortened palette can leave indices beyond its end, such as 12 with 10 entries, and
  // GetPixelColor looks colours up without a check.
  ClampPaletteIndices(out);
  return true;
}

}  // namespace port
