// Cursor file reader.
//
// Section index: bytes / pictures (DIB with mask, PNG) / cursor and icon
// directories / animated cursors / entry point.
#include "port/cursor_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "port/image_decoder.h"

namespace port {
namespace {

// ---- bytes ------------------------------------------------------------------------------------

std::uint32_t Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is made unsigned before the shift, since 0x80 or more shifted left by 24 would
// overflow an int.
std::uint32_t Read32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Compares four bytes with no length check, so the caller must have made sure that four bytes are
// there.
bool HasTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Returns false in every case, so that a reader can store the reason and leave in one statement; a
// null error pointer drops the text.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kIconType = 1;
constexpr std::uint32_t kCursorType = 2;
constexpr std::uint32_t kPreferredSide = 32;
// Animated cursors count time in jiffies, sixtieths of a second.
constexpr std::uint32_t kJiffyMs = 1000 / 60;
constexpr std::uint32_t kAniIconFrames = 1;  // anih flag: frames are cursor or icon files
constexpr std::uint32_t kAniHeaderSize = 36;

// ---- pictures ----------------------------------------------------------------------------------

bool CheckSide(long long width, long long height, std::string* error) {
  // Both readers pass through here before they size their pixels, which caps a picture at 256 x
  // 256, or 65536 pixels. The sides come in as long long, so a huge or negative value is compared
  // before it is narrowed.
  if (width < 1 || height < 1 || width > kMaxCursorSide || height > kMaxCursorSide)
    return Fail(error, "cursor picture of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels is refused");
  return true;
}

// A PNG picture: its own colour and alpha.
bool ReadPngPicture(const std::uint8_t* data, std::size_t size, CursorImage& out, std::string* error) {
  ImageDecoder png(data, size, kImageFormatPng);
  if (!png.IsValid()) return Fail(error, "cursor PNG: " + png.ErrorText());
  if (!CheckSide(png.GetWidth(), png.GetHeight(), error)) return false;
  out.width = static_cast<std::int32_t>(png.GetWidth());
  out.height = static_cast<std::int32_t>(png.GetHeight());
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (std::int32_t y = 0; y < out.height; ++y) {
    for (std::int32_t x = 0; x < out.width; ++x) {
      // The decoder counts rows from the bottom and CursorImage from the top: in a picture 32
      // high, output row 0 is decoder row 31.
      const ImageColor c = png.GetPixelColor(x, out.height - 1 - y, true);
      // Without an alpha channel or a transparent colour the picture is taken as fully opaque.
      const std::uint32_t alpha = png.AlphaIsValid() || png.IsTransparent() ? c.alpha : 255;
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = alpha << 24 | c.red << 16 | c.green << 8 | c.blue;
    }
  }
  return true;
}

// A DIB as cursor files store it: an info header whose height counts the
// colour rows and the mask rows together, the palette, the colour rows, then
// the 1-bit AND mask rows (both bottom-up). The colour goes through the BMP
// reader, given the header of a plain BMP of the colour rows; the mask (and
// a 32-bit picture's own alpha, when it has any) gives the alpha.
bool ReadDibPicture(const std::uint8_t* data, std::size_t size, CursorImage& out, std::string* error) {
  // The fields read below all lie within the first 40 bytes, so this test has to come before them.
  if (size < kInfoHeaderSize) return Fail(error, "cursor picture header is truncated");
  const std::uint32_t infoSize = Read32(data);
  if (infoSize < kInfoHeaderSize || infoSize > size) return Fail(error, "cursor picture header is malformed");
  const long long width = static_cast<std::int32_t>(Read32(data + 4));
  // Counts the colour and mask rows together: 64 here means a picture 32 high. Read as signed, so
  // a top-down (negative) height fails the test for less than 2.
  const long long doubled = static_cast<std::int32_t>(Read32(data + 8));
  const std::uint32_t bits = Read16(data + 14);
  const std::uint32_t compression = Read32(data + 16);
  const std::uint32_t colorsUsed = Read32(data + 32);
  if (doubled < 2 || doubled % 2 != 0) return Fail(error, "cursor picture height is malformed");
  const long long height = doubled / 2;
  // Must precede the offset sums below: with both sides at most 256, the products of stride and
  // height stay small.
  if (!CheckSide(width, height, error)) return false;
  if (compression != 0) return Fail(error, "compressed cursor picture is refused");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(error, std::to_string(bits) + "-bit cursor picture is refused");

  std::size_t paletteEntries = bits <= 8 ? std::size_t{1} << bits : 0;
  // A count of 0 means the full palette, 16 entries at 4 bits; a smaller count shortens it and
  // moves the colour rows forward. A larger one is ignored.
  if (bits <= 8 && colorsUsed != 0 && colorsUsed < paletteEntries) paletteEntries = colorsUsed;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  // For a 32 x 32 picture of 4 bits with a 40-byte header: the palette takes 64 bytes, so colours
  // start at 104; 32 rows of 16 bytes put the mask at 616, and its 32 rows of 4 bytes end at 744.
  const std::size_t colourOffset = infoSize + paletteEntries * 4;
  // Rows are padded to whole 32-bit words: 33 pixels at 1 bit need 5 bytes and take 8.
  const std::size_t colourStride = (w * bits + 31) / 32 * 4;
  const std::size_t maskOffset = colourOffset + colourStride * h;
  const std::size_t maskStride = (w + 31) / 32 * 4;
  // The colour rows must be complete for every depth; this also keeps the copy and the alpha scan
  // below inside the input.
  if (maskOffset > size) return Fail(error, "cursor picture is truncated");
  // A 32-bit picture may leave its mask out; every other needs it.
  const bool hasMask = maskOffset + maskStride * h <= size;
  if (!hasMask && bits != 32) return Fail(error, "cursor picture mask is truncated");

  // Room for a BMP file header and all that comes before the mask; the mask itself is not handed
  // to the decoder.
  std::vector<std::uint8_t> bmp(kFileHeaderSize + maskOffset);
  bmp[0] = 'B';
  bmp[1] = 'M';
  const auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // The copy brings the doubled height along, so the height can be corrected only after it.
  std::memcpy(bmp.data() + kFileHeaderSize, data, maskOffset);
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  // Tells the decoder where the pixels start, counted from the start of the file: 14 + 104 = 118
  // in the 4-bit example.
  put32(10, static_cast<std::uint32_t>(kFileHeaderSize + colourOffset));
  // Overwrites the doubled height with that of the colour rows alone; otherwise the decoder would
  // expect twice the rows that were copied.
  put32(kFileHeaderSize + 8, static_cast<std::uint32_t>(height));
  ImageDecoder colour(bmp.data(), bmp.size(), kImageFormatBmp);
  if (!colour.IsValid()) return Fail(error, "cursor picture: " + colour.ErrorText());

  // One non-zero alpha byte anywhere makes the whole picture use its own alpha. If all are zero
  // the channel counts as unused, and the mask decides instead; taken literally it would make the
  // picture invisible.
  bool ownAlpha = false;
  if (bits == 32) {
    for (std::size_t row = 0; row < h && !ownAlpha; ++row)
      for (std::size_t x = 0; x < w && !ownAlpha; ++x) ownAlpha = data[colourOffset + row * colourStride + x * 4 + 3];
  }
  out.width = static_cast<std::int32_t>(w);
  out.height = static_cast<std::int32_t>(h);
  out.pixels.resize(w * h);
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t row = h - 1 - y;  // stored bottom-up
    for (std::size_t x = 0; x < w; ++x) {
      // The decoder, the raw alpha bytes and the mask all count rows from the bottom, so one row
      // index serves the three.
      const ImageColor c = colour.GetPixelColor(static_cast<long>(x), static_cast<long>(row), false);
      std::uint32_t rgb = c.red << 16 | c.green << 8 | c.blue;
      // Stays 255 when the mask bit is 0 or a 32-bit picture has neither alpha nor mask. Mask bits
      // run from the high end of each byte: pixel 10 is in byte 1, shifted down by 5.
      std::uint32_t alpha = 255;
      if (ownAlpha) {
        alpha = data[colourOffset + row * colourStride + x * 4 + 3];
      } else if (hasMask && (data[maskOffset + row * maskStride + x / 8] >> (7 - x % 8) & 1)) {
        // Masked out: transparent, unless the colour inverts the screen
        // there, which a colour cursor cannot; it shows black instead.
        alpha = rgb == 0 ? 0 : 255;
        // The colour is cleared whether the pixel ends up transparent or black, so a white masked
        // pixel becomes 0xFF000000.
        rgb = 0;
      }
      out.pixels[y * w + x] = alpha << 24 | rgb;
    }
  }
  return true;
}

// Chooses by content, as a directory entry does not say which kind it points to: the eight PNG
// signature bytes select the PNG reader, and anything else is tried as a DIB.
bool ReadPicture(const std::uint8_t* data, std::size_t size, CursorImage& out, std::string* error) {
  if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
    return ReadPngPicture(data, size, out, error);
  return ReadDibPicture(data, size, out, error);
}

// ---- cursor and icon directories ----------------------------------------------------------------

bool IsDirectory(const std::uint8_t* data, std::size_t size) {
  // The size test comes first because the three 16-bit fields take up all six bytes.
  if (size < kDirectorySize || Read16(data) != 0) return false;
  const std::uint32_t type = Read16(data + 2);
  return (type == kIconType || type == kCursorType) && Read16(data + 4) > 0;
}

// The picture of a .cur or .ico file nearest to the desktop cursor size.
bool ReadDirectory(const std::uint8_t* data, std::size_t size, CursorImage& out, std::string* error) {
  if (!IsDirectory(data, size)) return Fail(error, "not a cursor file");
  const bool cursor = Read16(data + 2) == kCursorType;
  const std::size_t count = Read16(data + 4);
  // The whole table must fit before any entry is read: three entries need 6 + 3 * 16 = 54 bytes.
  // It also keeps the loop below within the input.
  if (kDirectorySize + count * kEntrySize > size) return Fail(error, "cursor directory is truncated");
  const std::uint8_t* best = nullptr;
  std::uint32_t bestDistance = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data + kDirectorySize + i * kEntrySize;
    // A side is stored in one byte, where 0 stands for 256. The longer side represents the
    // picture, so 16 x 48 counts as 48.
    const std::uint32_t side = std::max<std::uint32_t>(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
    const std::uint32_t distance = side > kPreferredSide ? side - kPreferredSide : kPreferredSide - side;
    // Strictly less keeps the earlier entry on a tie: sides 24 and 40 are both 8 away from 32, and
    // the first listed wins. The count is above zero, so best is set after the loop.
    if (!best || distance < bestDistance) {
      best = entry;
      bestDistance = distance;
    }
  }
  const std::uint32_t length = Read32(best + 8);
  const std::uint32_t offset = Read32(best + 12);
  // The offset is tested first so that the subtraction cannot wrap; adding offset and length
  // instead could overflow 32 bits.
  if (offset > size || length > size - offset || length == 0) return Fail(error, "cursor picture lies outside the file");
  if (!ReadPicture(data + offset, length, out, error)) return false;
  // In a cursor entry these two fields hold the hot spot. In an icon entry they hold colour planes
  // and bit depth, so an icon takes its centre: 16, 16 for 32 x 32.
  if (cursor) {
    out.hotSpot = Point{static_cast<std::int32_t>(Read16(best + 4)), static_cast<std::int32_t>(Read16(best + 6))};
  } else {
    out.hotSpot = Point{out.width / 2, out.height / 2};
  }
  // Uses the size of the decoded picture, not that in the directory. The readers refuse sides
  // below 1, so the upper bound is never below 0, as clamp requires.
  out.hotSpot.x = std::clamp(out.hotSpot.x, 0, out.width - 1);
  out.hotSpot.y = std::clamp(out.hotSpot.y, 0, out.height - 1);
  return true;
}

// ---- animated cursors -------------------------------------------------------------------------

struct Chunk {
  // The pointers refer into the caller's buffer and own nothing, so a chunk is valid only as long
  // as that buffer.
  const std::uint8_t* tag = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Walks the chunks of one RIFF list body; false when one runs past the end.
template <typename Visit>
bool WalkChunks(const std::uint8_t* data, std::size_t size, Visit visit, std::string* error) {
  std::size_t at = 0;
  // The subtraction is unsigned and relies on at never exceeding size here. Fewer than 8 bytes
  // left over cannot hold a chunk header and are ignored.
  while (size - at >= 8) {
    Chunk chunk{data + at, data + at + 8, Read32(data + at + 4)};
    // Compares with the bytes left after the header, so a huge stored size cannot wrap a sum.
    if (chunk.size > size - at - 8) return Fail(error, "animated cursor chunk runs past its list");
    // The visitor has already stored its reason, so its failure is passed on unchanged.
    if (!visit(chunk)) return false;
    // Chunks start on even offsets: a body of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + chunk.size + (chunk.size & 1);
    if (at > size) break;  // the pad byte of the last chunk may be missing
  }
  return true;
}

bool ReadAnimated(const std::uint8_t* data, std::size_t size, CursorFile& out, std::string* error) {
  // The caller guarantees at least 12 bytes. The RIFF size counts from byte 8, hence the
  // comparison with size - 8; bytes after the RIFF body are ignored.
  if (Read32(data + 4) > size - 8) return Fail(error, "animated cursor is truncated");
  const std::size_t riffSize = Read32(data + 4);
  if (riffSize < 4 || !HasTag(data + 8, "ACON")) return Fail(error, "not an animated cursor");
  std::uint32_t declaredSteps = 0;
  std::uint32_t defaultRate = 0;
  bool header = false;
  std::vector<std::uint32_t> rates;
  std::vector<std::uint32_t> sequence;
  // Shared by the rate and sequence chunks. A repeated chunk replaces the earlier words, and a
  // tail shorter than a word is dropped: 10 bytes give two words.
  const auto readWords = [error](const Chunk& chunk, std::vector<std::uint32_t>& words) {
    if (chunk.size / 4 > kMaxCursorSteps) return Fail(error, "animated cursor has too many steps");
    words.clear();
    for (std::size_t i = 0; i + 4 <= chunk.size; i += 4) words.push_back(Read32(chunk.data + i));
    return true;
  };
  const auto visitFrame = [&out, error](const Chunk& chunk) {
    if (!HasTag(chunk.tag, "icon")) return true;
    // Checked before decoding, so that a file with too many frames costs no further picture.
    if (out.frames.size() == kMaxCursorFrames) return Fail(error, "animated cursor has too many frames");
    CursorImage frame;
    // Each frame is a complete cursor or icon file, so the static reader chooses its picture and
    // sets its hot spot.
    if (!ReadDirectory(chunk.data, chunk.size, frame, error)) return false;
    out.frames.push_back(std::move(frame));
    return true;
  };
  // Handles the top-level chunks in whatever order they come; they are combined only after the
  // walk. Unknown chunks and other lists are skipped.
  const auto visit = [&](const Chunk& chunk) {
    if (HasTag(chunk.tag, "anih")) {
      if (chunk.size < kAniHeaderSize) return Fail(error, "animated cursor header is truncated");
      if (!(Read32(chunk.data + 32) & kAniIconFrames)) return Fail(error, "animated cursor of raw frames is refused");
      declaredSteps = Read32(chunk.data + 8);
      defaultRate = Read32(chunk.data + 28);
      header = true;
      return true;
    }
    if (HasTag(chunk.tag, "rate")) return readWords(chunk, rates);
    if (HasTag(chunk.tag, "seq ")) return readWords(chunk, sequence);
    if (HasTag(chunk.tag, "LIST") && chunk.size >= 4 && HasTag(chunk.data, "fram"))
      return WalkChunks(chunk.data + 4, chunk.size - 4, visitFrame, error);
    return true;
  };
  // Starts behind the ACON tag, whose 4 bytes are part of the RIFF size.
  if (!WalkChunks(data + 12, riffSize - 4, visit, error)) return false;
  if (!header) return Fail(error, "animated cursor has no header");
  if (out.frames.empty()) return Fail(error, "animated cursor has no frames");

  // The steps: the sequence when given, else the frames in order; as many
  // as the header says, within what the file holds.
  std::size_t steps = sequence.empty() ? out.frames.size() : sequence.size();
  // The header can shorten the list but not lengthen it: 10 declared steps over 4 frames without a
  // sequence give 4. A zero is ignored, so at least one step remains.
  if (declaredSteps != 0) steps = std::min<std::size_t>(steps, declaredSteps);
  steps = std::min(steps, kMaxCursorSteps);
  for (std::size_t i = 0; i < steps; ++i) {
    const std::uint32_t frame = sequence.empty() ? static_cast<std::uint32_t>(i) : sequence[i];
    // Sequence numbers come from the file, and users of CursorFile index frames with them
    // unchecked.
    if (frame >= out.frames.size()) return Fail(error, "animated cursor step shows a missing frame");
    // Steps beyond the end of the rate chunk, or all of them when there is none, use the header's
    // rate.
    const std::uint32_t jiffies = i < rates.size() ? rates[i] : defaultRate;
    out.steps.push_back(frame);
    // Limits the time to 1 to 3600 jiffies before multiplying, which also rules out overflow: 0
    // gives 16 ms, 10 gives 160 ms and 3600 gives 57600 ms.
    out.stepMs.push_back(std::max<std::uint32_t>(std::min<std::uint32_t>(jiffies, 60 * 60), 1) * kJiffyMs);
  }
  out.animated = true;
  return true;
}

}  // namespace

// ---- entry point ------------------------------------------------------------------------------

bool ParseCursorFile(const std::uint8_t* data, std::size_t size, CursorFile& out, std::string* error) {
  // Clears what an earlier call left, so every refusal leaves an empty result.
  out = CursorFile{};
  if (!data || size == 0) return Fail(error, "cursor file is empty");
  if (size > kMaxCursorFileBytes) return Fail(error, "cursor file of " + std::to_string(size) + " bytes is refused");
  // Twelve bytes cover the RIFF tag, its size and the form tag, which ReadAnimated reads without a
  // check of its own.
  if (size >= 12 && HasTag(data, "RIFF")) {
    if (ReadAnimated(data, size, out, error)) return true;
    // Frames read before the failure are already in the result and must not reach the caller.
    out = CursorFile{};
    return false;
  }
  CursorImage image;
  if (!ReadDirectory(data, size, image, error)) return false;
  out.frames.push_back(std::move(image));
  out.steps.push_back(0);
  // A static cursor has a single step that never ends, so its time is 0.
  out.stepMs.push_back(0);
  return true;
}

}  // namespace port
