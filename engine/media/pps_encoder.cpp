/*
 * Turns an image's raw frames into a complete pps file held in one byte vector. EncodePps checks
 * the descriptor, has EncodeFrame code each frame plainly and, from the second frame on, also as
 * an XOR delta, and keeps the shorter result. EncodeFrame splits off alpha where the layout needs
 * it and codes each plane by the chosen method. All frames are coded before anything is written,
 * because the header at the front carries the total file size.
 */
#include "engine/media/pps_encoder.h"

#include <cstring>
#include <limits>

#include "engine/core/zlib_oneshot.h"
#include "engine/media/little_endian.h"

namespace {

// The longest packet: 14 bits of count.
constexpr std::size_t kMaxPacketUnits = 16383;

// Works in two passes: the first marks each unit as run or literal, the second cuts the marks into
// packets of equal marks. Units A, A, B, C become a run of 2 that stores A once, then a literal of
// 2 that stores B and C. Bytes after the last whole unit are not coded, so length should be a
// multiple of unit.
PpsBytes RleEncodeUnits(const std::uint8_t* plane, std::size_t length, std::size_t unit) {
  const std::size_t n = length / unit;
  auto value = [plane, unit](std::size_t i) -> std::uint32_t {
    const std::uint8_t* u = plane + i * unit;
    return unit == 1 ? u[0] : u[0] | (u[1] << 8) | (static_cast<std::uint32_t>(u[2]) << 16);
  };
  // A unit equal to a neighbour belongs to a run and is marked with its
  // value and a run bit; every other unit is marked 0 (literal).
  const std::uint32_t runBit = unit == 1 ? 0 : (1u << 24);
  std::vector<std::uint32_t> marks(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t v = value(i);
    const bool run = (i > 0 && value(i - 1) == v) || (i + 1 < n && value(i + 1) == v);
    // Mark 0 is taken by literals, so a run of value 0 needs another mark: one-byte values move up
    // to 1..256, three-byte values get bit 24, above their own bits. Runs that touch have
    // different values, hence different marks, and never merge.
    if (run) marks[i] = unit == 1 ? v + 1 : (v | runBit);
  }

  PpsBytes out;
  out.reserve(length + length / 64 + 4);
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && marks[j] == marks[i] && j - i < kMaxPacketUnits) ++j;
    const std::size_t count = j - i;
    const bool literal = marks[i] == 0;
    if (count < 64) {
      out.push_back(static_cast<std::uint8_t>(count * 4 + (literal ? 1 : 0)));
    } else {
      // The low two bits give the form, the upper six the low part of the count, and a second byte
      // the rest. A run of 100 gives 402 & 0xFF = 146, then 100 >> 6 = 1. The packet limit of
      // 16383 keeps that second byte at 255 or less.
      out.push_back(static_cast<std::uint8_t>((count * 4 + (literal ? 3 : 2)) & 0xFF));
      out.push_back(static_cast<std::uint8_t>(count >> 6));
    }
    const std::uint8_t* first = plane + i * unit;
    out.insert(out.end(), first, first + (literal ? count * unit : unit));
    i = j;
  }
  return out;
}

// The coded planes of one frame; empty (with ok false) when zlib failed.
PpsBytes EncodeFrame(const std::uint8_t* frame, const std::uint8_t* previous, const PpsHeader& header,
                     PpsFrameHeader& frameHeader, std::uint32_t flags, std::uint32_t method, bool indexed) {
  const std::size_t pixels = std::size_t{header.width} * header.height;
  const bool alpha = (flags & IMAGE_ALPHA) != 0;
  const std::size_t decoded = indexed ? (alpha ? 2 : 1) * pixels : 4 * pixels;
  frameHeader.flags = indexed ? PPS_FRAME_INDEXED : 0;
  frameHeader.decodedSize = static_cast<std::uint32_t>(decoded);
  frameHeader.plane1Size = 0;
  frameHeader.plane2Size = 0;

  // The frame as it is coded: itself, or its XOR against the previous one
  // in a copy of its own.
  PpsBytes delta;
  const std::uint8_t* source = frame;
  if (previous && (flags & PPS_FRAME_DELTA)) {
    frameHeader.flags |= PPS_FRAME_DELTA;
    delta.assign(frame, frame + decoded);
    for (std::size_t i = 0; i < decoded; ++i) delta[i] ^= previous[i];
    source = delta.data();
  }
  if (alpha) frameHeader.flags |= PPS_FRAME_ALPHA;

  PpsBytes plane1;
  PpsBytes plane2;
  if (method == PPS_METHOD_STORED) {
    plane1.assign(source, source + decoded);
  } else if (method >= PPS_METHOD_RLE && method <= PPS_METHOD_BEST) {
    // Plane 1: index bytes or colour bytes; plane 2: alpha bytes.
    PpsBytes colours;
    PpsBytes alphas;
    const std::uint8_t* first = source;
    std::size_t firstLength = pixels;
    // Plain index bytes already form one plane and are coded in place. A 32-bit frame is split
    // even without alpha, to keep its fourth byte out of the colour plane; the split-off alphas
    // are then dropped.
    if (alpha || !indexed) {
      colours.resize(indexed ? pixels : 3 * pixels);
      alphas.resize(pixels);
      SplitColorAlphaPlanes(source, colours.data(), alphas.data(), pixels, indexed ? IMAGE_ALPHA : 0);
      first = colours.data();
      firstLength = colours.size();
    }
    switch (method) {
      case PPS_METHOD_ZLIB: plane1 = PpsZlibCompress(first, firstLength); break;
      case PPS_METHOD_BEST:
        plane1 = PpsEncodePlaneBest(first, firstLength, indexed ? IMAGE_PALETTED : 0, frameHeader);
        break;
      default: plane1 = indexed ? PpsRleEncode8(first, firstLength) : PpsRleEncode(first, firstLength); break;
    }
    // The alpha plane is RLE only for PPS_METHOD_RLE; the other methods here use zlib, whichever
    // coding PPS_METHOD_BEST picked for plane 1. DecodePpsFrame makes the same choice, so the two
    // must change together.
    if (alpha)
      plane2 = method == PPS_METHOD_RLE ? PpsRleEncode8(alphas.data(), pixels) : PpsZlibCompress(alphas.data(), pixels);
    // zlib's stream is never empty: an empty plane means it failed.
    if (plane1.empty() || (alpha && plane2.empty())) return {};
  }
  // Both sizes are taken before the planes are joined, since plane 1's vector holds both
  // afterwards.
  frameHeader.plane1Size = static_cast<std::uint32_t>(plane1.size());
  frameHeader.plane2Size = static_cast<std::uint32_t>(plane2.size());
  plane1.insert(plane1.end(), plane2.begin(), plane2.end());
  return plane1;
}

}  // namespace

PpsBytes PpsRleEncode(const std::uint8_t* plane, std::size_t length) { return RleEncodeUnits(plane, length, 3); }

PpsBytes PpsRleEncode8(const std::uint8_t* plane, std::size_t length) { return RleEncodeUnits(plane, length, 1); }

PpsBytes PpsZlibCompress(const std::uint8_t* plane, std::size_t length) {
  if (length > std::numeric_limits<std::uint32_t>::max()) return {};
  std::uint32_t size = 0;
  auto stream = ZlibCompressGrow(size, plane, static_cast<std::uint32_t>(length));
  if (!stream) return {};
  return PpsBytes(stream.get(), stream.get() + size);
}

PpsBytes PpsEncodePlaneBest(const std::uint8_t* plane, std::size_t length, std::uint32_t imageFlags,
                            PpsFrameHeader& frameHeader) {
  PpsBytes rle = PpsIsIndexed(imageFlags) ? PpsRleEncode8(plane, length) : PpsRleEncode(plane, length);
  PpsBytes zlib = PpsZlibCompress(plane, length);
  // A failed zlib pass is no error here, as the RLE takes its place. The flag set is what tells
  // the decoder how plane 1 was coded.
  if (!zlib.empty() && zlib.size() < rle.size()) {
    frameHeader.flags |= PPS_FRAME_ZLIB;
    return zlib;
  }
  frameHeader.flags |= PPS_FRAME_RLE;
  return rle;
}

void SplitColorAlphaPlanes(const std::uint8_t* pixels, std::uint8_t* plane1, std::uint8_t* plane2,
                           std::size_t pixelCount, std::uint32_t mode) {
  // Plane 2 needs room for pixelCount bytes, plane 1 for the same or, with 4-byte pixels, three
  // times that. A pixel of bytes 10, 20, 30, 40 puts 10, 20, 30 in plane 1 and 40 in plane 2.
  if (mode == IMAGE_ALPHA) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
      plane1[i] = pixels[2 * i];
      plane2[i] = pixels[2 * i + 1];
    }
    return;
  }
  for (std::size_t i = 0; i < pixelCount; ++i) {
    plane1[3 * i] = pixels[4 * i];
    plane1[3 * i + 1] = pixels[4 * i + 1];
    plane1[3 * i + 2] = pixels[4 * i + 2];
    plane2[i] = pixels[4 * i + 3];
  }
}

PpsBytes EncodePpsFrames32(const std::uint8_t* frame, const std::uint8_t* previous, const PpsHeader& header,
                           PpsFrameHeader& frameHeader, std::uint32_t flags, std::uint32_t method) {
  return EncodeFrame(frame, previous, header, frameHeader, flags, method, false);
}

PpsBytes EncodePpsFramesIndexed(const std::uint8_t* frame, const std::uint8_t* previous, const PpsHeader& header,
                                PpsFrameHeader& frameHeader, std::uint32_t flags, std::uint32_t method) {
  return EncodeFrame(frame, previous, header, frameHeader, flags, method, true);
}

PpsBytes EncodePps(const ImageDesc& desc, const std::uint8_t* block, std::uint32_t method) {
  if (!desc.pixels || desc.width == 0 || desc.height == 0 || desc.frameCount == 0) return {};
  const bool indexed = PpsIsIndexed(desc.flags);
  const bool withBlock = (desc.flags & IMAGE_PPS_BLOCK) != 0;
  const bool withPalette = !withBlock && (desc.flags & IMAGE_PALETTED) != 0;
  if (withPalette && desc.paletteCount > 0 && !desc.palette) return {};
  const std::uint64_t frameBytes = PpsFrameBytes(desc.flags, desc.width, desc.height);
  const std::uint64_t total = frameBytes * desc.frameCount;
  if (total > desc.byteSize) return {};

  PpsHeader header;
  header.method = static_cast<std::uint8_t>(method);
  header.flags = desc.flags;
  header.frameCount = desc.frameCount;
  header.width = desc.width;
  header.height = desc.height;
  header.colorKey = desc.colorKey;
  header.paletteCount = desc.paletteCount;
  header.decodedSize = static_cast<std::uint32_t>(total);

  std::uint64_t fileSize = kPpsHeaderSize;
  if (withBlock) fileSize += kPpsBlockSize;
  if (withPalette) fileSize += std::uint64_t{desc.paletteCount} * 3;

  struct CodedFrame {
    PpsFrameHeader header;
    PpsBytes bytes;
  };
  std::vector<CodedFrame> frames(desc.frameCount);
  auto encode = indexed ? EncodePpsFramesIndexed : EncodePpsFrames32;
  for (std::size_t f = 0; f < desc.frameCount; ++f) {
    const std::uint8_t* frame = desc.pixels + f * frameBytes;
    const std::uint8_t* previous = f > 0 ? frame - frameBytes : nullptr;
    CodedFrame plain;
    plain.header.delay = desc.frameCount > 1 && desc.frameDelays ? desc.frameDelays[f] : 0;
    plain.bytes = encode(frame, nullptr, header, plain.header, desc.flags & ~PPS_FRAME_DELTA, method);
    // For a known method no bytes means failure. An unknown method yields none for any frame, and
    // the file is still written.
    if (plain.bytes.empty() && PpsIsKnownMethod(method)) return {};
    if (previous) {
      CodedFrame delta;
      delta.header.delay = plain.header.delay;
      delta.bytes = encode(frame, previous, header, delta.header, desc.flags | PPS_FRAME_DELTA, method);
      if (delta.bytes.empty() && PpsIsKnownMethod(method)) return {};
      // On equal sizes the plain form stays. PPS_METHOD_STORED gives both the same length, so its
      // frames are never written as deltas.
      if (delta.bytes.size() < plain.bytes.size()) plain = std::move(delta);
    }
    fileSize += kPpsFrameHeaderSize + plain.bytes.size();
    frames[f] = std::move(plain);
  }
  if (desc.flags & IMAGE_HAS_EXTRA) fileSize += 4;
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) return {};
  header.fileSize = static_cast<std::uint32_t>(fileSize);

  // The buffer has its final size from the start, so whatever was added to fileSize above must be
  // written below under the same condition and with the same length. The zero fill supplies the
  // block when the caller gave none.
  PpsBytes out(static_cast<std::size_t>(fileSize), 0);
  std::uint8_t* at = out.data();
  WritePpsHeader(header, at);
  at += kPpsHeaderSize;
  if (withBlock) {
    if (block) std::memcpy(at, block, kPpsBlockSize);
    at += kPpsBlockSize;
  } else if (withPalette && desc.paletteCount > 0) {
    std::memcpy(at, desc.palette, std::size_t{desc.paletteCount} * 3);
    at += std::size_t{desc.paletteCount} * 3;
  }
  for (const CodedFrame& frame : frames) {
    WritePpsFrameHeader(frame.header, at);
    at += kPpsFrameHeaderSize;
    if (!frame.bytes.empty()) std::memcpy(at, frame.bytes.data(), frame.bytes.size());
    at += frame.bytes.size();
  }
  if (desc.flags & IMAGE_HAS_EXTRA) {
    // X takes the high half, Y the low half. The 16-bit casts stop a negative Y from spreading its
    // sign bits over X: X = 1, Y = -2 gives 0x0001FFFE.
    const std::uint32_t extra = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(desc.extraX)) << 16) |
                                static_cast<std::uint16_t>(desc.extraY);
    WriteLe32(at, extra);
  }
  return out;
}
