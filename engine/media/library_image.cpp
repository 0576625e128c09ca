/*
 * Turns an encoded picture in memory into an ImageDesc through the port's image decoder.
 * LibraryImageFormat maps a type hash to the format number that DecodeLibraryImage takes. That
 * function decodes once to learn size, transparency, palette and frame count, checks them against
 * the descriptor's limits and allocates the blocks; an animation is then decoded again for its
 * frames. ReadFrame converts each frame into the pixel block. The descriptor is written only after
 * the last step that can fail, so a refusal leaves it untouched.
 */
#include "engine/media/library_image.h"

#include <array>
#include <limits>

#include "engine/core/name_hash.h"
#include "engine/media/malloc_block.h"
#include "port/image_decoder.h"

namespace {

// The extension is hashed with its dot, so a type hash must be made from the same text. Two
// spellings may share a format, as .jpg and .jpeg do.
struct TypeRow {
  const char* extension;
  std::uint32_t format;
};

// In the order the types are compared.
constexpr std::array<TypeRow, 12> kTypeRows = {{
    {".gif", port::kImageFormatGif},
    {".bmp", port::kImageFormatBmp},
    {".png", port::kImageFormatPng},
    {".jpg", port::kImageFormatJpg},
    {".jpeg", port::kImageFormatJpg},
    {".ico", port::kImageFormatIco},
    {".tif", port::kImageFormatTif},
    {".tga", port::kImageFormatTga},
    {".mng", port::kImageFormatMng},
    {".pcx", port::kImageFormatPcx},
    {".wbmp", port::kImageFormatWbmp},
    {".wmf", port::kImageFormatWmf},
}};

// Returns the 0 that DecodeLibraryImage answers on failure, so a check can refuse in one
// statement; the reason is dropped when the caller gave no string.
std::int32_t Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return 0;
}

// Reads the frame the library object shows into out (top row first), and
// counts the pixels that are transparent by the colour key.
void ReadFrame(const port::ImageDecoder& image, std::uint8_t* out, std::uint32_t width, std::uint32_t height,
               std::uint32_t flags, bool paletted, std::uint64_t& keyed) {
  const bool alpha = (flags & IMAGE_ALPHA) != 0;
  const bool colorKeyed = (flags & IMAGE_COLOR_KEYED) != 0;
  const int transIndex = image.GetTransIndex();
  const port::ImageColor transColor = image.GetTransColor();
  for (std::uint32_t y = 0; y < height; ++y) {
    // With a height of 3, output row 0 reads library row 2.
    const long row = static_cast<long>(height - 1 - y);  // the library counts rows from the bottom
    for (std::uint32_t x = 0; x < width; ++x) {
      if (paletted) {
        const std::uint8_t index = image.GetPixelIndex(x, row);
        if (alpha) {
          out[0] = index;
          out[1] = image.AlphaGet(x, row);
          out += 2;
        } else {
          // The comparison is made as int, so a transparent index outside 0 to 255 matches no
          // pixel.
          if (index == transIndex) ++keyed;
          *out++ = index;
        }
        continue;
      }
      const port::ImageColor c = image.GetPixelColor(x, row, false);
      // The bytes go out as blue, green, red, alpha, which a little-endian word reads as
      // 0xAARRGGBB.
      out[0] = c.blue;
      out[1] = c.green;
      out[2] = c.red;
      if (alpha) {
        // Real alpha wins over the colour key: such pixels are neither tested against the key nor
        // counted.
        out[3] = image.AlphaGet(x, row);
      } else if (colorKeyed && c == transColor) {
        out[3] = 0;
        ++keyed;
      } else {
        out[3] = 255;
      }
      out += 4;
    }
  }
}

}  // namespace

std::uint32_t LibraryImageFormat(std::uint32_t typeHash) {
  // Hashed once, on the first call; the language makes the setup of a local static thread-safe.
  static const std::array<std::uint32_t, kTypeRows.size()> hashes = [] {
    std::array<std::uint32_t, kTypeRows.size()> h{};
    for (std::size_t i = 0; i < kTypeRows.size(); ++i) h[i] = HashName(kTypeRows[i].extension);
    return h;
  }();
  for (std::size_t i = 0; i < hashes.size(); ++i)
    if (hashes[i] == typeHash) return kTypeRows[i].format;
  // 0 means that no row has this hash.
  return 0;
}

std::int32_t DecodeLibraryImage(const std::uint8_t* data, std::uint32_t size, std::uint32_t format, ImageDesc* out,
                                std::string* error) {
  if (!out) return Refuse(error, "no descriptor");
  port::ImageDecoder image(data, size, format);
  if (!image.IsValid()) return Refuse(error, image.ErrorText());
  const std::uint32_t width = image.GetWidth();
  const std::uint32_t height = image.GetHeight();
  // The descriptor holds width and height in 16 bits, so 65535 is the largest side.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
    return Refuse(error, "image size does not fit a descriptor");

  std::uint32_t flags = 0;
  const bool transparent = image.IsTransparent();
  if (transparent) flags |= IMAGE_COLOR_KEYED;
  if (image.AlphaIsValid()) flags |= IMAGE_ALPHA;
  // The images in an icon file are alternatives, not an animation, so just one is taken.
  int frames = format == port::kImageFormatIco ? 1 : image.GetNumFrames();
  if (frames > 1) flags |= IMAGE_OWNS_DELAYS;
  if (frames < 1) frames = 1;
  if (frames > 0xFFFF) return Refuse(error, "too many frames");

  // The palette size is in bytes, four per entry: 1024 bytes are 256 entries, the most a one-byte
  // index can reach. Any other count makes the picture four bytes per pixel.
  const std::uint32_t entries = image.GetPaletteSize() / 4;
  const bool paletted = entries >= 1 && entries <= 256;
  const std::uint64_t bytesPerPixel = paletted ? ((flags & IMAGE_ALPHA) ? 2 : 1) : 4;
  // Computed in 64 bits, where even the largest sizes and frame count fit, and then held to the
  // 32-bit byteSize. Twenty frames of 8000 x 8000 at 4 bytes come to 5.12 billion bytes and are
  // refused.
  const std::uint64_t frameBytes = std::uint64_t{width} * height * bytesPerPixel;
  const std::uint64_t bytes = frameBytes * static_cast<std::uint64_t>(frames);
  if (bytes > std::numeric_limits<std::uint32_t>::max()) return Refuse(error, "image too large");

  MallocBlock<std::uint8_t> pixels = CallocBlock<std::uint8_t>(static_cast<std::size_t>(bytes));
  if (!pixels) return Refuse(error, "out of memory");
  MallocBlock<std::uint8_t> palette;
  std::uint32_t colorKey = 0;
  if (paletted) {
    flags |= IMAGE_PALETTED;
    palette = CallocBlock<std::uint8_t>(std::size_t{entries} * 3);
    if (!palette) return Refuse(error, "out of memory");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const port::ImageColor c = image.GetPaletteColor(i);
      palette.get()[3 * i] = c.red;
      palette.get()[3 * i + 1] = c.green;
      palette.get()[3 * i + 2] = c.blue;
    }
    // 256 is a key that no one-byte index can equal.
    colorKey = transparent ? static_cast<std::uint32_t>(image.GetTransIndex()) : 256;
  } else if (transparent) {
    const port::ImageColor c = image.GetTransColor();
    // Red is in the low byte, unlike in the pixels: red 255, green 128, blue 0 gives 0x0080FF.
    colorKey = c.red | (c.green << 8) | (static_cast<std::uint32_t>(c.blue) << 16);
  }

  MallocBlock<std::uint32_t> delays;
  if (frames > 1) {
    delays = CallocBlock<std::uint32_t>(static_cast<std::size_t>(frames));
    if (!delays) return Refuse(error, "out of memory");
    // Decode again keeping every frame.
    image.SetRetreiveAllFrames(true);
    // The frame settings must come before Decode to affect it. A single picture skips this and
    // uses the first decode.
    image.SetFrame(frames - 1);
    if (!image.Decode(data, size, format)) return Refuse(error, image.ErrorText());
  }

  // Counted over all frames, so one keyed pixel in any of them keeps the colour key flag.
  std::uint64_t keyed = 0;
  for (int f = 0; f < frames; ++f) {
    if (frames > 1) {
      port::ImageDecoder* frame = image.GetFrame(f);
      if (!frame) return Refuse(error, "image frame missing");
      // ReadFrame and the delay query work on image itself, so the frame has to be copied in
      // first.
      image.Copy(*frame);
      const std::uint32_t delay = image.GetFrameDelay() * 10;  // hundredths of a second
      // Stored in milliseconds: 7 hundredths become 70, and a delay of 0 becomes 40.
      delays.get()[f] = delay != 0 ? delay : 40;
    }
    ReadFrame(image, pixels.get() + static_cast<std::size_t>(f) * frameBytes, width, height, flags, paletted, keyed);
  }
  // An image that declares a colour key but shows no keyed pixel is opaque.
  if (!(flags & IMAGE_ALPHA) && keyed == 0) flags &= ~IMAGE_COLOR_KEYED;

  out->width = static_cast<std::uint16_t>(width);
  out->height = static_cast<std::uint16_t>(height);
  // From here on the descriptor owns the blocks; until now their holders would have freed them on
  // any early return.
  out->pixels = pixels.release();
  out->byteSize = static_cast<std::uint32_t>(bytes);
  out->colorKey = colorKey;
  out->frameCount = static_cast<std::uint16_t>(frames);
  out->flags = flags;
  out->palette = palette.release();
  out->paletteCount = static_cast<std::uint16_t>(paletted ? entries : 0);
  out->frameDelays = delays.release();
  if (error) error->clear();
  return 1;
}
