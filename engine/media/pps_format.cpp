/*
 * Reads pps files back into an ImageDesc and holds the byte layout of both headers for reading and
 * writing. DecodePps walks the file front to back: header, block or palette, then each frame's
 * header and planes, then the extra word. DecodePpsFrame undoes one frame's compression, merges
 * its planes and applies the XOR against the frame decoded before it, so frames must be decoded in
 * file order. The descriptor is filled only after the whole file has been accepted.
 */
#include "engine/media/pps_format.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "engine/core/file_utils.h"
#include "engine/media/little_endian.h"
#include "engine/media/malloc_block.h"

namespace {

// A palette or block as the descriptor holds it: room for 256 entries
// whatever the file gives, so that an index byte never reads past it.
constexpr std::size_t kPaletteBlockBytes = 256 * 3;

// A zlib stream of srcSize bytes that inflates to exactly dstSize bytes.
bool ZlibDecodeExact(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize) {
  uLongf produced = dstSize;
  // On entry produced is the room in dst, on return the bytes written. A stream that ends early
  // still returns Z_OK, so the size has to be compared as well.
  if (uncompress(dst, &produced, src, srcSize) != Z_OK) return false;
  return produced == dstSize;
}

}  // namespace

// Reads bytes 0 to 31 without a length check, so the caller must have tested the length. The
// offsets are the same as in WritePpsHeader and have to stay so.
PpsHeader ReadPpsHeader(const std::uint8_t* bytes) {
  PpsHeader h;
  std::memcpy(h.magic, bytes, 3);
  h.method = bytes[3];
  h.flags = ReadLe32(bytes + 4);
  h.frameCount = ReadLe16(bytes + 8);
  h.width = ReadLe16(bytes + 10);
  h.height = ReadLe16(bytes + 12);
  h.zero = ReadLe16(bytes + 14);
  h.colorKey = ReadLe32(bytes + 16);
  h.decodedSize = ReadLe32(bytes + 20);
  h.fileSize = ReadLe32(bytes + 24);
  h.paletteCount = ReadLe32(bytes + 28);
  return h;
}

void WritePpsHeader(const PpsHeader& h, std::uint8_t* bytes) {
  std::memcpy(bytes, h.magic, 3);
  bytes[3] = h.method;
  WriteLe32(bytes + 4, h.flags);
  WriteLe16(bytes + 8, h.frameCount);
  WriteLe16(bytes + 10, h.width);
  WriteLe16(bytes + 12, h.height);
  WriteLe16(bytes + 14, h.zero);
  WriteLe32(bytes + 16, h.colorKey);
  WriteLe32(bytes + 20, h.decodedSize);
  WriteLe32(bytes + 24, h.fileSize);
  WriteLe32(bytes + 28, h.paletteCount);
}

PpsFrameHeader ReadPpsFrameHeader(const std::uint8_t* bytes) {
  PpsFrameHeader h;
  h.flags = ReadLe32(bytes);
  h.delay = ReadLe32(bytes + 4);
  h.plane1Size = ReadLe32(bytes + 8);
  h.plane2Size = ReadLe32(bytes + 12);
  h.decodedSize = ReadLe32(bytes + 16);
  return h;
}

void WritePpsFrameHeader(const PpsFrameHeader& h, std::uint8_t* bytes) {
  WriteLe32(bytes, h.flags);
  WriteLe32(bytes + 4, h.delay);
  WriteLe32(bytes + 8, h.plane1Size);
  WriteLe32(bytes + 12, h.plane2Size);
  WriteLe32(bytes + 16, h.decodedSize);
}

std::uint64_t PpsFrameBytes(std::uint32_t imageFlags, std::uint32_t width, std::uint32_t height) {
  // The product is taken in 64 bits: 65535 by 65535 pixels of 4 bytes would not fit in 32.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (PpsIsIndexed(imageFlags)) return (imageFlags & IMAGE_ALPHA) ? 2 * pixels : pixels;
  return 4 * pixels;
}

// ---- Planes ------------------------------------------------------------------

bool PpsRleDecodeUnits(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize,
                       std::size_t unit) {
  // Each packet starts with a control byte whose low two bits are its form: 0 a run, 1 a literal,
  // 2 and 3 the same with a second count byte. Fails on a packet cut short, on one that would
  // overrun dst, and when the packets fill less than dst; dst may be partly written by then.
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < srcSize) {
    const std::uint8_t control = src[in++];
    const std::uint32_t form = control & 3;
    std::size_t count = control >> 2;
    if (form >= 2) {
      if (in >= srcSize) return false;
      // The second byte counts in steps of 64. Bytes 146 and 1 give 146 >> 2 = 36, plus 64, a run
      // of 100.
      count += std::size_t{64} * src[in++];
    }
    const bool run = (form & 1) == 0;
    const std::size_t stored = run ? unit : count * unit;
    const std::size_t written = count * unit;
    // Neither subtraction can wrap, because this test keeps in and out within their buffers on
    // each pass. A count of 0 is accepted and writes nothing, though such a run still uses up its
    // stored unit.
    if (srcSize - in < stored || dstSize - out < written) return false;
    if (!run) {
      std::memcpy(dst + out, src + in, written);
    } else if (unit == 1) {
      std::memset(dst + out, src[in], written);
    } else {
      for (std::size_t k = 0; k < written; k += unit) std::memcpy(dst + out + k, src + in, unit);
    }
    in += stored;
    out += written;
  }
  return out == dstSize;
}

bool PpsRleDecode(const std::uint8_t* src, std::uint8_t* dst, std::size_t srcSize, std::size_t dstSize,
                  std::uint32_t frameFlags) {
  // Without PPS_FRAME_ZLIB the plane is taken as RLE; PPS_FRAME_RLE itself is not tested.
  if (frameFlags & PPS_FRAME_ZLIB) return ZlibDecodeExact(src, srcSize, dst, dstSize);
  return PpsRleDecodeUnits(src, srcSize, dst, dstSize, (frameFlags & PPS_FRAME_INDEXED) ? 1 : 3);
}

void MergeColorAlphaPlanes(const std::uint8_t* plane1, const std::uint8_t* plane2, std::uint8_t* out,
                           std::size_t pixelCount, std::uint32_t mode) {
  if (mode == IMAGE_ALPHA) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
      out[2 * i] = plane1[i];
      out[2 * i + 1] = plane2[i];
    }
    return;
  }
  for (std::size_t i = 0; i < pixelCount; ++i) {
    out[4 * i] = plane1[3 * i];
    out[4 * i + 1] = plane1[3 * i + 1];
    out[4 * i + 2] = plane1[3 * i + 2];
    out[4 * i + 3] = plane2[i];
  }
}

// ---- Frames ------------------------------------------------------------------

bool DecodePpsFrame(const std::uint8_t* src, std::size_t length, const std::uint8_t* prev,
                    std::uint8_t* out, const PpsHeader& header, const PpsFrameHeader& frameHeader,
                    std::uint32_t method) {
  const std::uint32_t frameFlags = frameHeader.flags;
  const bool indexed = (frameFlags & PPS_FRAME_INDEXED) != 0;
  const bool alpha = (frameFlags & PPS_FRAME_ALPHA) != 0;
  const std::size_t pixels = std::size_t{header.width} * header.height;
  const std::size_t decoded = indexed ? (alpha ? 2 : 1) * pixels : 4 * pixels;
  // The pixel layout comes from the frame's own flags, not the image's. As DecodePps also compares
  // this size with the image's frame size, a frame flagged with a wider layout is refused before
  // it can write beyond its slot in the output.
  if (frameHeader.decodedSize != decoded) return false;
  const std::uint64_t planes = std::uint64_t{frameHeader.plane1Size} + frameHeader.plane2Size;
  if (planes > length) return false;
  const std::uint8_t* plane1 = src;
  const std::uint8_t* plane2 = src + frameHeader.plane1Size;
  const std::size_t plane1Size = frameHeader.plane1Size;
  const std::size_t plane2Size = frameHeader.plane2Size;

  if (method == PPS_METHOD_STORED) {
    if (plane1Size != decoded) return false;
    std::memcpy(out, src, decoded);
  } else if (method >= PPS_METHOD_RLE && method <= PPS_METHOD_BEST) {
    const std::size_t unit = indexed ? 1 : 3;
    const std::size_t plane1Length = unit * pixels;
    auto decodePlane1 = [&](std::uint8_t* dst) {
      switch (method) {
        case PPS_METHOD_ZLIB: return ZlibDecodeExact(plane1, plane1Size, dst, plane1Length);
        case PPS_METHOD_BEST: return PpsRleDecode(plane1, dst, plane1Size, plane1Length, frameFlags);
        default: return PpsRleDecodeUnits(plane1, plane1Size, dst, plane1Length, unit);
      }
    };
    // Index bytes alone are the final layout and decode straight into out. The other layouts
    // interleave two planes, so each plane is first decoded into a buffer of its own.
    if (indexed && !alpha) {
      if (!decodePlane1(out)) return false;
    } else {
      auto colours = std::make_unique_for_overwrite<std::uint8_t[]>(plane1Length);
      auto alphas = std::make_unique_for_overwrite<std::uint8_t[]>(pixels);
      if (!decodePlane1(colours.get())) return false;
      if (!alpha) {
        std::memset(alphas.get(), 255, pixels);
      } else if (method == PPS_METHOD_RLE) {
        if (!PpsRleDecodeUnits(plane2, plane2Size, alphas.get(), pixels, 1)) return false;
      } else if (!ZlibDecodeExact(plane2, plane2Size, alphas.get(), pixels)) {
        return false;
      }
      MergeColorAlphaPlanes(colours.get(), alphas.get(), out, pixels, indexed ? IMAGE_ALPHA : 0);
    }
  } else {
    return false;  // no frame coding
  }

  // XOR undoes itself: an old byte 7 and a new byte 5 are coded as 2, and 2 ^ 7 gives 5 again.
  // Without a previous frame the flag has no effect and the bytes stay as decoded.
  if (prev && (frameFlags & PPS_FRAME_DELTA)) {
    for (std::size_t i = 0; i < decoded; ++i) out[i] ^= prev[i];
    // A coded 32-bit frame without an alpha plane is opaque: its alpha
    // bytes are not part of the delta (255 ^ 255 would make them clear).
    if (method != PPS_METHOD_STORED && !indexed && !alpha)
      for (std::size_t i = 3; i < decoded; i += 4) out[i] = 255;
  }
  return true;
}

// ---- Files -------------------------------------------------------------------

std::uint32_t DecodePps(const std::uint8_t* data, std::size_t length, ImageDesc* desc, std::string* error) {
  auto refuse = [error](const char* why) -> std::uint32_t {
    if (error) *error = why;
    return 0;
  };
  if (!data || !desc || length < 3 || std::memcmp(data, "pps", 3) != 0) return refuse("not a pps image");
  if (length < kPpsHeaderSize) return refuse("pps header cut short");
  const PpsHeader header = ReadPpsHeader(data);
  if (!PpsIsKnownMethod(header.method)) return refuse("pps method unknown");
  if (header.frameCount == 0 || header.width == 0 || header.height == 0) return refuse("pps image has no pixels");
  const std::uint64_t frameBytes = PpsFrameBytes(header.flags, header.width, header.height);
  // The product cannot overflow 64 bits, as all three factors of the frame size and the count come
  // from small fields. Matching it here ties the pixel allocation below to the space the frames
  // will fill.
  if (frameBytes * header.frameCount != header.decodedSize)
    return refuse("pps decoded size disagrees with the frames");
  if (header.decodedSize > kPpsMaxDecodedBytes) return refuse("pps image too large");
  if (header.paletteCount > 256) return refuse("pps palette of more than 256 entries");
  if (header.fileSize > length) return refuse("pps file shorter than its header says");
  if (header.fileSize < kPpsHeaderSize) return refuse("pps file size smaller than its header");
  // The file's own size is the limit from here on, and bytes of data after it are ignored. Each
  // read is checked before at moves, so at never passes end and end - at cannot wrap.
  const std::size_t end = header.fileSize;
  std::size_t at = kPpsHeaderSize;

  MallocBlock<std::uint8_t> palette;
  if (header.flags & IMAGE_PPS_BLOCK) {
    if (end - at < kPpsBlockSize) return refuse("pps block cut short");
    // The block is shorter than this buffer, and the zero fill covers the remaining entries.
    palette = CallocBlock<std::uint8_t>(kPaletteBlockBytes);
    if (!palette) return refuse("out of memory");
    std::memcpy(palette.get(), data + at, kPpsBlockSize);
    at += kPpsBlockSize;
  } else if (header.flags & IMAGE_PALETTED) {
    const std::size_t bytes = std::size_t{header.paletteCount} * 3;
    if (end - at < bytes) return refuse("pps palette cut short");
    if (bytes > 0) {
      palette = CallocBlock<std::uint8_t>(kPaletteBlockBytes);
      if (!palette) return refuse("out of memory");
      std::memcpy(palette.get(), data + at, bytes);
    }
    at += bytes;
  }

  MallocBlock<std::uint32_t> delays;
  if (header.flags & IMAGE_OWNS_DELAYS) {
    delays = CallocBlock<std::uint32_t>(header.frameCount);
    if (!delays) return refuse("out of memory");
  }
  MallocBlock<std::uint8_t> pixels = CallocBlock<std::uint8_t>(header.decodedSize);
  if (!pixels) return refuse("out of memory");

  const std::uint8_t* prev = nullptr;
  for (std::uint32_t f = 0; f < header.frameCount; ++f) {
    if (end - at < kPpsFrameHeaderSize) return refuse("pps frame header cut short");
    const PpsFrameHeader frame = ReadPpsFrameHeader(data + at);
    at += kPpsFrameHeaderSize;
    if (frame.decodedSize != frameBytes) return refuse("pps frame size disagrees with the image");
    const std::uint64_t planes = std::uint64_t{frame.plane1Size} + frame.plane2Size;
    if (planes > end - at) return refuse("pps frame planes cut short");
    std::uint8_t* out = pixels.get() + f * frameBytes;
    if (!DecodePpsFrame(data + at, static_cast<std::size_t>(planes), prev, out, header, frame, header.method))
      return refuse("pps frame does not decode");
    if (delays) delays.get()[f] = frame.delay;
    prev = out;
    at += static_cast<std::size_t>(planes);
  }

  std::uint32_t extra = 0;
  if (header.flags & IMAGE_HAS_EXTRA) {
    if (end - at < 4) return refuse("pps extra word cut short");
    extra = ReadLe32(data + at);
    at += 4;
  }
  if (at != end) return refuse("pps file size disagrees with its contents");

  // Nothing before this point touches desc, so a refused file leaves it as it was. From here no
  // step can fail, and release() hands the buffers over to desc. Delays, palette and extra values
  // are set only when the file supplied them.
  desc->frameCount = header.frameCount;
  desc->width = header.width;
  desc->height = header.height;
  desc->colorKey = header.colorKey;
  desc->byteSize = header.decodedSize;
  desc->flags = header.flags;
  desc->paletteCount = static_cast<std::uint16_t>(header.paletteCount);
  // 256 is one more than a byte can hold, so no single index byte equals this key.
  if ((header.flags & IMAGE_PPS_BLOCK) && !(header.flags & IMAGE_COLOR_KEYED)) desc->colorKey = 256;
  desc->pixels = pixels.release();
  if (delays) desc->frameDelays = delays.release();
  if (palette) desc->palette = palette.release();
  if (header.flags & IMAGE_HAS_EXTRA) {
    desc->extraX = static_cast<std::int16_t>(extra >> 16);
    desc->extraY = static_cast<std::int16_t>(extra & 0xFFFF);
  }
  if (error) error->clear();
  // The size is above 0 for every accepted image, which keeps it distinct from the 0 of a refusal.
  return header.decodedSize;
}

std::uint32_t SavePps(const std::uint8_t* buffer, std::size_t length, const std::string& path) {
  if (!buffer || length < kPpsHeaderSize || std::memcmp(buffer, "pps", 3) != 0) return 0;
  // Only the size stored in the header is written, so spare bytes at the end of the buffer do not
  // reach the file. The frames themselves are not checked.
  const std::uint32_t fileSize = ReadLe32(buffer + 24);
  if (fileSize < kPpsHeaderSize || fileSize > length) return 0;
  std::string target = path;
  return WriteWholeFile(target, buffer, fileSize) ? 1 : 0;
}

// DecodePps stores a block in desc->palette even when IMAGE_PALETTED is not set, so that case is
// released here first, and the pointer is cleared before Free sees it.
void ReleasePpsImage(ImageDesc* desc) {
  if (!desc) return;
  // ImageDesc::Free releases a palette only with IMAGE_PALETTED.
  if ((desc->flags & IMAGE_PPS_BLOCK) && !(desc->flags & IMAGE_PALETTED) && desc->palette) {
    std::free(desc->palette);
    desc->palette = nullptr;
  }
  ImageDesc::Free(desc);
}
