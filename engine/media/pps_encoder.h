// Writes images in the engine's ".pps" format (pps_format.h): a descriptor's
// frames, delays, palette and extra values in, the file's bytes out.
//
// Every frame is coded twice, as it is and as the XOR against the previous
// frame, and the smaller result is kept. The caller's pixels are only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/image_desc.h"
#include "engine/media/pps_format.h"

using PpsBytes = std::vector<std::uint8_t>;

// The whole file for desc, coded by `method` (PPS_METHOD_); its length is the
// file size at header offset 24. block is the 32 bytes written after the
// header of an image with IMAGE_PPS_BLOCK (zeros when none; ignored
// otherwise); an image with IMAGE_PALETTED has its palette written there.
// Frames are index bytes (pairs with IMAGE_ALPHA) for an indexed image, else
// 4-byte pixels whose alpha bytes are kept only with IMAGE_ALPHA. A method
// other than PPS_METHOD_ gives frames of no coded bytes.
//
// Empty when the image has no pixels, its pixel block is smaller than its
// frames, an indexed image with palette entries has no palette, or the file
// would exceed 4 GiB.
PpsBytes EncodePps(const ImageDesc& desc, const std::uint8_t* block, std::uint32_t method);

// The coded planes (plane 1 then plane 2) of one frame of header's size;
// fills frameHeader's flags and plane sizes. previous is the previous frame
// (none for the first); with PPS_FRAME_DELTA in flags (the image flags
// otherwise) and a previous frame the frame is coded as the XOR against it.
PpsBytes EncodePpsFrames32(const std::uint8_t* frame, const std::uint8_t* previous, const PpsHeader& header,
                           PpsFrameHeader& frameHeader, std::uint32_t flags, std::uint32_t method);
PpsBytes EncodePpsFramesIndexed(const std::uint8_t* frame, const std::uint8_t* previous, const PpsHeader& header,
                                PpsFrameHeader& frameHeader, std::uint32_t flags, std::uint32_t method);

// RLE of a colour plane (3-byte units) and of an index or alpha plane
// (1-byte units); equal neighbours form runs, everything else literals, each
// packet at most 16383 units.
PpsBytes PpsRleEncode(const std::uint8_t* plane, std::size_t length);
PpsBytes PpsRleEncode8(const std::uint8_t* plane, std::size_t length);
// The zlib stream of the plane (default level); empty only when zlib fails.
PpsBytes PpsZlibCompress(const std::uint8_t* plane, std::size_t length);
// Plane 1 of method 6: the zlib stream when strictly smaller than the RLE
// (PPS_FRAME_ZLIB), else the RLE (PPS_FRAME_RLE), marked in frameHeader.
// RLE units are 1 byte for an indexed image, 3 otherwise.
PpsBytes PpsEncodePlaneBest(const std::uint8_t* plane, std::size_t length, std::uint32_t imageFlags,
                            PpsFrameHeader& frameHeader);

// Mode IMAGE_ALPHA splits (index, alpha) pairs; any other mode splits 4-byte
// pixels into 3 colour bytes and the alpha byte.
void SplitColorAlphaPlanes(const std::uint8_t* pixels, std::uint8_t* plane1, std::uint8_t* plane2,
                           std::size_t pixelCount, std::uint32_t mode);
