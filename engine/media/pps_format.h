// ".pps": the engine's own file format for still images and frame
// animations, 32-bit or indexed, with or without alpha, and its decoder.
//
// Layout (little-endian): a 32-byte PpsHeader; then a 32-byte block
// (IMAGE_PPS_BLOCK), or the palette (IMAGE_PALETTED, 3 bytes per entry), or
// nothing; then every frame as a 20-byte PpsFrameHeader followed by its
// plane 1 and plane 2 bytes; then, with IMAGE_HAS_EXTRA, one word holding
// the descriptor's two extra values (the first in the high half).
//
// A frame's pixels are split into one or two planes (colour or palette
// indices, and alpha), each stored as it is, run-length coded or
// zlib-compressed by the file's method; a frame may be stored as the XOR
// against the previous frame's pixels.
//
// Run-length packets: a control byte c whose low two bits choose the form
// (0 short run, 1 short literal, 2 long run, 3 long literal); the count is
// c >> 2, plus 64 times the next byte for the long forms; a run is followed
// by one unit, a literal by count units. Units are 1 byte in index and alpha
// planes and 3 bytes in colour planes.
//
// Files are outside input: the decoder is given the length, checks every
// size, count, offset and packet against it and against its own buffers, and
// refuses a file whose sizes do not agree with each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/image_desc.h"

// Methods (header byte 3): how each frame's planes are coded.
constexpr std::uint8_t PPS_METHOD_STORED = 1;    // plane 1 is the frame's pixels as they are
constexpr std::uint8_t PPS_METHOD_RLE = 3;       // plane 1 RLE, plane 2 RLE
constexpr std::uint8_t PPS_METHOD_RLE_ZLIB = 4;  // plane 1 RLE, plane 2 zlib
constexpr std::uint8_t PPS_METHOD_ZLIB = 5;      // both zlib
constexpr std::uint8_t PPS_METHOD_BEST = 6;      // plane 1 the smaller of RLE and zlib, plane 2 zlib

// Frame flags (PpsFrameHeader::flags).
constexpr std::uint32_t PPS_FRAME_INDEXED = 0x1;  // index bytes (with PPS_FRAME_ALPHA index, alpha pairs)
constexpr std::uint32_t PPS_FRAME_ALPHA = 0x4;    // a second plane holds the alpha bytes
constexpr std::uint32_t PPS_FRAME_RLE = 0x10;     // plane 1 is RLE (method 6)
constexpr std::uint32_t PPS_FRAME_ZLIB = 0x20;    // plane 1 is zlib (method 6)
constexpr std::uint32_t PPS_FRAME_DELTA = 0x40;   // XOR against the previous frame

// The most pixel bytes a file may decode to, all frames together: far beyond
// any skin image, and a bound on what a small hostile file can make us
// allocate.
constexpr std::uint32_t kPpsMaxDecodedBytes = std::uint32_t{64} << 20;

struct PpsHeader {
  char magic[3] = {'p', 'p', 's'};
  std::uint8_t method = 0;
  std::uint32_t flags = 0;         // the ImageDesc flags as they are
  std::uint16_t frameCount = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t zero = 0;
  std::uint32_t colorKey = 0;      // transparent palette index (256 none) or colour
  std::uint32_t decodedSize = 0;   // all frames' pixel bytes: the descriptor's byte size
  std::uint32_t fileSize = 0;      // the whole file, extra word included
  std::uint32_t paletteCount = 0;  // 3-byte palette entries
};
static_assert(sizeof(PpsHeader) == 32, "the file header is 32 bytes");

struct PpsFrameHeader {
  std::uint32_t flags = 0;        // PPS_FRAME_ flags
  std::uint32_t delay = 0;        // milliseconds; 0 in a single-frame file
  std::uint32_t plane1Size = 0;   // stored bytes of plane 1
  std::uint32_t plane2Size = 0;   // stored bytes of plane 2, 0 when there is none
  std::uint32_t decodedSize = 0;  // the frame's pixel bytes
};
static_assert(sizeof(PpsFrameHeader) == 20, "a frame header is 20 bytes");

constexpr std::size_t kPpsHeaderSize = sizeof(PpsHeader);
constexpr std::size_t kPpsFrameHeaderSize = sizeof(PpsFrameHeader);
constexpr std::size_t kPpsBlockSize = 32;  // the block of IMAGE_PPS_BLOCK

// Little-endian reading and writing of the two headers (the buffers hold at
// least the header's size).
PpsHeader ReadPpsHeader(const std::uint8_t* bytes);
void WritePpsHeader(const PpsHeader& header, std::uint8_t* bytes);
PpsFrameHeader ReadPpsFrameHeader(const std::uint8_t* bytes);
void WritePpsFrameHeader(const PpsFrameHeader& header, std::uint8_t* bytes);

// Whether a method byte names a frame coding (1, 3, 4, 5 or 6).
inline bool PpsIsKnownMethod(std::uint32_t method) {
  return method == PPS_METHOD_STORED || (method >= PPS_METHOD_RLE && method <= PPS_METHOD_BEST);
}
// Whether image flags describe indexed frames (a palette or a block).
inline bool PpsIsIndexed(std::uint32_t imageFlags) {
  return (imageFlags & (IMAGE_PPS_BLOCK | IMAGE_PALETTED)) != 0;
}
// Bytes of one frame of a width x height image with these flags: index
// bytes (pairs with IMAGE_ALPHA) for an indexed image, else 4 per pixel.
std::uint64_t PpsFrameBytes(std::uint32_t imageFlags, std::uint32_t width, std::uint32_t height);

// Decodes a whole file of `length` bytes into desc: the frame count, size,
// colour key, byte size, flags, palette count and extra values, and new
// blocks (std::malloc) for the pixels, the delay table (IMAGE_OWNS_DELAYS)
// and the palette or the 32-byte block, which desc then owns (a block of
// IMAGE_PPS_BLOCK without IMAGE_PALETTED is freed by ReleasePpsImage, not by
// ImageDesc::Free). Fields the file does not describe keep the caller's
// values. Answers the byte size of the pixels, or 0 when the file is not a
// ".pps" or is refused; desc is then untouched and `error`, when given, says
// why.
std::uint32_t DecodePps(const std::uint8_t* data, std::size_t length, ImageDesc* desc,
                        std::string* error = nullptr);

// Decodes one frame whose planes are the `length` bytes at src into out
// (frameHeader.decodedSize bytes), by the method and the frame flags, and
// applies the XOR against prev (the previous frame's decoded bytes; none for
// the first frame). False when the frame's sizes disagree with header's
// width and height, its planes do not fit `length`, or a plane does not
// decode to exactly its length.
bool DecodePpsFrame(const std::uint8_t* src, std::size_t length, const std::uint8_t* prev,
                    std::uint8_t* out, const PpsHeader& header, const PpsFrameHeader& frameHeader,
                    std::uint32_t method);

// Plane 1 of a method-6 frame: zlib with PPS_FRAME_ZLIB, else RLE in 1-byte
// units with PPS_FRAME_INDEXED and 3-byte units without. True when the
// source decodes to exactly dstSize bytes.
bool PpsRleDecode(const std::uint8_t* src, std::uint8_t* dst, std::size_t srcSize, std::size_t dstSize,
                  std::uint32_t frameFlags);
// The RLE packets of srcSize bytes in units of `unit` bytes; true when they
// are whole and fill exactly dstSize bytes.
bool PpsRleDecodeUnits(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize,
                       std::size_t unit);

// Mode IMAGE_ALPHA: out gets the pairs (plane1[i], plane2[i]); any other
// mode: 4-byte pixels (plane1[3i], plane1[3i+1], plane1[3i+2], plane2[i]).
void MergeColorAlphaPlanes(const std::uint8_t* plane1, const std::uint8_t* plane2, std::uint8_t* out,
                           std::size_t pixelCount, std::uint32_t mode);

// Writes an encoded file held in `length` bytes to path: 0 when the buffer
// does not start with "pps" or is shorter than the file size it declares;
// otherwise the result of writing that many bytes (1 written, 0 failed).
std::uint32_t SavePps(const std::uint8_t* buffer, std::size_t length, const std::string& path);

// Frees what a descriptor filled by DecodePps owns, the block of
// IMAGE_PPS_BLOCK included, and zeroes it.
void ReleasePpsImage(ImageDesc* desc);
